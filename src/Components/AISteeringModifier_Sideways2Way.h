#pragma once
// Sideways steering: the actor moves and faces only along +x or -x toward the next path point, and faces heading 0
// once within 10 units of it on x.

#include "Components/AISteeringModifier_Gauntlet8Way.h"

class CAISteeringModifier_Sideways2Way : public CAISteeringModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAISteeringModifier_Sideways2Way(const CIndexedString& name) : CAISteeringModifier(name) {}

    void Update(COutput& out, float dt, CWorldObjectBase& object, CObjectComponent_AIBrain& brain,
                const std::vector<C3DVector>& path, float speed) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAISteeringModifier_Sideways2Way)
