/*
 * Steers by one pointer: its drag turns the heading and, while it is held, its place on the screen
 * adds edge turning and sets a speed. OnInputEvent latches PointerDown, and the next Update
 * combines that latch with the polled control, the cursor position and the turn carried from the
 * frame before. Update then turns the body and sets its velocity, in that order. Nothing of this
 * happens in a frame without a player view.
 */
#include "framework/components/ObjectComponent_FirstPersonPointerInput.h"

#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/game/GameFramework.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputEvent.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

namespace
{
// Both first-person controllers report under one source.
const char* const SourceFile = "library/src/framework/components/ObjectComponent_FirstPersonInput";
const float MoveSpeed = 200.0f;
// Negative, so a drag to the right turns the same way as the right edge zone, which subtracts from
// turn.
const float DragTurnScale = -5.0f;
const float DragThreshold = 0.01f;
const float TurnDecay = 0.6f;
const float Pi = 3.14159265358979f;
} // namespace

void CObjectComponent_FirstPersonPointerInput::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_PlayerInput::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("ScreenLayout"))
            continue;
        MaxForwardY = child->getFloatAttribute("MaxForwardY", MaxForwardY);
        ZeroForwardY = child->getFloatAttribute("ZeroForwardY", ZeroForwardY);
        TurnRangeWidth = child->getFloatAttribute("TurnRangeWidth", TurnRangeWidth);
        MoveForwardWhileTurning = child->getBoolAttribute("MoveForwardWhileTurning", MoveForwardWhileTurning);
        MinTurnSpeed = child->getFloatAttribute("MinTurnSpeed", MinTurnSpeed);
        MaxTurnSpeed = child->getFloatAttribute("MaxTurnSpeed", MaxTurnSpeed);
        MinForwardScale = child->getFloatAttribute("MinForwardScale", MinForwardScale);
    }
}

void CObjectComponent_FirstPersonPointerInput::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_PlayerInput::WriteToXML(element, full);
    CXmlElement* layout = new CXmlElement(CString("ScreenLayout"));
    layout->setAttribute(CString("MaxForwardY"), MaxForwardY);
    layout->setAttribute(CString("ZeroForwardY"), ZeroForwardY);
    layout->setAttribute(CString("TurnRangeWidth"), TurnRangeWidth);
    layout->setAttribute(CString("MoveForwardWhileTurning"), MoveForwardWhileTurning);
    layout->setAttribute(CString("MinTurnSpeed"), MinTurnSpeed);
    layout->setAttribute(CString("MaxTurnSpeed"), MaxTurnSpeed);
    layout->setAttribute(CString("MinForwardScale"), MinForwardScale);
    element.addChildElement(layout);
}

void CObjectComponent_FirstPersonPointerInput::Update(float dt)
{
    CObjectComponent_PlayerInput::Update(dt);
    CPlayerView found;
    if (!FindPlayerView(SourceFile, found))
        return;
    CGameFramework* game = CGameFramework::Game.Get();
    const C2DVector c = game ? game->GetCursorPos(0) : C2DVector();

    if (CObjectComponent_Physics* physics = GetOwnerPhysics())
    {
        const float vz = physics->GetCurrentVelocity().Z;
        const C2DVector drag = game && game->Cursor ? game->Cursor->GetCursorAverageMovement(0) : C2DVector();
        const float d = DragTurnScale * drag.X;
        // A drag of at least DragThreshold sets the turn outright; otherwise the last one runs
        // down towards zero by TurnDecay per second, and the clamp stops it from crossing. A
        // carried 0.3 with dt 0.1 becomes 0.24; a carried 0.05 becomes 0.
        float turn;
        if (std::fabs(d) >= DragThreshold)
            turn = d;
        else if (CarriedTurn > 0.0f)
            turn = std::max(0.0f, CarriedTurn - TurnDecay * dt);
        else
            turn = std::min(0.0f, CarriedTurn + TurnDecay * dt);
        // Stored before the edge zones add theirs, so edge turning ends with the hold and does not
        // coast.
        CarriedTurn = turn;

        C3DVector move;
        float speed = 0.0f;
        float share = 0.0f;
        // Both are needed: the latch shows that the press reached this component, and the polled
        // control ends the walk even if the release did not.
        if (PointerDown && IsControlHeld(EGameInputControl_Key_Mouse1_Left))
        {
            const float w = TurnRangeWidth;
            bool edge = false;
            if (c.X < w)
            {
                // Grows from MinTurnSpeed at the zone's inner border to MaxTurnSpeed at the screen
                // edge, and the same share is taken off the walking speed below. With the default
                // layout, X 0.1 gives 0.3 / 0.4 = 0.75, leaving a quarter of the speed.
                share = MinTurnSpeed + (MaxTurnSpeed - MinTurnSpeed) * (w - c.X) / w;
                turn += share * Pi * dt;
                edge = true;
            }
            else if (c.X > 1.0f - w)
            {
                share = MinTurnSpeed + (MaxTurnSpeed - MinTurnSpeed) * (c.X - (1.0f - w)) / w;
                turn -= share * Pi * dt;
                edge = true;
            }
            if (!edge || MoveForwardWhileTurning)
            {
                const float z = ZeroForwardY;
                if (c.Y < z)
                {
                    // Reaches 1 at MaxForwardY and is capped there for points above it. With the
                    // default layout, Y 0.35 gives 0.35 / 0.7 = 0.5, so 100 of MoveSpeed's 200
                    // outside the edge zones.
                    const float k = std::min(1.0f, MinForwardScale + (1.0f - MinForwardScale) * (z - c.Y) / (z - MaxForwardY));
                    move.X = 1.0f;
                    speed = (1.0f - share) * k * MoveSpeed;
                }
                else
                {
                    move.X = -1.0f;
                    // A layout with the line at the very top has no room below it to scale by: no backward speed.
                    speed = z > 0.0f ? (1.0f - share) * ((c.Y - z) / z) * MoveSpeed : 0.0f;
                }
                if (!std::isfinite(speed))
                    speed = 0.0f;
            }
        }
        TurnHeadingLevel(*physics, turn);
        const C3DVector velocity = found.Camera->GetRotation().RotateVector(move) * speed;
        // The camera's vertical part is cut off without rescaling, so a view pitched 60 degrees
        // walks at half speed. The old Z had to be read before this call, which overwrites it.
        physics->SetVelocity(C3DVector(velocity.X, velocity.Y, vz < 0.0f ? vz : 0.0f));
    }

    if (IsControlHeld(EGameInputControl_Controller_Button_B))
        FireAtCursor(found, c);
}

bool CObjectComponent_FirstPersonPointerInput::OnInputEvent(const CInputEvent& event)
{
    if (event.Control && event.Value == EGameInputControl_Key_Mouse1_Left)
    {
        if (event.Control->GetKeyPressed())
        {
            PointerDown = true;
            return true;
        }
        if (event.Control->GetKeyReleased())
        {
            PointerDown = false;
            return true;
        }
    }
    return CObjectComponent_PlayerInput::OnInputEvent(event);
}
