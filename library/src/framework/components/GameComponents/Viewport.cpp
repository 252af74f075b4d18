/*
 * Turns a list of weighted cameras into one client view, renders through it and casts picking rays
 * from it. Each Update drops dead cameras, moves the weights and then blends, so Render and the
 * pick methods work with the view as the last Update left it. The camera methods edit the list and
 * keep the default index pointing at the same entry. Picking takes its world from the player's
 * object or, without a player, from the first live camera.
 */
#include "framework/components/GameComponents/Viewport.h"

#include "Platform/Platform_Blackberry/ClientWindow_OpenGLWindowed.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderTarget.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <cmath>

// [SECTION] Weighted cameras
// [SECTION] Viewport
// [SECTION] Cameras
// [SECTION] Picking

// [SECTION] Weighted cameras

void CWeightedCamera::SetTargetWeight(float target, float time)
{
    // Going from 0.2 to 1.0 over 2 seconds gives a rate of 0.4 per second. The weight itself does
    // not change before Update runs.
    TargetWeight = target;
    Rate = time > 1e-8f ? (target - Weight) / time : (target - Weight) * 1000.0f;
}

void CWeightedCamera::Update(float dt)
{
    // The sign of the rate tells on which side of the target an overshoot lies. As the rate is
    // kept, later updates step past the target again and are pulled back each time.
    Weight += Rate * dt;
    if ((Rate > 0.0f && Weight > TargetWeight) || (Rate < 0.0f && Weight < TargetWeight))
        Weight = TargetWeight;
}

bool CWeightedCamera::BlendCameraViews(CClientView& view, const std::vector<CWeightedCamera>& cameras)
{
    float total = 0.0f;
    for (const CWeightedCamera& entry : cameras)
        if (entry.Camera)
            total += entry.Weight;
    // Weights that sum to nothing (or less) give no share to divide.
    if (!(total > 0.0f))
        return false;

    C3DVector position;
    CQuaternion rotation;
    float nearPlane = 0.0f, farPlane = 0.0f, zoom = 0.0f, xfov = 0.0f, yfov = 0.0f;
    float width = 0.0f, height = 0.0f, top = 0.0f;
    bool contributed = false;
    const float* rect = view.GetViewportRect();
    const float rectHeight = rect[3] - rect[1];
    // A rectangle without height has no aspect; 1 stands in for it.
    const float aspect = rectHeight != 0.0f ? (rect[2] - rect[0]) / rectHeight : 1.0f;
    for (const CWeightedCamera& entry : cameras)
    {
        const CObjectComponent_Camera* camera = entry.Camera.Get();
        if (!camera || entry.Weight <= 0.0f)
            continue;
        // Weights of 0.5 and 1.5 give shares of 0.25 and 0.75, so they need not sum to 1.
        const float f = entry.Weight / total;
        position += (camera->GetCameraPosition() + camera->ViewPositionOffset) * f;
        nearPlane += f * camera->GetNearPlane();
        farPlane += f * camera->GetFarPlane();
        zoom += f * camera->GetZoom();
        xfov += f * camera->GetXFOV();
        yfov += f * camera->GetYFOV();
        // Each later camera is slerped in by its own share: the list's order matters beyond two cameras.
        rotation = contributed ? CQuaternion::Slerp(rotation, camera->GetCameraRotation(), f)
                               : camera->GetCameraRotation();
        // The basis is not blended: the last contributing camera in the list decides it.
        view.SetWorldBasis(camera->GetWorldBasis());
        if (camera->GetProjectionType() == PROJECTION_Orthographic)
        {
            view.SetProjectionType(PROJECTION_Orthographic);
            const C2DVector& extent = camera->OrthoBoundsExtent;
            if (std::fabs(extent.X) + std::fabs(extent.Y) >= 2e-8f)
            {
                // The width follows the viewport's shape, not the camera's own X extent: a
                // vertical extent of 6 in an 800 x 480 rectangle gives a width of 10. An extent of
                // practically zero adds no size.
                width += f * extent.Y * aspect;
                height += f * extent.Y;
            }
            top += f * camera->OrthoBoundsOrigin.Y;
        }
        contributed = true;
    }
    if (!contributed)
        return false;
    view.SetPosition(position);
    view.SetRotation(rotation);
    view.SetNearPlane(nearPlane);
    view.SetFarPlane(farPlane);
    // A blended zoom of 0 would divide by zero: the fields of view are then taken as they are.
    view.SetXFOV(zoom != 0.0f ? xfov / zoom : xfov);
    view.SetYFOV(zoom != 0.0f ? yfov / zoom : yfov);
    // Centred on the view horizontally, but measured from the blended top vertically: width 10,
    // height 6 and top -3 give -5, -3, 5, 3.
    view.SetOrthoBounds(C2DBounds{-width / 2.0f, top, width / 2.0f, top + height});
    return true;
}

