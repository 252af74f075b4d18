/*
 * Runs a small private scene behind a viewport widget and ties its life to showing and closing the
 * widget. OnShow builds the scene graph, lets the base class run, then puts a camera into the
 * viewport. Update copies the stored placement to the mesh, advances the camera and decides
 * whether the viewport may draw, which it does by walking the manager's screen list. TearDown
 * takes the pieces apart again and serves both closing and destruction, so it tests each piece
 * before letting go of it.
 */
#include "framework/UI/UIMeshView.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <cmath>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIMeshView, &Class_CUIViewportWidget,
                                       return new CUIMeshView(CString("unnamed"));)

namespace
{
CGraphicsObject_SegmentedMesh* NewMeshObject()
{
    auto* mesh = new CGraphicsObject_SegmentedMesh(Class_CGraphicsObject_SegmentedMesh.GetUniqueObjectName());
    mesh->SetPriorityGroup(CIndexedString(CString("PRIORITY_GROUP_WORLD"), CIndexedString::NoNumber));
    // A lone mesh in a tiny scene: nothing to gain from culling it, and its bounds may be off.
    mesh->CullingEnabled = false;
    return mesh;
}

// The widget's bounds in its screen's units: each widget is placed within its parent, the screen within itself.
C2DBox PlacedOnScreen(const CUIWidget& widget)
{
    // The widget's own position is left out of the sum, as its bounds already hold it. Bounds from
    // (5, 5) to (25, 15) in a panel at (100, 50), on a screen at (0, 0), give (105, 55) to (125,
    // 65).
    C2DVector offset(0.0f, 0.0f);
    for (const CUIWidget* parent = widget.GetParent(); parent; parent = parent->GetParent())
        offset = offset + parent->GetPosition();
    const C2DBox& own = widget.GetBounds();
    C2DBox placed;
    placed += own.Min + offset;
    placed += own.Max + offset;
    return placed;
}

bool ShownWithAncestors(const CUIWidget& widget)
{
    // One hidden ancestor is enough to hide the widget, so the walk goes up to the root.
    for (const CUIWidget* at = &widget; at; at = at->GetParent())
        if (!at->IsVisible())
            return false;
    return true;
}

bool Overlaps(const C2DBox& a, const C2DBox& b)
{
    // The comparisons are strict, so boxes that merely share an edge do not overlap: 0 to 0.5
    // beside 0.5 to 1 gives false.
    return a.Min.X < b.Max.X && b.Min.X < a.Max.X && a.Min.Y < b.Max.Y && b.Min.Y < a.Max.Y;
}

// Whether the widget or one of its shown descendants draws something (a material, a text) over the area, which is in
// normalised render coordinates.
bool DrawsOver(const CUIScreen& screen, const CUIWidget& widget, const C2DBox& area, int depth)
{
    // A hidden widget rules out its whole subtree. The depth limit bounds the recursion: the
    // screen is depth 0, and widgets deeper than 64 count as drawing nothing.
    if (!widget.IsVisible() || depth > 64)
        return false;
    const auto* text = dynamic_cast<const CUITextWidget*>(&widget);
    if ((widget.GetMaterial() || (text && !text->GetText().empty())) &&
        Overlaps(screen.Transform2DBoundsForRendering(PlacedOnScreen(widget)), area))
        return true;
    // Children are tested even when their parent misses the area, because a child may reach
    // outside its parent's box.
    for (unsigned int i = 0; i < widget.GetNumChildren(); ++i)
        if (const CUIWidget* child = widget.GetChild(i))
            if (DrawsOver(screen, *child, area, depth + 1))
                return true;
    return false;
}

bool Spins(const CEulerRotation& speed)
{
    // In radians per second. The sign does not matter: -0.5 on one axis spins, while 0.0005 on all
    // three counts as standing still.
    const float limit = 0.001f;
    return std::fabs(speed.Yaw) > limit || std::fabs(speed.Pitch) > limit || std::fabs(speed.Roll) > limit;
}
} // namespace

CUIMeshView::CUIMeshView(const CIndexedString& name) : CUIViewportWidget(name), MeshObject(NewMeshObject()) {}

CUIMeshView::CUIMeshView(const CString& name) : CUIViewportWidget(name), MeshObject(NewMeshObject()) {}

