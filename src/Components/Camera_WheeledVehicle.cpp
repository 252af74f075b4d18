/*
 * Places and turns the car camera in SpecialUpdate: it picks a mode from the player's setting,
 * moves a lagging yaw toward the car's, sets the position from that, and then eases pitch, roll
 * and zoom toward their goals. Update is only a gate in front of it for the time something else
 * drives the camera. The settings are raw pointers into the current game's property tree, so they
 * are bound at construction and again when the game changes. Modes come from XML; without them
 * OwnerOffset and the chase rules apply.
 */
#include "Components/Camera_WheeledVehicle.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Quaternion.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(CCamera_WheeledVehicle, &Class_CCamera_FirstPerson)

namespace
{
const char* const ControlModePath = "settings.controls.controlmode";
const char* const CameraModePath = "settings.controls.cameramode";
// The control mode in which the player steers by tilting the device.
const int TiltControlMode = 1;
// A chase view looks down by 15 degrees.
const float ChasePitch = 0.2617994f;
const float HalfPi = 1.5707963f;

// Moves value toward goal by at most step.
float MoveToward(float value, float goal, float step)
{
    // The clamp makes a short last step land exactly on the goal: 0.25 toward 0.2 by 0.1 gives
    // 0.2, not 0.15.
    if (value < goal)
        return std::min(value + step, goal);
    return std::max(value - step, goal);
}

float DeviceRoll()
{
    // A missing control, one of another kind or a NaN or infinite reading counts as no tilt, so it
    // cannot spread into the camera's rotation.
    const auto* control = dynamic_cast<const CInputControl_Float*>(
        CGameInput::InputManager.GetControlMap().GetControl(EGameInputControl_Controller_Orientation_Roll));
    return control && std::isfinite(control->Value) ? control->Value : 0.0f;
}
} // namespace

CCamera_WheeledVehicle::CCamera_WheeledVehicle(const CIndexedString& name) : CCamera_FirstPerson(name)
{
    BindSettings();
}

void CCamera_WheeledVehicle::BindSettings()
{
    CGameFramework* game = CGameFramework::Game.Get();
    SettingsGame = game;
    // Cleared before the early return, so that without a game no pointer into an earlier game's
    // tree remains.
    ControlMode = nullptr;
    CameraMode = nullptr;
    if (!game)
        return;
    CPropertyTree& tree = game->GetGameProperties();
    ControlMode = tree.GetProperty<CProperty_Int>(CString(ControlModePath), false);
    CameraMode = tree.GetProperty<CProperty_Int>(CString(CameraModePath), false);
    if (CameraMode)
        return;
    // The setting exists but holds another type. It is reported and left untouched, and CameraMode
    // stays null, which SpecialUpdate reads as mode 0.
    if (tree.GetProperty(CString(CameraModePath), PropertyType_Null))
    {
        CLogOutput::Printf("WARNING: the setting %s is not a number; the car camera uses its first mode\n",
                           CameraModePath);
        return;
    }
    CProperty* made = tree.SetProperty(CString(CameraModePath), CProperty_Int(0));
    // The type is checked first because the static_cast itself would accept a property of any
    // type.
    CameraMode = made && made->GetType() == CProperty_Int::StaticType ? static_cast<CProperty_Int*>(made) : nullptr;
}

void CCamera_WheeledVehicle::ReadFromXML(const CXmlElement& element)
{
    CCamera_FirstPerson::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("CamMode"))
            continue;
        const int index = child->getIntAttribute("index", 0);
        if (index < 0 || index > MaxModeIndex)
        {
            CLogOutput::Printf("WARNING: camera %s: CamMode index %d is outside 0..%d and is ignored\n",
                               GetName().GetString().c_str(), index, MaxModeIndex);
            continue;
        }
        // The last element sets the number of modes: modes are listed in ascending index order.
        Modes.resize(static_cast<size_t>(index) + 1);
        // Taken after the resize, which may move the entries. Indexes 0 and then 2 give three
        // modes, with mode 1 left at its defaults; an index 0 after a 2 would cut the list back to
        // one.
        CCameraMode& mode = Modes[static_cast<size_t>(index)];
        mode.Offset = C3DVector(child->getFloatAttribute("x", 0.0f), child->getFloatAttribute("y", 0.0f),
                                child->getFloatAttribute("z", 0.0f));
        mode.External = child->getBoolAttribute("external", mode.External);
    }
}

void CCamera_WheeledVehicle::WriteToXML(CXmlElement& element, bool full) const
{
    CCamera_FirstPerson::WriteToXML(element, full);
    // Ascending order matters here: ReadFromXML sizes the list by the last index it meets.
    for (size_t i = 0; i < Modes.size(); ++i)
    {
        auto* mode = new CXmlElement(CString("CamMode"));
        mode->setAttribute(CString("x"), Modes[i].Offset.X);
        mode->setAttribute(CString("y"), Modes[i].Offset.Y);
        mode->setAttribute(CString("z"), Modes[i].Offset.Z);
        mode->setAttribute(CString("index"), static_cast<int>(i));
        mode->setAttribute(CString("external"), Modes[i].External);
        element.addChildElement(mode);
    }
}

void CCamera_WheeledVehicle::Update(float dt)
{
    if (!ExternallyDriven)
        SpecialUpdate(dt);
}