// [SECTION] Viewport

CViewport::CViewport(CSceneGraph* sceneGraph, CRenderTarget* target, CObjectComponent_Camera* camera)
    : View(Z_Up, PROJECTION_Perspective), SceneGraph(sceneGraph), RenderTarget(target)
{
    if (camera)
    {
        CWeightedCamera entry;
        entry.Camera = camera;
        // With weight and target equal and a rate of 0, the camera stays at full weight until
        // someone fades it.
        entry.Weight = entry.TargetWeight = 1.0f;
        Cameras.push_back(entry);
    }
}

CViewport::~CViewport()
{
    // The view is a member, so its address dies with the viewport and the renderer must not keep
    // it.
    if (CClientRenderer::GetClientView() == &View)
        CClientRenderer::SetClientView(nullptr);
}

CViewport& CViewport::operator=(const CViewport& other)
{
    if (this == &other)
        return *this;
    // The entries share their camera objects with the other viewport, but weights, rates and the
    // view are copies, so the two blend independently from here on.
    Cameras = other.Cameras;
    Player = other.Player.Get();
    ViewMode = other.ViewMode;
    Active = other.Active;
    SecondRenderSwitch = other.SecondRenderSwitch;
    Visible = other.Visible;
    ClearFlags = other.ClearFlags;
    View = other.View;
    DefaultCameraIndex = other.DefaultCameraIndex;
    SceneGraph = other.SceneGraph;
    RenderTarget = other.RenderTarget.Get();
    return *this;
}

void CViewport::Render(bool flag)
{
    if (SceneGraph)
    {
        // The scene graph does the whole job here, clearing included; the lines below serve a
        // viewport that has none.
        SceneGraph->RenderViewport(*this, flag);
        return;
    }
    CClientRenderer::SetClientView(&View);
    CClientRenderer::ClearCurrentView(CColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0, ClearFlags);
    CClientRenderer::SetClientView(nullptr);
}

CRenderTarget* CViewport::GetRenderTarget() const
{
    if (CRenderTarget* own = RenderTarget.Get())
        return own;
    const QELApplication* application = QELApplication::GlobalApplication;
    // The cast yields null for a missing window and for one of another kind, and the method then
    // returns null.
    const auto* window =
        application ? dynamic_cast<const CClientWindow_OpenGLWindowed*>(application->Window.Get()) : nullptr;
    return window ? const_cast<CRenderTargetOpenGL*>(window->GetRenderTarget()) : nullptr;
}

void CViewport::SetRenderTarget(CRenderTarget* target)
{
    if (RenderTarget.Get() != target)
        RenderTarget = target;
}

C2DBounds CViewport::GetBounds() const
{
    const float* rect = View.GetViewportRect();
    return C2DBounds{rect[0], rect[1], rect[2], rect[3]};
}

C2DVector CViewport::GetExtents() const
{
    const float* rect = View.GetViewportRect();
    return C2DVector(rect[2] - rect[0], rect[3] - rect[1]);
}

void CViewport::SetPlayer(const CPlayer* player)
{
    Player = player;
}