CUIMeshView::~CUIMeshView()
{
    // This also runs after a normal close. The tests in TearDown then skip what is gone, but the
    // base class's OnClosed is called a second time and has to tolerate that.
    TearDown();
}

void CUIMeshView::WriteToXML(CXmlElement& element, bool full) const
{
    CUIViewportWidget::WriteToXML(element, full);
    element.setAttribute("resource", MeshResource ? MeshResource->GetFileSource() : CFile::NonExistant);
    CXmlUtil::WriteXML3DVector(element, MeshPosition, true, CString("MeshPosition"));
    CXmlUtil::WriteXMLRotation(element, RotationSpeed, true, CString("MeshRotSpeed"));
    CXmlUtil::WriteXMLRotation(element, MeshRotation, true, CString("MeshRotation"));
}

void CUIMeshView::ReadFromXML(const CXmlElement& element)
{
    CUIViewportWidget::ReadFromXML(element);
    // A resource of another class fails the cast below and leaves MeshResource null; OnShow then
    // builds no scene.
    const CString& path = element.getStringAttribute("resource", CString::EmptyString);
    // A template's mesh is dropped when the instance names none.
    MeshResource = path.empty() ? nullptr
                                : dynamic_cast<CResourceObject_SkeletalMesh*>(CResourceObject::ResourceManager.GetResource(
                                      CFile(path), Class_CResourceObject_SkeletalMesh, true));
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("MeshPosition"))
            CXmlUtil::ReadXML3DVector(MeshPosition, *child);
        else if (child->hasTagName("MeshRotation"))
        {
            CXmlUtil::ReadXMLRotation(MeshRotation, *child);
            // A spinning mesh starts from the rotation read here. The spin advances
            // CurrentRotation and leaves MeshRotation as it was, so WriteToXML saves the starting
            // rotation and not the momentary one.
            CurrentRotation = MeshRotation.ToEuler();
        }
        else if (child->hasTagName("MeshRotSpeed"))
            CXmlUtil::ReadXMLRotation(RotationSpeed, *child);
    }
}

void CUIMeshView::Update(float dt)
{
    CUIViewportWidget::Update(dt);
    CGraphicsObject_SegmentedMesh* mesh = MeshObject.Get();
    if (MeshResource && mesh)
    {
        if (Spins(RotationSpeed))
        {
            // Scaling by dt keeps the speed independent of the frame rate: a yaw speed of 2 over
            // 0.5 seconds adds 1 radian.
            CurrentRotation = CEulerRotation(CurrentRotation + CEulerRotation(RotationSpeed.Yaw * dt,
                                                                              RotationSpeed.Pitch * dt,
                                                                              RotationSpeed.Roll * dt));
            mesh->Rotation = CQuaternion(CurrentRotation);
        }
        else
            mesh->Rotation = MeshRotation;
        mesh->Position = MeshPosition;
        mesh->Scale = MeshScale;
        // The mesh exists from construction on, but it is in no graph until OnShow has added it to
        // one.
        if (CSceneGraph* graph = mesh->SceneGraph)
            graph->UpdateTransform(*mesh);
        mesh->SetPose(MeshResource->GetSkeletalPose());
    }
    if (CStandardCamera* camera = OwnCamera.Get())
        camera->GetCameraComponent()->Update(dt);
    // Worked out anew each update, since screens above may open, close or change. A viewport this
    // view did not make keeps its own Visible setting.
    if (Viewport && OwnViewport)
        Viewport->Visible = IsUncovered();
}

