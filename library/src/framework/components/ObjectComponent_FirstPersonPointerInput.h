#pragma once
// Walks a first-person view with one touch pointer: dragging turns the heading and the turn coasts to a stop, holding
// the pointer in the left or right edge zone turns steadily, and its height on the screen sets the speed forward
// (above ZeroForwardY) or back. Only the camera direction's horizontal part moves the owner, which keeps falling but
// never rises. The controller's B button fires the owner's projectile weapon at the point under the first cursor. It
// looks at neither UI-only input nor the movement flag.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_FirstPersonPointerInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_FirstPersonPointerInput(const CIndexedString& name) : CObjectComponent_PlayerInput(name)
    {
    }

    // The base form, then any number of "ScreenLayout" elements in order; an absent attribute keeps its value.
    void ReadFromXML(const CXmlElement& element) override;
    // The base form, then one "ScreenLayout" with all seven attributes.
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    // The first pointer's press and release set and clear pointer down and are consumed; others go to the base.
    bool OnInputEvent(const CInputEvent& event) override;

    bool IsPointerDown() const { return PointerDown; }
    float GetCarriedTurn() const { return CarriedTurn; }

    // Screen heights run 0 at the top to 1 at the bottom, widths are fractions of the screen, turn speeds are in
    // half turns per second.
    float MaxForwardY = 0.0f;
    float ZeroForwardY = 0.7f;
    float TurnRangeWidth = 0.4f;
    bool MoveForwardWhileTurning = true;
    float MinTurnSpeed = 0.0f;
    float MaxTurnSpeed = 1.0f;
    float MinForwardScale = 0.0f;

private:
    bool PointerDown = false;
    float CarriedTurn = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_FirstPersonPointerInput)