// [SECTION] Cameras

void CViewport::AddCamera(CObjectComponent_Camera& camera, float weight)
{
    // A camera listed twice would count twice in the blend, and RemoveCamera would take out just
    // one of its entries.
    if (ContainsCamera(camera))
        return;
    CWeightedCamera entry;
    entry.Camera = &camera;
    entry.Weight = entry.TargetWeight = weight;
    Cameras.push_back(entry);
}

void CViewport::RemoveCamera(CObjectComponent_Camera& camera)
{
    for (size_t i = 0; i < Cameras.size(); ++i)
    {
        if (Cameras[i].Camera.Get() != &camera)
            continue;
        // The entry's pointer may hold the last reference: it goes after the list is consistent again.
        CSmartPointer<CObjectComponent_Camera> hold = &camera;
        EraseCamera(i);
        return;
    }
}

// With a default index of 2, erasing entry 0 leaves 1, erasing entry 2 gives 0 and erasing entry 3
// changes nothing.
void CViewport::EraseCamera(size_t index)
{
    Cameras.erase(Cameras.begin() + static_cast<std::ptrdiff_t>(index));
    // The default stays the same camera when an earlier one goes; when it goes itself, the first takes over.
    if (index == DefaultCameraIndex)
        DefaultCameraIndex = 0;
    else if (index < DefaultCameraIndex)
        --DefaultCameraIndex;
}

bool CViewport::ContainsCamera(const CObjectComponent_Camera& camera) const
{
    for (const CWeightedCamera& entry : Cameras)
        if (entry.Camera.Get() == &camera)
            return true;
    return false;
}

// Starts a fade that Update carries out; a camera that is not listed is ignored.
void CViewport::SetCameraWeight(CObjectComponent_Camera& camera, float target, float time)
{
    for (CWeightedCamera& entry : Cameras)
        if (entry.Camera.Get() == &camera)
        {
            entry.SetTargetWeight(target, time);
            return;
        }
}

void CViewport::DeactivateAllCameras()
{
    // The targets go to 0 as well, or the next Update would move the weights back toward them.
    // With no weight left, Update shows the first listed camera.
    for (CWeightedCamera& entry : Cameras)
        entry.Weight = entry.TargetWeight = 0.0f;
}

void CViewport::SetCameraAsDefault(CObjectComponent_Camera& camera)
{
    // Does nothing for a listed camera, which so keeps its weight. The default index has no say in
    // the blend or in Update's fallback.
    AddCamera(camera, 0.0f);
    for (size_t i = 0; i < Cameras.size(); ++i)
        if (Cameras[i].Camera.Get() == &camera)
            DefaultCameraIndex = static_cast<unsigned int>(i);
}

CObjectComponent_Camera* CViewport::GetDefaultCamera() const
{
    // An entry's camera can be null until the next Update drops the entry, and so can the first
    // one returned below.
    if (DefaultCameraIndex < Cameras.size() && Cameras[DefaultCameraIndex].Camera)
        return Cameras[DefaultCameraIndex].Camera.Get();
    return Cameras.empty() ? nullptr : Cameras.front().Camera.Get();
}

void CViewport::Update(float dt)
{
    // Runs from the back, so an erased entry does not shift those still to be visited, and goes
    // through EraseCamera to keep the default index right.
    for (size_t i = Cameras.size(); i-- > 0;)
        if (!Cameras[i].Camera)
            EraseCamera(i);
    for (CWeightedCamera& entry : Cameras)
        entry.Update(dt);
    if (CWeightedCamera::BlendCameraViews(View, Cameras))
        return;
    for (const CWeightedCamera& entry : Cameras)
    {
        const CObjectComponent_Camera* camera = entry.Camera.Get();
        if (!camera)
            continue;
        View.SetPosition(camera->GetCameraPosition() + camera->ViewPositionOffset);
        View.SetRotation(camera->GetCameraRotation());
        View.SetNearPlane(camera->GetNearPlane());
        View.SetFarPlane(camera->GetFarPlane());
        // A zoom of 0 counts as 1 here, so the division below holds.
        const float zoom = camera->GetZoom() != 0.0f ? camera->GetZoom() : 1.0f;
        View.SetXFOV(camera->GetXFOV() / zoom);
        View.SetYFOV(camera->GetYFOV() / zoom);
        View.SetProjectionType(camera->GetProjectionType());
        const C2DVector extents = GetExtents();
        // These bounds come from the rectangle's pixel size, not from the camera's ortho extent:
        // 800 x 480 gives 400, 240, -400, -240.
        View.SetOrthoBounds(C2DBounds{extents.X / 2.0f, extents.Y / 2.0f, -extents.X / 2.0f, -extents.Y / 2.0f});
        return;
    }
}

