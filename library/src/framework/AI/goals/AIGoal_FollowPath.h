#pragma once
// Moves its owner along a fixed list of points, without path planning, by turning it toward one point at a time and
// setting its velocity. In sliding mode (the default) the point it heads for slides along the path in steps while the
// owner can see it past the navigation walls, so the owner cuts along the path instead of visiting every corner;
// otherwise it visits the points one after the other. The brain's goto modifier may shift the point and the speed.

#include "framework/AI/goals/AIGoalBase.h"
#include "framework/math/Vector.h"

#include <vector>

class CObjectComponent_Physics;

class CAIGoal_FollowPath : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Made by class name: an empty path, which completes at once.
    explicit CAIGoal_FollowPath(const CIndexedString& name) : CAIGoalBase(name) {}
    explicit CAIGoal_FollowPath(const std::vector<C3DVector>& path);

    bool IsRunnable() const override { return true; }
    void OnActivate() override;
    EAIGoalStatus Update(float dt) override;
    // Leaves the owner's velocity as it was.
    void OnExit() override {}

    // The speed at which activation launches the owner toward the first point.
    static constexpr float LaunchSpeed = 300.0f;
    // How far the sliding target steps along a segment per frame while the owner can see it.
    static constexpr float SlideStep = 50.0f;
    // Radius of the cast that tells whether the owner can see the sliding target.
    static constexpr float SlideSightRadius = 25.0f;
    // Speed without a "DesiredSpeed" property.
    static constexpr float DefaultSpeed = 150.0f;

    const std::vector<C3DVector>& GetPath() const { return Path; }
    const C3DVector& GetTarget() const { return Target; }
    unsigned int GetPathIndex() const { return PathIndex; }
    float GetSlideDistance() const { return SlideDistance; }
    bool IsSlidingMode() const { return SlidingMode; }
    // Takes effect from the next frame; activation does not change it.
    void SetSlidingMode(bool sliding) { SlidingMode = sliding; }

private:
    // "DesiredSpeed" (or the default) times "SlowdownRequest", looked up now: the brain replaces a property set to a
    // value of another kind, so a pointer kept from activation could outlive it.
    float GetSpeed() const;
    // Sliding mode: moves the target along the current segment when the owner can see the next candidate.
    // False when the goal completed.
    bool AdvanceSlidingTarget(bool close);
    // Turns the owner toward the target and sets its velocity there at the speed.
    void MoveToward(CObjectComponent_Physics& physics, float speed) const;

    std::vector<C3DVector> Path;
    C3DVector Target;
    // The point the target belongs to; in sliding mode the start of the current segment.
    unsigned int PathIndex = 0;
    bool SlidingMode = true;
    // How far along the current segment the next candidate lies.
    float SlideDistance = 0.0f;
    // Handed to the goto modifier each frame; kept so a frame allocates nothing.
    std::vector<C3DVector> GotoPoints;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_FollowPath)