const CCamera_WheeledVehicle::CCameraMode* CCamera_WheeledVehicle::GetCameraMode() const
{
    return CurrentMode >= 0 && static_cast<size_t>(CurrentMode) < Modes.size() ? &Modes[CurrentMode] : nullptr;
}

void CCamera_WheeledVehicle::OnFocusChanged()
{
    // Starting at the new object's yaw keeps a chase view from swinging round from the old one's.
    if (CWorldObjectBase* focus = GetFocusObject())
        FollowRotation = focus->GetRotation().ToEuler();
}

void CCamera_WheeledVehicle::SpecialUpdate(float dt)
{
    // Must come before the settings are read below, since they belong to the tree of the game they
    // were bound to.
    if (SettingsGame.Get() != CGameFramework::Game.Get())
        BindSettings();

    C3DVector offset = OwnerOffset;
    bool external = true;
    if (!Modes.empty())
    {
        // A setting past the list (a car with fewer modes than the last one) falls back to the first mode.
        const int wanted = CameraMode ? CameraMode->GetValue() : 0;
        CurrentMode = wanted >= 0 && static_cast<size_t>(wanted) < Modes.size() ? wanted : 0;
        offset = Modes[static_cast<size_t>(CurrentMode)].Offset;
        external = Modes[static_cast<size_t>(CurrentMode)].External;
    }

    // Pitch and roll continue from the camera's present rotation, so a change of mode or goal is
    // eased in.
    CEulerRotation e = GetRotation().ToEuler();
    float yawGoal = 0.0f, pitchGoal = 0.0f, rollGoal = 0.0f;

    if (CWorldObjectBase* focus = GetFocusObject())
    {
        // Share of the yaw gap closed per second of dt: at dt 0.02 a chase view closes 15 percent
        // and an inside view 7 percent.
        const float rate = external ? 7.5f : 3.5f;
        const float bounceShare = external ? 0.0f : 0.75f;
        const CEulerRotation t = focus->GetRotation().ToEuler();
        FollowRotation.Pitch = t.Pitch;
        FollowRotation.Roll = t.Roll;
        // A long frame closes the gap, never overshoots it.
        const float share = std::min(rate * std::max(dt, 0.0f), 1.0f);
        // The inner wrap takes the shorter way round: from yaw 3.0 to -3.0 the gap is about +0.28,
        // not -6. The outer one keeps the sum in range after it crosses the seam.
        FollowRotation.Yaw = CEulerRotation::WrapAngle(
            FollowRotation.Yaw + share * CEulerRotation::WrapAngle(t.Yaw - FollowRotation.Yaw));

        auto* vehicle = static_cast<CObjectComponent_WheeledVehiclePhysics*>(
            focus->GetObjectComponent(Class_CObjectComponent_WheeledVehiclePhysics));
        // An inside view rides along with three quarters of the car's bounce, while a chase view
        // stays level.
        const float bounce = vehicle ? bounceShare * vehicle->GetBounceOffset() : 0.0f;
        const C3DVector r =
            CQuaternion(FollowRotation).RotateVector(C3DVector(offset.X, offset.Y, offset.Z + bounce));
        SetPosition(focus->GetPosition() + r);

        if (vehicle)
        {
            yawGoal = t.Yaw;
            const CEulerRotation chassis = vehicle->GetChassisRotation().ToEuler();
            pitchGoal = chassis.Pitch;
            rollGoal = chassis.Roll;
            const C3DVector forward = focus->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
            const C3DVector& velocity = vehicle->GetCurrentVelocity();
            // Signed speed along the car's nose. The zoom goal reaches its floor at 1300 in a
            // chase view and at 1200 in an inside one; reversing takes it above 1, so 260
            // backwards gives 1.1 in a chase view.
            const float forwardSpeed = forward.X * velocity.X + forward.Y * velocity.Y + forward.Z * velocity.Z;
            // Faster forward, wider view; a chase view widens further than an inside one.
            const float zoomGoal = external ? std::max(0.5f, 1.0f + forwardSpeed / -2600.0f)
                                            : std::max(0.6f, 1.0f + forwardSpeed / -3000.0f);
            // An infinite goal would stay in the zoom for good, as each step starts from the last
            // zoom. The 0.3 share is per call and does not scale with dt.
            if (std::isfinite(zoomGoal))
                SetZoom(GetZoom() + (zoomGoal - GetZoom()) * 0.3f);
        }
    }

    if (ApplyDeviceRoll && ControlMode && ControlMode->GetValue() == TiltControlMode)
    {
        const float tilt = DeviceRoll();
        // A chase view leans by the tilt alone; an inside view takes the tilt off the chassis
        // roll.
        rollGoal = external ? -tilt : rollGoal - tilt;
    }

    // Pitch and roll turn by at most a quarter turn per second, and a negative dt counts as 0.
    const float step = HalfPi * std::max(dt, 0.0f);
    e.Roll = MoveToward(e.Roll, rollGoal, step);
    e.Pitch = MoveToward(e.Pitch, external ? ChasePitch : pitchGoal, step);
    // Yaw is set outright, without the step limit: a chase view's lag is already in
    // FollowRotation, and an inside view is locked to the car.
    e.Yaw = external ? FollowRotation.Yaw : yawGoal;
    SetRotation(CQuaternion(e));
    // The qualified call goes straight to the standard camera's update, past any in
    // CCamera_FirstPerson, once position, zoom and rotation are set.
    CStandardCamera::Update(dt);
}
