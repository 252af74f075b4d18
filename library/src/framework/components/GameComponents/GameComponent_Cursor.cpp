/*
 * Tracks four pointer positions and draws one image at the first of them. Each Update places the
 * shape from the positions already held, reads new ones if InvalidateCursorPos has marked them
 * stale, then samples the movement of each pointer whose button is held. The constructor builds a
 * default look; the XML entries and both SetCursor calls replace it through SetCursorInternal.
 * Shown records whether the image is wanted, and the shape joins or leaves the UI scene graph in
 * Show and as worlds are activated and destroyed.
 */
#include "framework/components/GameComponents/GameComponent_Cursor.h"

#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/Platform_Blackberry/Platform.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/Script.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_Shape2D.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/UI/UIManager.h"

#include <cmath>

// The class record is built by the central registration unit.

namespace
{
const float CursorPixels = 60.0f;
// GetDefaultCursorTexture has the disc's centre and radius written out for this size (32 is half
// of 64), so the two must change together.
const unsigned int CursorTextureSize = 64;

// Made here rather than read from a file: it keeps its pixels, so that a new GL context can have them again.
class CCursorTexture : public CResourceObject_Texture
{
public:
    using CResourceObject_Texture::CResourceObject_Texture;
    bool ForceResidentImageData() const override { return true; }
};

// Null without a running game or without a cursor component; the script functions then do nothing.
CGameComponent_Cursor* FindCursor()
{
    CGameComponent* found = nullptr;
    if (CGameFramework::Game)
        CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_Cursor);
    return dynamic_cast<CGameComponent_Cursor*>(found);
}

int luaShowCursor(CScript*)
{
    if (CGameComponent_Cursor* cursor = FindCursor())
        cursor->Show(true);
    return 0;
}

int luaHideCursor(CScript*)
{
    if (CGameComponent_Cursor* cursor = FindCursor())
        cursor->Show(false);
    return 0;
}

const ScriptFuncInfo CursorLuaFuncs[] = {
    {luaShowCursor, "ShowCursor"},
    {luaHideCursor, "HideCursor"},
    {nullptr, nullptr},
};

// The control's value into the coordinate; a missing control (or one of another kind) leaves it.
void ReadAxis(const CControlMap& controls, int control, float& coordinate)
{
    if (const auto* axis = dynamic_cast<const CInputControl_Float*>(
            controls.GetControl(static_cast<EGameInputControl>(control))))
        coordinate = axis->Value;
}
} // namespace

CGameComponent_Cursor::CGameComponent_Cursor(const CIndexedString& name)
    : CGameComponent(name), Shown(CPlatform::IsGameCursorVisibleByDefault())
{
    // A copy, because the settings below would otherwise alter the default material for its other
    // users.
    if (const CResourceObject_Material* defaults = CSceneGraph::GetDefaultMaterial())
        CursorMaterial = new CResourceObject_Material(*defaults);
    else
        CursorMaterial = new CResourceObject_Material(CString("CursorMaterial"));
    const CSmartPointer<CResourceObject_Texture> texture = GetDefaultCursorTexture();
    CursorMaterial->SetTexture(texture.Get(), 0, 0);
    CursorMaterial->SetDepthTestFunction(RSZTEST_Always, 0);
    // Blended (its texture is opaque), so it is drawn with the widgets and after them.
    CursorMaterial->EnableAlphaBlend(true, 0);
    if (auto* shader = dynamic_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
            CFile(CString("resources/Shaders/Default_Unlit_FogOff.shd")), Class_CResourceObject_Shader, true)))
        CursorShader = new CResourceObject_Shader(*shader);
    CursorMaterial->SetShaderResource(CursorShader.Get(), 0);
    CursorMaterial->SetDiffuseColor(CColor(0.25f, 0.25f, 0.25f, 1.0f), 0);
    CursorMaterial->SetAddressMode(ADDRESS_Clamp, ADDRESS_Clamp, 0, 0);

    CursorShape = new CGraphicsObject_Shape2D(Class_CGraphicsObjectBase.GetUniqueObjectName());
    // CursorSize still has its initial value here, which fits 640 x 480; UpdateGraphics replaces
    // it once it knows the window.
    CursorShape->Size = CursorSize;
    CursorShape->TranslucentSortBias = OverUISortBias;
    CursorShape->SetMaterial(CursorMaterial.Get(), 0);
}

