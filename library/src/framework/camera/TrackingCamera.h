#pragma once
// A player camera for camera groups: it remembers the rotation it was placed with, and a group counts it as seeing
// an object only inside a cone around that placed direction (its own rotation always faces what it follows).

#include "framework/camera/PlayerCamera.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

class CTrackingCamera : public CPlayerCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CTrackingCamera(const CIndexedString& name);

    // Takes the rotation read from the level as the base rotation.
    void PostSerialize() override;

    // Radians; the threshold becomes its cosine.
    void SetTrackingRange(float range);
    float GetTrackingRange() const { return TrackingRange; }
    float GetTrackingThreshold() const { return TrackingThreshold; }
    const CQuaternion& GetBaseRotation() const { return BaseRotation; }
    void SetBaseRotation(const CQuaternion& rotation) { BaseRotation = rotation; }
    // Whether the direction from the camera lies inside the cone around the placed forward axis.
    bool SeesDirection(const C3DVector& direction) const;

private:
    CQuaternion BaseRotation = CQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    // 45 radians, not degrees: levels are tuned to the cone this gives (cos 45 is about 0.525).
    float TrackingRange = 45.0f;
    float TrackingThreshold = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CTrackingCamera)
