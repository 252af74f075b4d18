/*
 * Turns held keys, pad buttons and the stick into fighter movement and fire, polled on each update
 * instead of driven by events. The parent's update runs first; after it, a missing player view
 * ends the step with neither movement nor shot. The movement sources share one pair of axis
 * values, and the view found at the start is passed on to the shot.
 */
#include "framework/components/ObjectComponent_SpaceGameInput.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

#include <cmath>

namespace
{
const char* const SourceFile = "library/src/framework/components/ObjectComponent_SpaceGameInput";
// Per update, not per second: the fighter's step does not follow the frame time.
const float Step = 100.0f;
} // namespace

void CObjectComponent_SpaceGameInput::Update(float dt)
{
    CObjectComponent_PlayerInput::Update(dt);
    CPlayerView found;
    if (!FindPlayerView(SourceFile, found, true))
        return;

    // Opposite directions cancel, so W and S together give 1 - 1 = 0, while a key and the pad held
    // the same way still count once.
    float v = IsControlHeld(EGameInputControl_Key_W) || IsControlHeld(EGameInputControl_Controller_DPad_Up) ? 1.0f : 0.0f;
    if (IsControlHeld(EGameInputControl_Key_S) || IsControlHeld(EGameInputControl_Controller_DPad_Down))
        v -= 1.0f;
    float h = IsControlHeld(EGameInputControl_Key_A) || IsControlHeld(EGameInputControl_Controller_DPad_Left) ? -1.0f : 0.0f;
    if (IsControlHeld(EGameInputControl_Key_D) || IsControlHeld(EGameInputControl_Controller_DPad_Right))
        h += 1.0f;
    if (IsControlHeld(EGameInputControl_Controller_Connected))
    {
        const float x = GetControlValue(EGameInputControl_Controller_Analog_XAxis);
        const float y = GetControlValue(EGameInputControl_Controller_Analog_YAxis);
        // A stick at x = 0.04, y = 0.05 sums to 0.09 and leaves the key values alone; beyond 0.1
        // it replaces them instead of adding to them.
        if (std::fabs(x) + std::fabs(y) > 0.1f)
        {
            h = -x;
            v = y;
        }
    }
    CWorldObjectBase* owner = GetOwner();
    if (CObjectComponentBase* fighter =
            owner ? owner->GetObjectComponentByName(CIndexedString("SpaceFighterSkeletalMesh", CIndexedString::NoNumber))
                  : nullptr)
        fighter->SetPosition(fighter->GetPosition() + C3DVector(Step * h, 0.0f, Step * v));

    if (IsControlHeld(EGameInputControl_Key_Mouse1_Left) || IsControlHeld(EGameInputControl_Controller_Button_B))
    {
        CGameFramework* game = CGameFramework::Game.Get();
        FireAtCursor(found, game ? game->GetCursorPos(0) : C2DVector());
    }
}

bool CObjectComponent_SpaceGameInput::OnInputEvent(const CInputEvent&)
{
    return false;
}