CGameComponent_Cursor::~CGameComponent_Cursor()
{
    // The shape itself is asked for its graph, so this works without an owner or a UI manager.
    if (CursorShape)
        if (CSceneGraph* graph = CursorShape->GetSceneGraph())
            graph->RemoveGraphicsObject(*CursorShape);
}

CSmartPointer<CResourceObject_Texture> CGameComponent_Cursor::GetDefaultCursorTexture()
{
    static const CString name("WiimoteCursorTexture");
    // Looking the name up first lets later cursors share the registered texture.
    if (auto* found = dynamic_cast<CResourceObject_Texture*>(
            CResourceObject::ResourceManager.GetRegisteredResource(name, Class_CResourceObject_Texture)))
        return found;

    CSmartPointer<CResourceObject_Texture> texture = new CCursorTexture(name);
    CResourceObject::ResourceManager.RegisterResource(*texture);
    // Three bytes a pixel and no padding between rows, as the pixel address below assumes: 64 * 64
    // * 3 = 12288.
    const unsigned int bytes = CursorTextureSize * CursorTextureSize * 3;
    CImageData level(bytes, new unsigned char[bytes]);
    // A grey disc of radius 31 around (32, 32) on black.
    for (unsigned int row = 0; row < CursorTextureSize; ++row)
        for (unsigned int column = 0; column < CursorTextureSize; ++column)
        {
            const float dr = 32.0f - static_cast<float>(row);
            const float dc = 32.0f - static_cast<float>(column);
            // The distance is divided by 32 and compared with 31/32, the edge itself being
            // outside. In row 32, column 2 is 30 away, gives 0.9375 and becomes 127; column 1 is
            // 31 away, gives exactly 0.96875 and becomes 0.
            const unsigned char value = std::sqrt(dr * dr + dc * dc) * 0.03125f < 0.96875f ? 127 : 0;
            unsigned char* pixel = level.Data + (row * CursorTextureSize + column) * 3;
            pixel[0] = pixel[1] = pixel[2] = value;
        }
    texture->SetImageData(level, CursorTextureSize, CursorTextureSize, PF_RGB888, true);
    return texture;
}

// [SECTION] Positions

void CGameComponent_Cursor::UpdateCursorPosition()
{
    const CControlMap& controls = CGameInput::InputManager.GetControlMap();
    const CInputControlBase* pointer = controls.GetControl(EGameInputControl_Controller_ControllerPointerConnected);
    const bool controller = pointer && pointer->GetHeld();
    for (unsigned int i = 0; i < NumCursors; ++i)
    {
        // Adding i requires the axis enumerators of the four cursors to be consecutive. With the
        // controller's pointer connected i plays no part, so all four cursors get the same
        // position.
        const int x = controller ? static_cast<int>(EGameInputControl_Controller_Cursor_XAxis)
                                 : static_cast<int>(EGameInputControl_Cursor1_XAxis + i);
        const int y = controller ? static_cast<int>(EGameInputControl_Controller_Cursor_YAxis)
                                 : static_cast<int>(EGameInputControl_Cursor1_YAxis + i);
        ReadAxis(controls, x, Positions[i].X);
        ReadAxis(controls, y, Positions[i].Y);
    }
    // Set even when no control was found, so the next read waits for InvalidateCursorPos.
    PositionsValid = true;
}

C2DVector CGameComponent_Cursor::GetCursorPos(unsigned int index) const
{
    return index < NumCursors ? Positions[index] : C2DVector();
}

void CGameComponent_Cursor::Update(float)
{
    // When the read below happens in this call, the image just placed shows the positions from
    // before it. The movement sample has to follow the read, or it would compare old positions.
    UpdateGraphics();
    if (!PositionsValid)
        UpdateCursorPosition();
    UpdateCursorMovement();
}