// [SECTION] Picking

CWorld* CViewport::GetPickWorld() const
{
    if (const CPlayer* player = Player.Get())
    {
        const CWorldObjectBase* object = player->GetWorldObject();
        // A player without a world object gives no world at all; the cameras are not asked then.
        return object ? object->GetWorld() : nullptr;
    }
    for (const CWeightedCamera& entry : Cameras)
        if (entry.Camera)
            return entry.Camera->GetWorld();
    return nullptr;
}

CWorldObjectBase* CViewport::PickObject(const C2DVector& point, C3DVector& hit, const CClass& type,
                                        const CWorldObjectBase* ignore) const
{
    C3DVector end;
    // Shifts the centred point to 0..1, so the viewport's centre (0, 0) becomes (0.5, 0.5); depth
    // 1 puts the ray's end on the far plane.
    View.TransformClipToWorld(end, C3DVector(point.X + 0.5f, point.Y + 0.5f, 1.0f));
    const C3DVector& eye = View.GetPosition();
    const C3DVector dir = end - eye;
    CWorld* world = GetPickWorld();
    CGameFramework* game = CGameFramework::Game.Get();
    CGameComponent* found = nullptr;
    if (!world || !game || !game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem))
        return nullptr;
    CPhysicsWorldBase* physics = static_cast<CGameComponent_PhysicsSystem*>(found)->GetWorld(*world);
    if (!physics)
        return nullptr;
    // One pad for every pick, emptied each time: picks do not nest.
    static CMemScratchPad pad(16096);
    pad.Reset();
    CSpatialSearchResults<CPhysicsElementBase> results(pad);
    physics->RayCast(eye, end, results);
    for (const CSpatialSearchResult<CPhysicsElementBase>& result : results.Results)
    {
        const CObjectComponent_Physics* component = result.Element ? result.Element->GetOwnerComponent() : nullptr;
        CWorldObjectBase* owner = component ? component->GetOwner() : nullptr;
        // The class test is on the physics component, not on its owner. The first result that
        // passes is taken, so the order in which RayCast fills the list decides.
        if (!owner || !component->GetClass().IsA(type) || owner == ignore)
            continue;
        // Time is a fraction of the way from the eye to the end point: 0.25 lies a quarter along.
        // Without a match the caller's hit is left untouched.
        hit = eye + dir * result.Time;
        return owner;
    }
    return nullptr;
}

bool CViewport::PickGroundPlane(const C2DVector& point, C3DVector& hit, float height) const
{
    C3DVector end;
    View.TransformClipToWorld(end, C3DVector(point.X + 0.5f, point.Y + 0.5f, 0.0f));
    const C3DVector& eye = View.GetPosition();
    const C3DVector dir = end - eye;
    // The negated tests also turn away NaN. A world must exist although nothing in it is queried.
    if (!GetPickWorld() || !(eye.Z > height) || !(dir.Z < 0.0f))
        return false;
    // The drop to the plane divided by the ray's own drop: an eye at 10 over height 0 with dir.Z
    // of -4 gives 2.5 times dir. The length of dir cancels out.
    hit = eye + dir * ((eye.Z - height) / std::fabs(dir.Z));
    return true;
}
