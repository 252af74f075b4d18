#pragma once
// A camera in a level: a world object that carries one camera component and keeps the component's placement equal
// to its own. Level files, templates, scripts and camera controllers move it, turn it about its own axes, aim it at a
// point, orbit a point and frame a box; its projection settings are read from and written to its own element.

#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/core/WorldObject.h"
#include "framework/math/EulerRotation.h"

class CStandardCamera : public CWorldObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CStandardCamera(const CIndexedString& name);
    ~CStandardCamera() override;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void SetPosition(const C3DVector& position) override;
    void SetRotation(const CQuaternion& rotation) override;
    // The component leaves every viewport first.
    void OnRemoveFromWorld() override;

    // Along the camera's own forward, left and up axes.
    virtual void MoveRelative(const C3DVector& delta);
    // About the camera's own axes.
    virtual void RotateRelative(const CEulerRotation& delta);
    // Through the physics component's move request when there is one, else at once.
    virtual void MoveToPosition(const C3DVector& target);
    // Turns without telling the components or recomputing the bounds.
    virtual void LookAtPosition(const C3DVector& target);
    virtual void OrbitPoint(const C3DVector& point, const CEulerRotation& rotation, float distance);
    virtual void SetNearPlane(float distance) { Camera->SetNearPlane(distance); }
    virtual void SetFarPlane(float distance) { Camera->SetFarPlane(distance); }
    virtual float GetNearPlane() const { return Camera->GetNearPlane(); }
    virtual float GetFarPlane() const { return Camera->GetFarPlane(); }
    virtual void SetZoom(float zoom) { Camera->SetZoom(zoom); }
    virtual float GetZoom() const { return Camera->GetZoom(); }
    virtual void SetXFOV(float degrees) { Camera->SetXFOV(degrees); }
    virtual float GetXFOV() const { return Camera->GetXFOV(); }
    virtual void SetYFOV(float degrees) { Camera->SetYFOV(degrees); }
    virtual float GetYFOV() const { return Camera->GetYFOV(); }
    void ZoomExtents(const C3DBox& box) { Camera->ZoomExtents(box); }

    // Never null.
    CObjectComponent_Camera* GetCameraComponent() const { return Camera.Get(); }
    EProjectionType GetProjectionType() const { return Camera->GetProjectionType(); }
    void SetProjectionType(EProjectionType projection) { Camera->SetProjectionType(projection); }
    EWorldBasis GetWorldBasis() const { return Camera->GetWorldBasis(); }
    void SetWorldBasis(EWorldBasis basis) { Camera->SetWorldBasis(basis); }
    const C2DVector& GetOrthoBoundsOrigin() const { return Camera->OrthoBoundsOrigin; }
    void SetOrthoBoundsOrigin(const C2DVector& origin) { Camera->OrthoBoundsOrigin = origin; }
    const C2DVector& GetOrthoBoundsExtent() const { return Camera->OrthoBoundsExtent; }
    void SetOrthoBoundsExtent(const C2DVector& extent) { Camera->OrthoBoundsExtent = extent; }
    void SetViewPositionOffset(const C3DVector& offset) { Camera->ViewPositionOffset = offset; }

protected:
    CSmartPointer<CObjectComponent_Camera> Camera;
};

DECLARE_OBJECT_CLASS_RECORD(CStandardCamera)