void CGameComponent_Cursor::UpdateCursorMovement()
{
    const CControlMap& controls = CGameInput::InputManager.GetControlMap();
    for (unsigned int i = 0; i < NumCursors; ++i)
    {
        CMovementHistory& history = Movement[i];
        // The button enumerators must be consecutive too, one for each cursor.
        const CInputControlBase* button =
            controls.GetControl(static_cast<EGameInputControl>(EGameInputControl_Key_Mouse1_Left + i));
        const bool held = button && button->GetHeld();
        if (!held)
        {
            // A release drops all samples, so the next press does not average in moves of the
            // previous one.
            history = CMovementHistory();
            continue;
        }
        // The first held frame has no earlier position to compare with: it only stores Last, and
        // the average stays zero until the second.
        if (history.Held)
        {
            history.Moves[history.Next] = Positions[i] - history.Last;
            // The samples form a ring: after index 3 comes 0 again, so a fifth move overwrites the
            // oldest while Count stays at 4.
            history.Next = (history.Next + 1) % MovementSamples;
            if (history.Count < MovementSamples)
                ++history.Count;
        }
        history.Held = true;
        history.Last = Positions[i];
    }
}

C2DVector CGameComponent_Cursor::GetCursorAverageMovement(unsigned int index) const
{
    if (index >= NumCursors || Movement[index].Count == 0)
        return C2DVector();
    const CMovementHistory& history = Movement[index];
    C2DVector sum;
    // Until the ring is full only the first Count slots are in use, and the order of the samples
    // does not matter to a mean. X positions 0.10, 0.12 and 0.16 give moves 0.02 and 0.04, mean
    // 0.03.
    for (unsigned int i = 0; i < history.Count; ++i)
        sum = sum + history.Moves[i];
    return sum * (1.0f / static_cast<float>(history.Count));
}

// [SECTION] Image

void CGameComponent_Cursor::UpdateGraphics()
{
    if (!CursorShape)
        return;
    float width = 640.0f;
    float height = 480.0f;
    const QELApplication* application = QELApplication::GlobalApplication;
    if (const CClientWindow* window = application ? application->Window.Get() : nullptr)
    {
        // A rectangle without area (a window not yet sized) counts as none.
        const CWindowViewport rect = window->GetViewport();
        if (rect.Right - rect.Left > 0.0f && rect.Bottom - rect.Top > 0.0f)
        {
            width = rect.Right - rect.Left;
            height = rect.Bottom - rect.Top;
        }
    }
    // Pixels become fractions of the window: at 640 x 480 the size is 60 / 640 = 0.09375 by 60 /
    // 480 = 0.125, which looks square on screen.
    CursorSize = C2DVector(CursorPixels / width, CursorPixels / height);
    CursorShape->Size = CursorSize;
    const C2DVector& pointer = Positions[0];
    // Half the size is taken off because Position is the shape's corner, not its centre. At 640 x
    // 480 with no offset, a pointer at (0.5, 0.5) puts it at (0.453125, 0.4375).
    CursorShape->Position = C3DVector(pointer.X + CursorOffset.X / width - 0.5f * CursorSize.X,
                                      pointer.Y + CursorOffset.Y / height - 0.5f * CursorSize.Y, -1.0f);
    if (CSceneGraph* graph = CursorShape->GetSceneGraph())
        graph->UpdateTransform(*CursorShape);
}

void CGameComponent_Cursor::SetCursor(CResourceObject_Material* material, int x, int y)
{
    CursorOffset = C2DVector(static_cast<float>(x), static_cast<float>(y));
    SetCursorInternal(material);
}

void CGameComponent_Cursor::SetCursor(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= Cursors.size())
        return;
    const CursorInfo& entry = Cursors[static_cast<size_t>(index)];
    CursorOffset = C2DVector(entry.XOffset, entry.YOffset);
    // An entry whose material is null still becomes the cursor, and the shape is then given a null
    // material.
    SetCursorInternal(entry.Material.Get());
}

