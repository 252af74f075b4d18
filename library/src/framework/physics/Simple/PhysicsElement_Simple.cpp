/*
 * Keeps an element's matrices, bounds and place in its world in step with its pose, and casts rays
 * against its primitives. The pose setters all end in Moved, which rebuilds the matrices, then the
 * bounds, and then tells the world. A ray is tested against the world bounds first, then moved by
 * InverseTransform and tried on each primitive.
 */
#include "framework/physics/Simple/PhysicsElement_Simple.h"

#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/physics/PhysicsPrimitiveBase.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"

// The class record is built by the central registration unit.

CPhysicsElement_Simple::CPhysicsElement_Simple() : CPhysicsElementBase(Class_CPhysicsElementBase.GetUniqueObjectName())
{
}

CPhysicsElement_Simple::~CPhysicsElement_Simple()
{
    delete GridHandle;
}

void CPhysicsElement_Simple::SetGridHandle(CSpatialPartionerHandle<CPhysicsElementBase>* handle)
{
    // Passing the handle already held must not delete it, because it is stored again below.
    if (handle != GridHandle)
        delete GridHandle;
    GridHandle = handle;
}

C3DVector const& CPhysicsElement_Simple::GetScale() const
{
    static C3DVector const default_scale(1.0f, 1.0f, 1.0f);
    return default_scale;
}

void CPhysicsElement_Simple::SetPosition(C3DVector const& position)
{
    Position = position;
    Moved();
}

void CPhysicsElement_Simple::SetRotation(CQuaternion const& rotation)
{
    Rotation = rotation;
    Moved();
}

// Rebuilds the bounds and updates the world once, where SetPosition followed by SetRotation would
// do both twice.
void CPhysicsElement_Simple::Move(C3DVector const& position, CQuaternion const& rotation)
{
    Position = position;
    Rotation = rotation;
    Moved();
}

void CPhysicsElement_Simple::Moved()
{
    CMatrix3 const rotation(Rotation);
    Transform = CMatrix4(rotation);
    Transform.SetTranslation(Position);
    InverseTransform = CMatrix4(rotation.GetTranspose());
    InverseTransform.SetTranslation(-C3DVector(Position | rotation.GetColumn(0), Position | rotation.GetColumn(1),
                                               Position | rotation.GetColumn(2)));
    // The bounds come before the world is told, so that it does not re-file the element with the
    // old box. An element in no world simply skips that step.
    CalculateBounds();
    if (CPhysicsWorldBase* world = GetPhysicsWorld())
        world->UpdateElement(*this);
}

void CPhysicsElement_Simple::SetBounds(C3DBox const& bounds)
{
    // Replaces the world box only, and only until the next move: CalculateBounds works it out from
    // the primitives again.
    WorldBounds = bounds;
    if (CPhysicsWorldBase* world = GetPhysicsWorld())
        world->UpdateElement(*this);
}

void CPhysicsElement_Simple::CalculateBounds()
{
    LocalBounds.Valid = false;
    LocalBounds.BoundingRadius = 0.0f;
    for (CPhysicsPrimitiveBase* primitive : Primitives)
    {
        if (!primitive)
            continue;
        C3DBox const bounds = primitive->GetBounds();
        if (!bounds.Valid)
            continue;
        LocalBounds += bounds.Min;
        LocalBounds += bounds.Max;
    }
    // Without rotation the box only shifts: a local X range of -1 to 1 at position 10 becomes 9 to
    // 11, and its size stays the same.
    if (Rotation.IsIdentity())
    {
        WorldBounds = LocalBounds;
        WorldBounds.Min += Position;
        WorldBounds.Max += Position;
        WorldBounds.Centre += Position;
    }
    else
    {
        WorldBounds = LocalBounds.Transform(Transform);
    }
}

bool CPhysicsElement_Simple::RayCast(C3DVector const& start, C3DVector const& end, CRayCastResult& result) const
{
    CPhysicsRay_Line3D ray(start, end);
    return RayCast(ray, result);
}

bool CPhysicsElement_Simple::RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const
{
    SCOPE_TIMER(L"CPhysicsElement_Simple::RayCast");
    if (!IsSeenBy(ray.Flags) || !ray.Intersection(WorldBounds, result))
        return false;
    ray.Transform(InverseTransform);
    bool hit = false;
    for (CPhysicsPrimitiveBase* primitive : Primitives)
    {
        if (!primitive)
            continue;
        // The bounds test has already been given result, so the first primitive hit is taken
        // without comparing times.
        CRayCastResult local;
        // Only a strictly earlier hit replaces one taken before.
        if (!primitive->RayCast(ray, local) || (hit && !(local.HitTime < result.HitTime)))
            continue;
        hit = true;
        result.HitTime = local.HitTime;
        result.HitNormal = local.HitNormal;
        result.HitIndex = local.HitIndex;
        result.HitBox = local.HitBox;
        result.HitPrimitive = primitive;
        result.HitElement = const_cast<CPhysicsElement_Simple*>(this);
    }
    // Has to run on a miss as well, or the caller's ray would stay transformed for the next
    // element.
    ray.ResetTransform();
    if (hit)
        result.HitNormal = Transform.TransformVector(result.HitNormal);
    return hit;
}

void CPhysicsElement_Simple::RenderDebug(CSceneGraph& sceneGraph) const
{
    for (CPhysicsPrimitiveBase* primitive : Primitives)
        if (primitive)
            primitive->RenderDebug(sceneGraph, Transform);
}
