/*
 * Ties a named 3D viewport to the place where a widget is drawn. OnShow finds the viewport by
 * name, or creates and registers one; Update then looks for the camera, marks the widget for a
 * rebuild and sets the pixel rectangle from the box the last build noted. A viewport found by name
 * is merely used, while a created one is removed and deleted in OnClosed. Steps that need the
 * viewport, the screen or the game return quietly while it is absent.
 */
#include "framework/UI/UIViewportWidget.h"

#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIViewportWidget, &Class_CUIWidget,
                                       return new CUIViewportWidget(CString("unnamed"));)

namespace
{
CGameComponent_ViewManager* ViewManager()
{
    return CGameFramework::Game ? CGameFramework::Game->ViewManager.Get() : nullptr;
}
} // namespace

void CUIViewportWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute(CString("viewportname"), ViewportName);
    element.setAttribute(CString("CameraProperty"), CameraPropertyPath);
    element.setAttribute(CString("player_index"), PlayerIndex);
    element.setAttribute(CString("SceneGraphName"), SceneGraphName);
    element.setAttribute(CString("clearflags"), int(ClearFlags));
    element.setAttribute(CString("zpos"), DepthOrder);
}

void CUIViewportWidget::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    ViewportName = element.getStringAttribute("viewportname", ViewportName);
    PlayerIndex = element.getIntAttribute("player_index", PlayerIndex);
    CameraPropertyPath = element.getStringAttribute("CameraProperty", CameraPropertyPath);
    SceneGraphName = element.getStringAttribute("SceneGraphName", SceneGraphName);
    ClearFlags = unsigned(element.getIntAttribute("clearflags", 7));
    DepthOrder = element.getFloatAttribute("zpos", DepthOrder);
    UpdateViewportCamera();
}

void CUIViewportWidget::Update(float dt)
{
    // A component's update may free the widget.
    CWeakPointer<CUIWidget> self(MayBeFreedByUpdate() ? this : nullptr);
    const bool watched = self;
    CUIWidget::Update(dt);
    if (watched && !self)
        return;
    UpdateViewportCamera();
    // A move alone does not count as a change of shape, so without this the build that notes the
    // drawn box would be skipped and the viewport would stay behind.
    RenderDirty = true;
    RecalculateViewport();
}

void CUIViewportWidget::BuildRenderData(CGraphicsObject_PrimitiveListBase&, const CWidgetRenderSettings& settings,
                                        const CWidgetRenderSettings&)
{
    RenderedBounds = settings.Box;
    RenderedBounds.Valid = true;
}

void CUIViewportWidget::OnShow()
{
    CUIWidget::OnShow();
    if (ViewportName.empty())
        return;
    CGameComponent_ViewManager* views = ViewManager();
    Viewport = views ? views->GetViewportByName(ViewportName) : nullptr;
    if (!Viewport)
    {
        const QELApplication* application = QELApplication::GlobalApplication;
        if (!views || !application || !application->Window)
            return;
        Viewport = new CViewport();
        Viewport->SetName(ViewportName);
        Viewport->SortKey = DepthOrder;
        CGameComponent_PlayerManager* players = views->GetPlayerManager();
        // A negative index means no player: the viewport is then added with a null one.
        const CPlayer* player = PlayerIndex >= 0 && players ? players->GetPlayer(unsigned(PlayerIndex)) : nullptr;
        views->AddViewport(Viewport.Get(), player);
        // Marks the viewport as this widget's to delete; finding one by name does not set the
        // flag.
        OwnViewport = true;
        Viewport->ClearFlags = ClearFlags;
    }
    if (!SceneGraphName.empty())
        Viewport->SetSceneGraph(CGameFramework::SceneGraphManager.GetSceneGraphByName(SceneGraphName));
}

void CUIViewportWidget::OnClosed()
{
    if (!OwnViewport)
        return;
    // Cleared first, so a second call does nothing.
    OwnViewport = false;
    CViewport* viewport = Viewport.Get();
    if (!viewport)
        return;
    // The manager lets go of the viewport before it is deleted.
    if (CGameComponent_ViewManager* views = ViewManager())
        views->RemoveViewport(*viewport);
    // Every pointer to it becomes null.
    delete viewport;
}

void CUIViewportWidget::RecalculateViewport()
{
    const CUIScreen* screen = GetScreen();
    if (!screen || !Viewport)
        return;
    C3DBox box = RenderedBounds;
    if (!box.Valid)
    {
        // Before the first build the widget's own bounds stand in, relative to its parent; the
        // corners are sorted in case the box was set with them swapped.
        const C2DBox& own = GetBounds();
        box = C3DBox(C3DVector(std::min(own.Min.X, own.Max.X), std::min(own.Min.Y, own.Max.Y), 0.0f),
                     C3DVector(std::max(own.Min.X, own.Max.X), std::max(own.Min.Y, own.Max.Y), 0.0f));
    }
    // The placed box is in fractions of the render size: from (0.25, 0.1) to (0.75, 0.4) at 1000
    // by 800 gives the corner (250, 480) and the size 500 by 240.
    const C3DBox placed = screen->TransformBoundsForRendering(box);
    const C2DVector& pixels = screen->GetRenderResolution();
    // The renderer counts from the lower-left corner.
    Viewport->SetViewport(C2DVector(placed.Min.X * pixels.X, (1.0f - placed.Max.Y) * pixels.Y),
                          C2DVector(placed.Size.X * pixels.X, placed.Size.Y * pixels.Y));
}

void CUIViewportWidget::UpdateViewportCamera()
{
    if (!Viewport || CameraPropertyPath.empty() || !CGameFramework::Game)
        return;
    // Looked up each time: the tree may replace the property, and a kept pointer would outlive it.
    auto* property = dynamic_cast<CProperty_ObjectReference*>(
        CGameFramework::Game->GetGameProperties().GetProperty(CameraPropertyPath, PropertyType_Object));
    CObjectBase* object = property ? property->GetObject() : nullptr;
    if (!object || object == CameraObject.Get())
        return;
    auto* worldObject = dynamic_cast<CWorldObjectBase*>(object);
    auto* camera = worldObject ? static_cast<CObjectComponent_Camera*>(
                                     worldObject->GetObjectComponent(Class_CObjectComponent_Camera))
                               : nullptr;
    // An object is noted only once its camera was found, so one that has no camera yet is tried
    // again on the next update.
    if (!camera)
        return;
    if (!Viewport->ContainsCamera(*camera))
        Viewport->AddCamera(*camera, 1.0f);
    CameraObject = worldObject;
}
