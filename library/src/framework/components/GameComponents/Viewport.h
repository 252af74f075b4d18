#pragma once
// One rectangle of a render target through which a scene graph is drawn. It owns a client view and a list of weighted
// cameras: every frame each camera's weight moves toward its target and the cameras are blended into the view, so a
// camera switch is a timed cross-fade. It also answers which object, or which point of a ground plane, lies under a
// screen point.

#include "Platform/opengles/RenderTarget.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <vector>

class CClass;
class CPlayer;
class CSceneGraph;
class CWorld;
class CWorldObjectBase;

// One camera of a viewport with its blend weight, the weight it moves toward and how fast (weight per second).
class CWeightedCamera
{
public:
    // Reaches the target over the time; a time of 1e-8 or less means at once (a rate of 1000 per second).
    void SetTargetWeight(float target, float time);
    // Moves the weight by rate x dt and stops it at the target; the rate stays.
    void Update(float dt);
    // The cameras that hold weight, blended into the view by their share of the total; false when none holds any.
    static bool BlendCameraViews(CClientView& view, const std::vector<CWeightedCamera>& cameras);

    CSmartPointer<CObjectComponent_Camera> Camera;
    float Weight = 0.0f;
    float TargetWeight = 0.0f;
    float Rate = 0.0f;
};

class CViewport : public CSharedObject
{
public:
    // Neither the scene graph nor the target is owned; the scene graph may be null (the viewport is then only
    // cleared) and so may the target (the window's is used). A camera given is listed at full weight.
    explicit CViewport(CSceneGraph* sceneGraph = nullptr, CRenderTarget* target = nullptr,
                       CObjectComponent_Camera* camera = nullptr);
    // The renderer lets go of the view if it still draws with it.
    ~CViewport() override;
    // The cameras, the player, the switches, the whole view, the default camera, the scene graph and the target;
    // not the name, the sort key or the clear colour.
    CViewport& operator=(const CViewport& other);

    // Renders the viewport's scene graph from its view; the flag is handed on to the scene graph.
    virtual void Render(bool flag);
    // The viewport's own render target, or the application window's when it has none; null without either.
    virtual CRenderTarget* GetRenderTarget() const;
    // A weak reference: the viewport does not keep the target alive.
    void SetRenderTarget(CRenderTarget* target);
    CSceneGraph* GetSceneGraph() const { return SceneGraph; }
    void SetSceneGraph(CSceneGraph* sceneGraph) { SceneGraph = sceneGraph; }

    const CString& GetName() const { return Name; }
    void SetName(const CString& name) { Name = name; }
    CClientView& GetClientView() { return View; }
    const CClientView& GetClientView() const { return View; }
    // The view's rectangle in pixels: position (left, top) and size.
    void SetViewport(const C2DVector& position, const C2DVector& size) { View.SetViewport(position, size); }
    // Left, top, right, bottom.
    C2DBounds GetBounds() const;
    // Width and height of the view's rectangle (right - left, bottom - top).
    C2DVector GetExtents() const;

    const CPlayer* GetPlayer() const { return Player.Get(); }
    void SetPlayer(const CPlayer* player);

    // [SECTION] Cameras
    // Listed cameras are left as they are.
    void AddCamera(CObjectComponent_Camera& camera, float weight);
    // The default stays the same camera when an earlier one is removed; it falls back to the first when it goes.
    void RemoveCamera(CObjectComponent_Camera& camera);
    bool ContainsCamera(const CObjectComponent_Camera& camera) const;
    void SetCameraWeight(CObjectComponent_Camera& camera, float target, float time);
    // Every weight and target to 0; the rates stay.
    void DeactivateAllCameras();
    // Listed at weight 0 when missing.
    void SetCameraAsDefault(CObjectComponent_Camera& camera);
    // The default camera, or the first listed when that entry is gone; null for an empty list.
    CObjectComponent_Camera* GetDefaultCamera() const;
    const std::vector<CWeightedCamera>& GetCameras() const { return Cameras; }
    unsigned int GetDefaultCameraIndex() const { return DefaultCameraIndex; }

    // Drops deleted cameras, moves the weights and blends the cameras into the view; without weight, the first
    // camera is copied straight in.
    void Update(float dt);

    // [SECTION] Picking. Points run -0.5..0.5 across the viewport from its centre.
    // The first object whose component of that class (or beneath it) the ray from the eye to the far plane hits.
    CWorldObjectBase* PickObject(const C2DVector& point, C3DVector& hit, const CClass& type,
                                 const CWorldObjectBase* ignore) const;
    // Where the ray through the point meets the plane z = height, seen from above and pointing down.
    bool PickGroundPlane(const C2DVector& point, C3DVector& hit, float height) const;

    // Handed to the view at every render.
    EViewMode ViewMode = VIEWMODE_Normal;
    // Switched by the view manager's activation operations.
    bool Active = true;
    // Handed on to the scene graph's render of this viewport.
    bool SecondRenderSwitch = false;
    // When false the viewport is neither cleared nor drawn; only the debug text shows.
    bool Visible = true;
    // The buffers cleared before drawing (1 colour, 2 depth, 4 stencil).
    unsigned int ClearFlags = 7;
    // Render order: the view manager keeps viewports in ascending sort key.
    float SortKey = 0.0f;
    CColor ClearColor = CColor(0.0f, 0.0f, 0.0f, 1.0f);

private:
    void EraseCamera(size_t index);
    // The world to pick in: the player's object's, else the first camera's.
    CWorld* GetPickWorld() const;

    CClientView View;
    std::vector<CWeightedCamera> Cameras;
    CSmartPointer<const CPlayer> Player;
    unsigned int DefaultCameraIndex = 0;
    CSceneGraph* SceneGraph;
    CString Name;
    CWeakPointer<CRenderTarget> RenderTarget;
};
