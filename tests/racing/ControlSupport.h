#pragma once
// A world with physics whose input controls start and end at rest, and setters for single controls.

#include "components/PhysicsBodySupport.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"

class ControlWorldTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        ResetControls();
    }
    void TearDown() override
    {
        ResetControls();
        CGameInput::InputManager.SetUIOnly(false);
        PhysicsBodyTest::TearDown();
    }
    static void ResetControls()
    {
        CControlMap& controls = CGameInput::InputManager.GetControlMap();
        for (int i = 0; i < CControlMap::ControlCount; ++i)
            if (CInputControlBase* control = controls.GetControl(static_cast<EGameInputControl>(i)))
                control->Reset();
    }
    // A key's state for this frame: down after up is a press, down after down a hold.
    static void SetKey(EGameInputControl control, bool down)
    {
        dynamic_cast<CInputControl_Key&>(*CGameInput::InputManager.GetControlMap().GetControl(control))
            .UpdateKeyState(down);
    }
    static void SetFloat(EGameInputControl control, float value)
    {
        dynamic_cast<CInputControl_Float&>(*CGameInput::InputManager.GetControlMap().GetControl(control)).Value = value;
    }
};
