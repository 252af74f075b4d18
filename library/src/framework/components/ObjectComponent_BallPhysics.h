#pragma once
// A ball that rolls in the X-Y plane at constant speed and bounces off blocking elements without losing speed, as in
// a table or breakout game. Replaces the physics component's step with a swept circle of the ball's radius tested
// against every element of the physics world. It never changes height and never turns its owner.

#include "framework/components/ObjectComponent_Physics.h"

#include <vector>

class CPhysicsPrimitiveBase;
class CRayCastResult;
template <typename T> class CObjectGridPartition2D;

class CObjectComponent_BallPhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_BallPhysics(const CIndexedString& name);

    // Takes the physics world's grid and the ball's radius from its first primitive (10 without a sphere there).
    void OnActivate() override;
    void Update(float dt) override;
    // The ball does not extrapolate: where the owner is now.
    C3DVector GetPredictedPosition(float t) override;

    float GetBallRadius() const { return BallRadius; }
    const CObjectGridPartition2D<CPhysicsElementBase>* GetGridPartitioner() const;

    // The longest step; a longer update runs several.
    static constexpr float MaxStep = 1.0f;
    // Sweeps, and so bounces, in one step.
    static constexpr unsigned int MaxSweeps = 5;
    // Steps one update runs at most: what an update asks beyond that is dropped, so a huge frame time cannot spin.
    static constexpr unsigned int MaxSteps = 60;
    // The radius without a sphere primitive.
    static constexpr float DefaultRadius = 10.0f;

private:
    // A hit at the very start of a sweep, from a ball lying on a face or inside the element: the swept circle counts
    // a touching start as inside, with the reverse of the move for a normal, which would bounce a ball off the wall
    // it is leaving. False when the ball only touches the element and moves along or away from it; else the hit at
    // time 0 with the normal of the face it moves into, or no normal for a ball inside the element, which lets it out.
    bool ClassifyStartContact(const CPhysicsElementBase& element, const C3DVector& end, CRayCastResult& hit) const;

    // The grid's elements whose boxes meet the sweep's bounds, in the order of the grid's list of all elements: the
    // elements the sweep can hit, without testing every element of the world. The list is one scratch shared by the
    // thread's balls (the walk over it calls nothing that sweeps), valid until the next gather.
    static const std::vector<CPhysicsElementBase*>& GatherNearby(const CObjectGridPartition2D<CPhysicsElementBase>& grid,
                                                                 const C3DBox& sweep);

    // The grid is the physics world's: valid only while that world is.
    const CObjectGridPartition2D<CPhysicsElementBase>* GridPartitioner = nullptr;
    CPhysicsPrimitiveBase* BallPrimitive = nullptr;
    float BallRadius = DefaultRadius;
    std::vector<CCollisionRecord> Collisions;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_BallPhysics)
