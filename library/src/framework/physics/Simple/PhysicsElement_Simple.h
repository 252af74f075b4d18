#pragma once
// The physics element of the simple collision world: a rigid transform (rotation rows, position in row 3) with its
// inverse kept beside it, so a ray cast costs one matrix application, and its place in its world's grid.

#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "framework/physics/PhysicsElementBase.h"

template <typename T> class CSpatialPartionerHandle;

class CPhysicsElement_Simple : public CPhysicsElementBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Named after CPhysicsElementBase with its running number; at the origin, unturned, with invalid bounds.
    CPhysicsElement_Simple();
    ~CPhysicsElement_Simple() override;

    CPhysicsElement_Simple(const CPhysicsElement_Simple&) = delete;
    CPhysicsElement_Simple& operator=(const CPhysicsElement_Simple&) = delete;

    C3DVector const& GetPosition() const override { return Position; }
    void SetPosition(C3DVector const& position) override;
    CQuaternion const& GetRotation() const override { return Rotation; }
    void SetRotation(CQuaternion const& rotation) override;
    void Move(C3DVector const& position, CQuaternion const& rotation) override;
    using CPhysicsElementBase::RayCast;
    bool RayCast(C3DVector const& start, C3DVector const& end, CRayCastResult& result) const override;
    bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const override;
    void RenderDebug(CSceneGraph& sceneGraph) const override;
    CMatrix4 const& GetTransform() const override { return Transform; }
    void SetBounds(C3DBox const& bounds) override;
    // Local bounds from the primitives' bounds, world bounds from those and the transform.
    void CalculateBounds() override;
    // Always (1, 1, 1): scaling goes into the primitives.
    C3DVector const& GetScale() const override;
    void SetScale(C3DVector const&) override {}

    // The handle of the grid the element was last added to; null before that. The element owns it.
    CSpatialPartionerHandle<CPhysicsElementBase>* GetGridHandle() const { return GridHandle; }
    // Deletes the handle held before.
    void SetGridHandle(CSpatialPartionerHandle<CPhysicsElementBase>* handle);

private:
    // The transform and its rigid inverse from the position and rotation, then the bounds and the grid.
    void Moved();

    C3DVector Position;
    CQuaternion Rotation;
    CMatrix4 Transform;
    CMatrix4 InverseTransform;
    CSpatialPartionerHandle<CPhysicsElementBase>* GridHandle = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsElement_Simple)
