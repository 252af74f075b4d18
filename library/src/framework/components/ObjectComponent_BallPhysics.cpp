#include "framework/components/ObjectComponent_BallPhysics.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsPrimitive_Sphere.h"
#include "framework/physics/PhysicsRay_SweptCircle.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsWorld_Simple.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
const char* const SourceFile = "library/src/framework/components/ObjectComponent_BallPhysics";

// The X-Y part of v with the given length; zero when v has no X-Y part to speak of.
C3DVector FlatWithLength(const C3DVector& v, float length)
{
    const C3DVector flat(v.X, v.Y, 0.0f);
    const float squared = flat | flat;
    return squared < 1e-8f ? C3DVector() : flat * (length / std::sqrt(squared));
}
} // namespace

CObjectComponent_BallPhysics::CObjectComponent_BallPhysics(const CIndexedString& name)
    : CObjectComponent_Physics(name)
{
    Static = false;
    ReserveCollisionLists(Collisions);
}

const CObjectGridPartition2D<CPhysicsElementBase>* CObjectComponent_BallPhysics::GetGridPartitioner() const
{
    // The world may have gone since activation; its grid went with it.
    return PhysicsWorld.Get() ? GridPartitioner : nullptr;
}

void CObjectComponent_BallPhysics::OnActivate()
{
    CObjectComponent_Physics::OnActivate();
    GridPartitioner = nullptr;
    auto* world = dynamic_cast<CPhysicsWorld_Simple*>(GetPhysicsWorld());
    RQWarning(world != nullptr, "physics_world", SourceFile, __LINE__, "Assert!");
    if (world)
        GridPartitioner = &world->GetGrid();
    RQWarning(GridPartitioner != nullptr, "GridPartitioner", SourceFile, __LINE__, "Assert!");

    BallPrimitive = nullptr;
    BallRadius = DefaultRadius;
    if (PhysicsElement && !PhysicsElement->GetPrimitives().empty())
    {
        BallPrimitive = PhysicsElement->GetPrimitives()[0];
        // Only a sphere has a radius; anything else sweeps as having none. A radius that is no size is not used.
        if (auto* sphere = dynamic_cast<CPhysicsPrimitive_Sphere*>(BallPrimitive))
            if (std::isfinite(sphere->GetRadius()) && sphere->GetRadius() >= 0.0f)
                BallRadius = sphere->GetRadius();
    }
}

bool CObjectComponent_BallPhysics::ClassifyStartContact(const CPhysicsElementBase& element, const C3DVector& end,
                                                        CRayCastResult& hit) const
{
    // A circle a hair smaller shows whether the ball only lies on the element and which face it lies on.
    CPhysicsRay_SweptCircle probe(PreviousPosition, end, std::max(0.0f, BallRadius - ContactTolerance),
                                  CPhysicsRayBase::Flag_BlockingElements);
    CRayCastResult touched;
    touched.HitTime = 1.0f;
    if (!element.RayCast(probe, touched))
        return false;
    // Still in contact at once: the ball overlaps the element, and no face tells which way is out.
    hit.HitNormal = touched.HitTime > 0.0f ? touched.HitNormal : C3DVector();
    hit.HitTime = 0.0f;
    return true;
}

const std::vector<CPhysicsElementBase*>& CObjectComponent_BallPhysics::GatherNearby(
    const CObjectGridPartition2D<CPhysicsElementBase>& grid, const C3DBox& sweep)
{
    thread_local std::vector<CPhysicsElementBase*> Nearby;
    Nearby.clear();
    // Room for every element in a few boxes each, taken when the world grows rather than whenever a ball first rolls
    // somewhere busier: so a warm frame takes no block.
    const size_t room = grid.AllElements.size() * 4;
    if (Nearby.capacity() < room)
        Nearby.reserve(room);
    if (grid.GridBoxes.empty())
    {
        Nearby.assign(grid.AllElements.begin(), grid.AllElements.end());
        return Nearby;
    }
    // An element the sweep can meet has bounds that overlap the sweep's: the margin keeps rounding in the element's
    // own test from reaching past the boxes visited.
    const float reach = std::max({std::fabs(sweep.Min.X), std::fabs(sweep.Min.Y), std::fabs(sweep.Max.X),
                                  std::fabs(sweep.Max.Y)});
    const float margin = 1.0f + reach * 1e-4f;
    C3DBox region(sweep.Min, sweep.Max);
    region.Min.X -= margin;
    region.Min.Y -= margin;
    region.Max.X += margin;
    region.Max.Y += margin;
    grid.ForEachInRegion(region, [](CPhysicsElementBase* element) { Nearby.push_back(element); });
    // The order of the full list of elements (by address), which decides between hits of equal time.
    std::sort(Nearby.begin(), Nearby.end(), std::less<CPhysicsElementBase*>());
    Nearby.erase(std::unique(Nearby.begin(), Nearby.end()), Nearby.end());
    return Nearby;
}

