/*
 * Snaps the offset to the next path point to a step of -1, 0 or +1 per axis and reads the heading
 * for that pair from a small table. Steer does the work for this modifier and for the sideways
 * one. It switches steering, throttle and force off, so the result is carried by rotation and
 * speed alone.
 */
#include "Components/AISteeringModifier_Gauntlet8Way.h"

#include "framework/core/WorldObjectBase.h"

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_Gauntlet8Way, &Class_CAISteeringModifier)

namespace
{
// The nine headings, worked out once the way a direction's angle about the vertical is everywhere else, so the
// per-frame step costs a table look-up.
struct CGridHeadings
{
    CGridHeadings()
    {
        // Rows follow y and columns x, both shifted by one to start at 0: the direction (1, -1) is
        // kept in Heading[0][2].
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const C3DVector direction(static_cast<float>(dx), static_cast<float>(dy), 0.0f);
                // The middle entry has no direction to take an angle from, so it is set to 0
                // directly.
                Heading[dy + 1][dx + 1] = dx == 0 && dy == 0 ? 0.0f : direction.GetAngleZ();
            }
    }
    float Heading[3][3];
};
} // namespace

float CAISteeringModifier_Gauntlet8Way::GetGridHeading(int dx, int dy)
{
    // Built on the first call and shared by later ones.
    static const CGridHeadings headings;
    // Steps outside -1..1 would index past the table.
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1)
        return 0.0f;
    return headings.Heading[dy + 1][dx + 1];
}

void CAISteeringModifier_Gauntlet8Way::Steer(COutput& out, const CWorldObjectBase& object,
                                              const std::vector<C3DVector>& path, float speed, bool useY)
{
    out.UseSteering = false;
    out.UseThrottle = false;
    out.ApplyForce = false;
    if (path.empty())
    {
        out.Rotation = CurrentRotation(object);
        out.Speed = 0.0f;
        return;
    }
    out.Speed = speed;
    const C3DVector difference = path.front() - object.GetPosition();
    const int dx = GetGridStep(difference.X);
    // With dy held at 0, only the middle row of the table can be reached: +x, -x or heading 0.
    const int dy = useY ? GetGridStep(difference.Y) : 0;
    out.Rotation = CEulerRotation(GetGridHeading(dx, dy), 0.0f, 0.0f);
}

void CAISteeringModifier_Gauntlet8Way::Update(COutput& out, float, CWorldObjectBase& object,
                                               CObjectComponent_AIBrain&, const std::vector<C3DVector>& path,
                                               float speed)
{
    Steer(out, object, path, speed, true);
}