bool CUIMeshView::IsUncovered() const
{
    // The view draws over the UI's viewport: it must go with its screen and give way to the screens above it.
    const CUIScreen* own = GetScreen();
    const CUIManager* manager = CGameFramework::Game ? CGameFramework::StaticGetUIManager() : nullptr;
    if (!own || !manager || !ShownWithAncestors(*this))
        return false;
    const std::vector<CUIManager::CScreenData>& screens = manager->GetScreens();
    size_t at = 0;
    // The list runs from the bottom screen to the top one, so the entries after the view's own are
    // those that can cover it.
    while (at < screens.size() && screens[at].Screen.Get() != own)
        ++at;
    if (at == screens.size() || screens[at].Closed || screens[at].HiddenOut)
        return false;
    // Each screen converts its widgets to normalised render coordinates, which makes boxes from
    // different screens comparable.
    const C2DBox area = own->Transform2DBoundsForRendering(PlacedOnScreen(*this));
    for (size_t above = at + 1; above < screens.size(); ++above)
    {
        const CUIManager::CScreenData& entry = screens[above];
        const CUIScreen* screen = entry.Screen.Get();
        // A screen that is still closing counts as covering until it is marked Closed or
        // HiddenOut. The screen itself is passed as the first widget, so its own material counts
        // too.
        if (screen && !entry.Closed && !entry.HiddenOut && !entry.Debug && DrawsOver(*screen, *screen, area, 0))
            return false;
    }
    return true;
}

void CUIMeshView::SetMaterial(CResourceObject_Material* material)
{
    // Without a first pass there are no depth settings to save, so such a material goes straight
    // to the base class.
    if (!material || material->GetNumRenderPasses() == 0)
    {
        CUIViewportWidget::SetMaterial(material);
        return;
    }
    // Read before the base call and put back after it, so what the base class does to these two
    // settings does not last. They are written into the material itself, not into a copy.
    const bool depthWrite = material->IsDepthWriteEnabled(0);
    const ERenderStateZTest depthTest = material->GetDepthTestFunction(0);
    CUIViewportWidget::SetMaterial(material);
    material->SetDepthTestFunction(depthTest, 0);
    material->EnableDepthWrite(depthWrite, 0);
}

void CUIMeshView::OnShow()
{
    // A repeated show without a close in between keeps the existing scene graph.
    if (MeshResource && !SceneGraph)
    {
        SceneGraph.reset(new CSceneGraph());
        const CString name = CString("CUIMeshView_") + GetWidgetName();
        // Both names are set before the base class's OnShow runs. A widget named "hero" gets
        // "CUIMeshView_hero" for its graph and its viewport.
        SceneGraphName = name;
        ViewportName = name;
        SceneGraph->SetName(name);
        CGameFramework::SceneGraphManager.RegisterSceneGraph(this, *SceneGraph);
        MeshObject->SetMeshResource(*MeshResource);
        MeshObject->SetMaterial(GetMaterial(), 0);
        SceneGraph->AddGraphicsObject(*MeshObject);
    }
    CUIViewportWidget::OnShow();
    // The camera needs the viewport, so this waits for the base call. With the camera at the
    // origin, the default MeshPosition puts the mesh 300 units away along X.
    if (Viewport && !OwnCamera)
    {
        OwnCamera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
        OwnCamera->SetPosition(C3DVector(0.0f, 0.0f, 0.0f));
        Viewport->AddCamera(*OwnCamera->GetCameraComponent(), 1.0f);
    }
}

void CUIMeshView::OnClosed()
{
    TearDown();
}

void CUIMeshView::TearDown()
{
    // The camera goes first, while Viewport can still be used: the base class's OnClosed below may
    // delete it.
    if (CStandardCamera* camera = OwnCamera.Get())
    {
        // A found viewport outlives the view: it must not keep a camera whose object is going.
        if (Viewport && Viewport->ContainsCamera(*camera->GetCameraComponent()))
            Viewport->RemoveCamera(*camera->GetCameraComponent());
        OwnCamera = nullptr;
    }
    // The mesh object is kept for the next show, so it has to leave the graph before the graph is
    // destroyed.
    if (SceneGraph && MeshObject && MeshObject->SceneGraph == SceneGraph.get())
        SceneGraph->RemoveGraphicsObject(*MeshObject);
    // A viewport that outlives this view must not point at a deleted graph. One that has been
    // given another graph meanwhile is left alone.
    if (Viewport && SceneGraph && Viewport->GetSceneGraph() == SceneGraph.get())
        Viewport->SetSceneGraph(nullptr);
    // Removes and deletes the viewport when this view made it.
    CUIViewportWidget::OnClosed();
    if (SceneGraph)
    {
        // Unregistered under the same key that OnShow used, and before the reset, so the manager
        // does not keep a destroyed graph.
        CGameFramework::SceneGraphManager.UnregisterSceneGraph(this);
        SceneGraph.reset();
    }
}