C3DVector CObjectComponent_BallPhysics::GetPredictedPosition(float)
{
    return GetOwner() ? GetOwner()->GetPosition() : PreviousPosition;
}

void CObjectComponent_BallPhysics::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    const CObjectGridPartition2D<CPhysicsElementBase>* grid = GetGridPartitioner();
    RQWarning(owner != nullptr, "Owner", SourceFile, __LINE__, "Assert!");
    RQWarning(grid != nullptr, "GridPartitioner", SourceFile, __LINE__, "Assert!");

    DesiredVelocity.Z = 0.0f;
    CurrentVelocity = C3DVector(DesiredVelocity.X, DesiredVelocity.Y, 0.0f);
    const float speed = DesiredVelocity.GetMagnitude();
    // Without an owner there is nothing to move, and without the grid nothing to bounce off: the ball stays.
    if (!owner || !grid)
        return;

    const C3DVector start = owner->GetPosition();
    PreviousPosition = start;
    C3DVector c = start;
    const float z0 = start.Z;
    CObjectComponent_Physics* lastHit = nullptr;
    bool hadHits = false;

    for (unsigned int steps = 0; dt > 0.0f; ++steps)
    {
        if (steps == MaxSteps)
        {
            CLogOutput::Printf("WARNING: CObjectComponent_BallPhysics: %g s of the update dropped after %u steps.\n",
                               static_cast<double>(dt), MaxSteps);
            break;
        }
        const float h = dt < MaxStep ? dt : MaxStep;
        c = c + CurrentVelocity * h;
        // What is left of the step: the sweep's segment runs that long in the current direction.
        float remaining = h;
        unsigned int sweep = 1;
        for (;; ++sweep)
        {
            const C3DVector segment = c - PreviousPosition;
            CPhysicsRay_SweptCircle ray(PreviousPosition, c, BallRadius, CPhysicsRayBase::Flag_BlockingElements);
            float bestTime = 0.0f;
            C3DVector bestNormal;
            bool facing = false;
            for (CPhysicsElementBase* element : GatherNearby(*grid, ray.GetBounds()))
            {
                if (element->GetOwnerComponent() == this)
                    continue;
                CRayCastResult result;
                result.HitTime = 1.0f;
                if (!element->RayCast(ray, result))
                    continue;
                if (result.HitTime <= StartContactTime && !ClassifyStartContact(*element, c, result))
                    continue;
                hadHits = true;
                if (CObjectComponent_Physics* other = element->GetOwnerComponent())
                    lastHit = other;
                // Of the hits whose surface faces the motion, the earliest counts; of equal ones, the last found.
                if ((result.HitNormal | CurrentVelocity) < 0.0f && (!facing || result.HitTime <= bestTime))
                {
                    facing = true;
                    bestTime = result.HitTime;
                    bestNormal = result.HitNormal;
                }
            }
            if (!facing)
                break;
            const float f = bestTime;
            RQWarning(f >= 0.0f && f <= 1.0f, "hit_element->HitTime >= 0.0f && hit_element->HitTime <= 1.0f",
                      SourceFile, __LINE__, "Assert!");
            // The contact on this sweep's own segment: after a bounce the segment no longer runs along the step's
            // first displacement.
            PreviousPosition = PreviousPosition + segment * f;
            const float k = std::fabs(CurrentVelocity | bestNormal);
            CurrentVelocity = FlatWithLength(
                C3DVector(CurrentVelocity.X + 2.0f * k * bestNormal.X, CurrentVelocity.Y + 2.0f * k * bestNormal.Y,
                          0.0f),
                speed);
            remaining *= 1.0f - f;
            c = PreviousPosition + CurrentVelocity * remaining;
            if (sweep == MaxSweeps)
                break;
        }
        // A fifth sweep ends the step at the last contact.
        if (sweep == MaxSweeps)
            c = PreviousPosition;
        dt -= h;
        c.Z = z0;
        PreviousPosition = c;
    }

    if (hadHits && lastHit)
    {
        Collisions.clear();
        Collisions.push_back(CCollisionRecord{lastHit, C3DVector(0.0f, 0.0f, 1.0f)});
        // Listeners may delete the ball or its owner.
        CWeakPointer<CObjectComponent_BallPhysics> self(this);
        ProcessCollisions(Collisions);
        if (!self.Get() || GetOwner() != owner)
            return;
    }
    PreviousPosition = start;
    DesiredVelocity = CurrentVelocity;
    owner->SetPosition(c);
}
