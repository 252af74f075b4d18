#pragma once
// The chase camera: keeps its horizontal distance to the focus object inside [MinDistance, MaxDistance], closing or
// backing off at Speed units per second, eases toward Height above the focus and always looks at it. With a physics
// component the motion is handed over as a velocity and a turn, so walls stop the camera.

#include "framework/camera/PlayerCamera.h"

class CCamera_ThirdPerson : public CPlayerCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CCamera_ThirdPerson(const CIndexedString& name) : CPlayerCamera(name) {}

    // The player camera's settings, then "Offset" ("MinDistance", "MaxDistance", "Height") and "Movement"
    // ("Speed"); a missing attribute keeps its value.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The follow step (skipped without a focus or for dt <= 0), then the standard camera update.
    void Update(float dt) override;
    // A steering input some controllers offer; the chase camera ignores it.
    virtual void MoveRelativeWithVelocity(const C3DVector&) {}

    float MaxDistance = 700.0f;
    float MinDistance = 400.0f;
    float Speed = 10.0f;
    float Height = 300.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CCamera_ThirdPerson)
