#pragma once
// Turns a goal's point list into a desired speed and facing, steering and throttle commands, or a push.

#include "framework/core/ObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Vector.h"

#include <vector>

class CObjectComponent_AIBrain;
class CWorldObjectBase;

class CAISteeringModifier : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    // The caller clears the three flags before each update; the modifier fills speed and rotation, or steering and
    // throttle with their flags, or the force with ApplyForce.
    struct COutput
    {
        float Speed = 0.0f;
        // -1 .. 1; positive turns toward larger yaw.
        float Steering = 0.0f;
        // 0 .. 1.
        float Throttle = 0.0f;
        bool UseSteering = false;
        bool UseThrottle = false;
        bool ApplyForce = false;
        CEulerRotation Rotation;
        C3DVector Force;
    };

    explicit CAISteeringModifier(const CIndexedString& name) : CObjectBase(name) {}

    virtual void OnActivate(CObjectComponent_AIBrain& /*brain*/) {}
    virtual void OnBeginPlay(CObjectComponent_AIBrain& /*brain*/) {}
    // path: the point to head for first, then the rest of the planned path; speed: the goal's desired speed.
    virtual void Update(COutput& out, float dt, CWorldObjectBase& object, CObjectComponent_AIBrain& brain,
                        const std::vector<C3DVector>& path, float speed) = 0;

    // Where the next line of steering debug text goes above the owner.
    float DebugTextHeight = 0.0f;

protected:
    // The facing that points the object at the point; no turn when it stands on it.
    static CEulerRotation RotationToward(const CWorldObjectBase& object, const C3DVector& point);
    static CEulerRotation CurrentRotation(const CWorldObjectBase& object);
    // desired - current, each angle wrapped into -PI .. PI.
    static CEulerRotation Difference(const CEulerRotation& desired, const CEulerRotation& current);
};

DECLARE_OBJECT_CLASS_RECORD(CAISteeringModifier)
