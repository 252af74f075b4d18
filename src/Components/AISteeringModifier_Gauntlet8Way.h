#pragma once
// Grid steering for top-down gauntlet actors: the actor moves and faces only along the eight grid directions, toward
// the next path point, with a dead zone of 10 units on each axis.

#include "framework/AI/goals/AISteeringModifier.h"

class CAISteeringModifier_Gauntlet8Way : public CAISteeringModifier
{
public:
    DECLARE_OBJECT_CLASS()

    // Within this many units on an axis the target counts as reached on that axis.
    static constexpr float DeadZone = 10.0f;

    explicit CAISteeringModifier_Gauntlet8Way(const CIndexedString& name) : CAISteeringModifier(name) {}

    // The goal's speed along the heading of the grid direction toward the first point (heading 0 when the point is
    // within the dead zone on both axes). No path: the current facing and no speed.
    void Update(COutput& out, float dt, CWorldObjectBase& object, CObjectComponent_AIBrain& brain,
                const std::vector<C3DVector>& path, float speed) override;

    // The heading of the grid direction (dx, dy), each -1, 0 or +1; 0 for (0, 0).
    static float GetGridHeading(int dx, int dy);
    // -1, 0 or +1: the sign of the difference outside the dead zone.
    static int GetGridStep(float difference)
    {
        return difference > DeadZone ? 1 : (difference < -DeadZone ? -1 : 0);
    }
    // Shared with the sideways modifier: the output for the step toward the first point, y left out when useY is
    // off.
    static void Steer(COutput& out, const CWorldObjectBase& object, const std::vector<C3DVector>& path, float speed,
                      bool useY);
};

DECLARE_OBJECT_CLASS_RECORD(CAISteeringModifier_Gauntlet8Way)
