#pragma once
// What a viewport needs to see through a camera: its world placement, its projection (fields of view, zoom, planes,
// orthographic bounds), the world's up axis and an offset that shake and bob effects add. On a standard camera the
// camera keeps it in step; on any other owner it follows that owner every frame while the follow flag is set.

#include "Platform/opengles/ClientRenderStateManager.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/math/Box.h"
#include "framework/math/Frustum.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

class CObjectComponent_Camera : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Named with the next unique name of the component base class.
    CObjectComponent_Camera();
    // The settings and the placement; neither the flags nor anything of the component (name, owner, active state).
    CObjectComponent_Camera& operator=(const CObjectComponent_Camera& other);

    // Copies the owner's position and rotation while the follow flag is set.
    void Update(float dt) override;
    // With the auto-activate bit: joins the viewports of the player that already shows it, else of player 0.
    void OnActivate() override;

    // The camera's own placement, not the owner's: setting it does not move the owner.
    const C3DVector& GetPosition() const override { return CameraPosition; }
    void SetPosition(const C3DVector& position) override { CameraPosition = position; }
    const CQuaternion& GetRotation() const override { return CameraRotation; }
    void SetRotation(const CQuaternion& rotation) override { CameraRotation = rotation; }
    const C3DVector& GetCameraPosition() const { return CameraPosition; }
    const CQuaternion& GetCameraRotation() const { return CameraRotation; }

    // Stored as given; what odd values do to a view is the viewport's business.
    virtual void SetNearPlane(float distance) { NearPlane = distance; }
    virtual void SetFarPlane(float distance) { FarPlane = distance; }
    virtual float GetNearPlane() const { return NearPlane; }
    virtual float GetFarPlane() const { return FarPlane; }
    virtual void SetZoom(float zoom) { Zoom = zoom; }
    virtual float GetZoom() const { return Zoom; }
    // A field of view the view could not project with (see CClientView::IsUsableFieldOfView) is refused with a
    // warning and the stored one stays.
    virtual void SetXFOV(float degrees);
    virtual float GetXFOV() const { return XFOV; }
    virtual void SetYFOV(float degrees);
    virtual float GetYFOV() const { return YFOV; }

    EProjectionType GetProjectionType() const { return ProjectionType; }
    void SetProjectionType(EProjectionType projection) { ProjectionType = projection; }
    EWorldBasis GetWorldBasis() const { return WorldBasis; }
    void SetWorldBasis(EWorldBasis basis) { WorldBasis = basis; }

    // Moves the owner back along its view direction until a sphere round the box fits the horizontal field of view.
    void ZoomExtents(const C3DBox& box);

    // A world-space offset viewports add to the camera position.
    C3DVector ViewPositionOffset;
    // Left and top edge, width and height of the orthographic rectangle.
    C2DVector OrthoBoundsOrigin;
    C2DVector OrthoBoundsExtent;
    // Cleared by owners that place the camera themselves.
    bool FollowOwner = true;
    // Registers with the view manager on activation (XML "AutoActivate" of the camera object).
    bool AutoActivate = false;

private:
    EProjectionType ProjectionType = PROJECTION_Perspective;
    EWorldBasis WorldBasis = Z_Up;
    float XFOV = 90.0f;
    float YFOV = 90.0f;
    float Zoom = 1.0f;
    float NearPlane = 20.0f;
    float FarPlane = 100000.0f;
    C3DVector CameraPosition;
    CQuaternion CameraRotation;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Camera)
