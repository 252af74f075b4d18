/*
 * Draws one image quad in the screen background group and crops its texture to suit the viewport's
 * aspect ratio. The constructor prepares the material, and the graphics object is created later
 * through the shape's callback. SetImageExtents is the one place that builds the quad; creation
 * calls it, and Update calls it again when the aspect ratio has changed. The ratio stored at the
 * last build links the two.
 */
#include "framework/components/ObjectComponent_WorldBackground.h"

#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"

#include <cmath>

// The class record is built by the central registration unit.

CObjectComponent_WorldBackground::CObjectComponent_WorldBackground(const CIndexedString& name)
    : CObjectComponent_GraphicShape(name)
{
    // A copy, so that setting the backdrop shader does not alter the default material others
    // share. It goes into slot 0, where SetImageExtents later looks for it.
    auto* material = new CResourceObject_Material(*CSceneGraph::GetDefaultMaterial());
    auto* shader = dynamic_cast<CResourceObject_Shader*>(CResourceObject::ResourceManager.GetResource(
        CFile(CString("resources/Editor/Shaders/3DViewBackdrop.shd")), Class_CResourceObject_Shader, false));
    material->SetShaderResource(shader, 0);
    SetMaterial(0, material, 0);
}

CObjectComponent_WorldBackground::~CObjectComponent_WorldBackground() = default;

// Returns a finite ratio above zero in every case, with 1 standing in for a missing viewport or an
// unusable value. The optional flag reports only whether a viewport exists, which lets a caller
// tell a real 1 from the substitute.
float CObjectComponent_WorldBackground::GetViewportAspectRatio(bool* found)
{
    auto* views = CGameFramework::StaticGetGameComponent<CGameComponent_ViewManager>(Class_CGameComponent_ViewManager);
    const CViewport* viewport = views ? views->GetPlayerViewport(0u) : nullptr;
    if (found)
        *found = viewport != nullptr;
    const float a = viewport ? viewport->GetClientView().GetAspectRatio() : 1.0f;
    return std::isfinite(a) && a > 0.0f ? a : 1.0f;
}

CGraphicsObjectBase* CObjectComponent_WorldBackground::CreateDefaultGraphicsObject(unsigned int)
{
    Drawable = new CGraphicsObject_PrimitiveList(Class_CGraphicsObjectBase.GetUniqueObjectName());
    Drawable->SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_SCREEN_BACKGROUND"), CIndexedString::NoNumber));
    // The quad is built once and drawn over many frames, so its buffers must survive rendering;
    // Update does not refill them while the ratio stays the same.
    Drawable->ClearAfterRender = false;
    // Built for the viewport of this moment: the graphic-shape base installs it right after.
    SetImageExtents(ImagePosition, ImageSize);
    return Drawable.Get();
}

void CObjectComponent_WorldBackground::SetImageExtents(const C3DVector& position, const C2DVector& size)
{
    // Stored before the drawable check, so extents set early are kept and used once the drawable
    // is created. Callers here pass these same members by reference, which makes the assignments
    // harmless copies onto themselves.
    ImagePosition = position;
    ImageSize = size;
    if (!Drawable)
        return;
    // Without this each rebuild would add another quad over the previous one. If the material
    // turns out to be missing below, the drawable stays empty.
    Drawable->ClearAllBuffers();
    const float a = GetViewportAspectRatio();
    AspectRatio = a;
    // A wide view keeps the full width and the middle 1 / a of the height; a narrow one the full height and the
    // middle a of the width, so the image is never stretched.
    float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
    // With a ratio of 2, l is (1 - 0.5) * 0.5 = 0.25, so v runs from 0.25 to 0.75: half the
    // height, centred. At exactly 1 neither branch runs and the whole image shows.
    if (a > 1.0f)
    {
        const float l = (1.0f - 1.0f / a) * 0.5f;
        v0 = l;
        v1 = 1.0f - l;
    }
    else if (a < 1.0f)
    {
        // With a ratio of 0.5, u runs from 0.25 to 0.75, the middle half of the width.
        u0 = (1.0f - a) * 0.5f;
        u1 = (1.0f + a) * 0.5f;
    }
    CResourceObject_Material* material = GetMaterial(0, 0);
    if (!material)
        return;
    const C3DVector& p = position;
    const CColor white(1.0f, 1.0f, 1.0f, 1.0f);
    // The corners go round the quad from the position along Y, then X, then back, and the texture
    // coordinates follow in the same order. Changing one list without the other would twist the
    // image.
    Drawable->AddQuadPrimitive(CQuadPrimitive(C3DVector(p.X, p.Y, p.Z), C3DVector(p.X, p.Y + size.Y, p.Z),
                                              C3DVector(p.X + size.X, p.Y + size.Y, p.Z),
                                              C3DVector(p.X + size.X, p.Y, p.Z), white, white, white, white,
                                              C2DVector(u0, v0), C2DVector(u0, v1), C2DVector(u1, v1),
                                              C2DVector(u1, v0)),
                               *material);
}

void CObjectComponent_WorldBackground::Update(float)
{
    bool found = false;
    const float a = GetViewportAspectRatio(&found);
    // Without a viewport the ratio is only the substitute 1, so the last crop is kept. Exact
    // comparison works because the stored value came from the same function, which never returns
    // NaN; a NaN would differ from itself and force a rebuild every frame.
    if (found && a != AspectRatio)
        SetImageExtents(ImagePosition, ImageSize);
}

// Only stores the values; the quad takes them up at the next SetImageExtents call. A missing
// element keeps the current value, but a missing attribute inside a present element becomes 0.
void CObjectComponent_WorldBackground::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GraphicShape::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Position"))
            ImagePosition = C3DVector(child->getFloatAttribute("x", 0.0f), child->getFloatAttribute("y", 0.0f),
                                      child->getFloatAttribute("z", 0.0f));
        else if (child->hasTagName("Size"))
            ImageSize = C2DVector(child->getFloatAttribute("x", 0.0f), child->getFloatAttribute("y", 0.0f));
    }
}

// Saves the requested extents and not the crop, which depends on the viewport and is worked out
// again at each build.
void CObjectComponent_WorldBackground::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GraphicShape::WriteToXML(element, full);
    auto* position = new CXmlElement(CString("Position"));
    element.addChildElement(position);
    position->setAttribute(CString("x"), ImagePosition.X);
    position->setAttribute(CString("y"), ImagePosition.Y);
    position->setAttribute(CString("z"), ImagePosition.Z);
    auto* size = new CXmlElement(CString("Size"));
    element.addChildElement(size);
    size->setAttribute(CString("x"), ImageSize.X);
    size->setAttribute(CString("y"), ImageSize.Y);
}