void CGameComponent_Cursor::SetCursorInternal(CResourceObject_Material* material)
{
    // Held: the material may be the previous cursor's only owner's.
    const CSmartPointer<CResourceObject_Material> kept = material;
    CursorMaterial = material;
    if (material)
    {
        CResourceObject_Texture* texture = material->GetTexture(0, 0);
        CSmartPointer<CResourceObject_FlipbookTextureInstance> instance =
            dynamic_cast<CResourceObject_FlipbookTextureInstance*>(texture);
        // A material that went through here before already holds an instance, which is used again
        // instead of making another.
        if (!instance)
            if (auto* flipbook = dynamic_cast<CResourceObject_FlipbookTexture*>(texture))
            {
                // The instance goes into the shared material, so every user of it shows the same frame.
                instance = flipbook->CreateInstance();
                material->SetTexture(instance.Get(), 0, 0);
            }
        // FlipbookFrame is applied only here, so changing it later has no effect until the next
        // SetCursor.
        if (instance && FlipbookFrame >= 0)
            instance->SetFrame(FlipbookFrame);
    }
    if (CursorShape)
        CursorShape->SetMaterial(material, 0);
    UpdateGraphics();
}

// [SECTION] Showing

CSceneGraph* CGameComponent_Cursor::GetUISceneGraph() const
{
    // Null until there is an owner with a UI manager; callers then leave the shape where it is.
    const CUIManager* manager = Owner ? Owner->UIManager.Get() : nullptr;
    return manager ? manager->GetUISceneGraph() : nullptr;
}

void CGameComponent_Cursor::Show(bool show)
{
    if (show == Shown)
        return;
    // Recorded before the checks below, so that a Show(true) made too early for a scene graph is
    // honoured by PostWorldActivate.
    Shown = show;
    if (!CursorShape || !Owner)
        return;
    CSceneGraph* graph = GetUISceneGraph();
    if (!graph)
        return;
    // The shape is added only when it is in no graph, and removed only from the UI's own.
    if (show && !CursorShape->GetSceneGraph())
        graph->AddGraphicsObject(*CursorShape);
    else if (!show && CursorShape->GetSceneGraph() == graph)
        graph->RemoveGraphicsObject(*CursorShape);
}

void CGameComponent_Cursor::PostWorldActivate(CWorld&)
{
    if (!Shown || !CursorShape || CursorShape->GetSceneGraph())
        return;
    if (CSceneGraph* graph = GetUISceneGraph())
        graph->AddGraphicsObject(*CursorShape);
}

void CGameComponent_Cursor::OnWorldDestroy(CWorld&)
{
    // Shown is left alone, so a cursor that was visible returns when the next world is activated.
    if (CursorShape)
        if (CSceneGraph* graph = CursorShape->GetSceneGraph())
            graph->RemoveGraphicsObject(*CursorShape);
}

void CGameComponent_Cursor::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(CursorLuaFuncs);
}

// [SECTION] XML

void CGameComponent_Cursor::ReadFromXML(const CXmlElement& element)
{
    // Emptied first, so reading again replaces the entries instead of adding to them.
    Cursors.clear();
    CGameComponent::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Material"))
            continue;
        CursorInfo entry;
        const CString& path = child->getStringAttribute("resource", CString::EmptyString);
        if (!path.empty())
            entry.Material = dynamic_cast<CResourceObject_Material*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, true));
        entry.XOffset = child->getFloatAttribute("Xoff", 0.0f);
        entry.YOffset = child->getFloatAttribute("Yoff", 0.0f);
        // Entries without a usable material are kept as well, so an index for SetCursor(int)
        // always counts the "Material" children in order.
        Cursors.push_back(entry);
    }
    // With no entries this returns early and the present look stays.
    SetCursor(0);
}

void CGameComponent_Cursor::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    for (const CursorInfo& entry : Cursors)
    {
        auto* child = new CXmlElement(CString("Material"));
        element.addChildElement(child);
        // An entry without a material is still written, with an empty path, so the entries after
        // it keep their index when read back.
        if (entry.Material)
            child->setAttribute(CString("resource"), entry.Material->GetFileSource());
        else
            child->setAttribute(CString("resource"), CString::EmptyString);
        child->setAttribute(CString("Xoff"), entry.XOffset);
        child->setAttribute(CString("Yoff"), entry.YOffset);
    }
}
