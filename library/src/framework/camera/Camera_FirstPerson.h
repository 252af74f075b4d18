#pragma once
// A player camera that sits on its focus object: it takes the focus object's position plus a fixed world-space
// offset and, when asked, its rotation, every frame, and can bank with the device's roll. It never looks at its focus.

#include "framework/camera/PlayerCamera.h"
#include "framework/math/Vector.h"

class CCamera_FirstPerson : public CPlayerCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CCamera_FirstPerson(const CIndexedString& name) : CPlayerCamera(name) {}

    // The player camera's settings, then "OwnerOffset" ("x", "y", "z"; a missing one is 0; the last element wins).
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Follows the focus, banks with the device, then updates as a standard camera (no look-at).
    void Update(float dt) override;

    // Added in world axes to the focus object's position.
    C3DVector OwnerOffset;
    // Takes the focus object's rotation every update.
    bool MatchFocusRotation = true;
    // Eases the roll 30% of the way toward the device's roll every update.
    bool ApplyDeviceRoll = true;
};

DECLARE_OBJECT_CLASS_RECORD(CCamera_FirstPerson)
