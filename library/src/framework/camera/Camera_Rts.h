#pragma once
// The overhead camera: keeps its ground distance to a goal point MinDistance short of the focus object inside a
// band, stepping at most Speed units per update, eases toward Height above the focus and looks at the focus point
// through the player camera's look-at.

#include "framework/camera/PlayerCamera.h"

class CCamera_Rts : public CPlayerCamera
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CCamera_Rts(const CIndexedString& name) : CPlayerCamera(name) {}

    // The chase camera's vocabulary: "Offset" ("MinDistance", "MaxDistance", "Height") and "Movement" ("Speed").
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The step and the height easing, then the player camera's update. dt only reaches that update.
    void Update(float dt) override;

    float MaxDistance = 700.0f;
    float MinDistance = 400.0f;
    float Speed = 10.0f;
    float Height = 300.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CCamera_Rts)
