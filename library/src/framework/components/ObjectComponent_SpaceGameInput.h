#pragma once
// Flies the player's fighter in a space shooter: the movement keys, the direction pad or the analog stick shift the
// owner's "SpaceFighterSkeletalMesh" component within the owner by a fixed step per update, and the first pointer
// button or the controller's B button fires the owner's projectile weapon at the point under the first cursor.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_SpaceGameInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_SpaceGameInput(const CIndexedString& name) : CObjectComponent_PlayerInput(name) {}

    void Update(float dt) override;
    // Never consumes an event, so no press or release binding runs on this component.
    bool OnInputEvent(const CInputEvent& event) override;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_SpaceGameInput)
