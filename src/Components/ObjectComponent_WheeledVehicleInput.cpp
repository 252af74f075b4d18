/*
 * Turns held controls into throttle and steering for the owner's wheeled vehicle, and key presses
 * into one-off commands. Update polls the controls each step, while OnInputEvent passes presses to
 * RunCommand and then to the base class. Settings are bound to the current game's property tree
 * and bound again when the game changes. Autopilot and the debug camera both work by making Update
 * return early. The statistics switch, the debug camera and the manufacturer source are shared by
 * all instances.
 */
#include "Components/ObjectComponent_WheeledVehicleInput.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Platform/Platform_Blackberry/Platform.h"
#include "framework/UI/UIManager.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/camera/ObjectComponent_DebugCameraInput.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameplayUserAction_PauseGame.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputEvent.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Quaternion.h"
#include "framework/network/GameComponent_Network.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_WheeledVehicleInput, &Class_CObjectComponent_PlayerInput,
                              return new CObjectComponent_WheeledVehicleInput();)

namespace
{
const char* const ControlModePath = "settings.controls.controlmode";
const char* const SteeringSensitivityPath = "settings.controls.steeringsensitivity";
const char* const AutoGasPath = "settings.controls.autogas";
// Used twice: as the value of a newly made setting, and in Update when the setting could not be
// bound.
const int DefaultControlMode = 1;
const float DefaultSteeringSensitivity = 1.8f;

const EGameInputControl GasControls[] = {EGameInputControl_Key_W, EGameInputControl_Controller_Button_A,
                                         EGameInputControl_TouchScreen_Button_A, EGameInputControl_Controller_DPad_Up,
                                         EGameInputControl_Controller_DPad_Center};
const EGameInputControl BrakeControls[] = {EGameInputControl_Key_S, EGameInputControl_Controller_Button_B,
                                           EGameInputControl_TouchScreen_Button_B};

CString PlatformManufacturer()
{
    return CPlatform::GetDeviceManufacturer();
}
// Replaceable through SetManufacturerSource; BindSettings calls it only when the auto-gas setting
// does not exist yet.
CObjectComponent_WheeledVehicleInput::ManufacturerFunction Manufacturer = PlatformManufacturer;

// The statistics switch of T: the first press turns it off, which the display already is.
bool StatisticsSwitch = true;
// The free-flying camera of Y, made once; it does not outlive its world.
CWeakPointer<CWorldObjectBase> DebugCamera;
// Blocks the car's own movement once the debug camera flies.
char DebugCameraBlock;

// The setting at the path, made with the value when missing; null, with a warning, when it is of another kind.
template <class T, class V>
T* BindSetting(CPropertyTree& tree, const char* path, V value)
{
    if (T* held = tree.GetProperty<T>(CString(path), false))
        return held;
    // A value of another kind is left as it stands, not overwritten; the null result sends Update
    // to its default.
    if (tree.GetProperty(CString(path), PropertyType_Null))
    {
        CLogOutput::Printf("WARNING: the setting %s is not of its kind; the car's input uses its default\n", path);
        return nullptr;
    }
    CProperty* made = tree.SetProperty(CString(path), T(value));
    // The type is checked before the static cast, so a property of another kind ends as null and
    // not as a wrongly typed pointer.
    return made && made->GetType() == T::StaticType ? static_cast<T*>(made) : nullptr;
}

} // namespace

CObjectComponent_WheeledVehicleInput::CObjectComponent_WheeledVehicleInput()
    : CObjectComponent_WheeledVehicleInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName())
{
}

CObjectComponent_WheeledVehicleInput::CObjectComponent_WheeledVehicleInput(const CIndexedString& name)
    : CObjectComponent_PlayerInput(name)
{
    BindSettings();
}

CObjectComponent_WheeledVehicleInput::~CObjectComponent_WheeledVehicleInput() = default;

CObjectComponent_WheeledVehicleInput::ManufacturerFunction
CObjectComponent_WheeledVehicleInput::SetManufacturerSource(ManufacturerFunction source)
{
    ManufacturerFunction old = Manufacturer;
    // Null brings the platform's own function back. The former source is returned so that a caller
    // can restore it.
    Manufacturer = source ? source : PlatformManufacturer;
    return old;
}

void CObjectComponent_WheeledVehicleInput::BindSettings()
{
    CGameFramework* game = CGameFramework::Game.Get();
    // Noted even when there is no game, since Update compares against it to see when to bind
    // again. The three settings are cleared before the early return so that none from a former
    // game stays in use.
    SettingsGame = game;
    ControlMode = nullptr;
    SteeringSensitivity = nullptr;
    AutoGas = nullptr;
    if (!game)
        return;
    CPropertyTree& tree = game->GetGameProperties();
    ControlMode = BindSetting<CProperty_Int>(tree, ControlModePath, DefaultControlMode);
    SteeringSensitivity =
        BindSetting<CProperty_Float>(tree, SteeringSensitivityPath, DefaultSteeringSensitivity);
    // Only a new setting asks the device: a player's own choice stands.
    if (tree.GetProperty(CString(AutoGasPath), PropertyType_Null))
    {
        // The property exists, so false is not stored here: the call returns the held setting, or
        // null if it is of another kind.
        AutoGas = BindSetting<CProperty_Bool>(tree, AutoGasPath, false);
        return;
    }
    // Lower-casing makes the match ignore case, so "Motorola" and "MOTOROLA" both count.
    const bool motorola = Manufacturer().to_lower() == "motorola";
    if (motorola)
        CLogOutput::Printf("Motorola device - defaulting to autogas\n");
    AutoGas = BindSetting<CProperty_Bool>(tree, AutoGasPath, motorola);
}

CObjectComponent_WheeledVehiclePhysics* CObjectComponent_WheeledVehicleInput::GetVehicle() const
{
    CWorldObjectBase* owner = GetOwner();
    return owner ? dynamic_cast<CObjectComponent_WheeledVehiclePhysics*>(
                       owner->GetObjectComponent(Class_CObjectComponent_WheeledVehiclePhysics))
                 : nullptr;
}

// The car's controls are read here; the player input's own per-frame work (held-key bindings, action buttons) is not
// part of a car's step.
void CObjectComponent_WheeledVehicleInput::Update(float dt)
{
    // Leaves without writing to the vehicle, so steering and throttle set elsewhere are not
    // overwritten while the autopilot is on.
    if (!GetAllowMovement() || Autopilot)
        return;
    CObjectComponent_WheeledVehiclePhysics* vehicle = GetVehicle();
    if (!vehicle)
        return;
    if (SettingsGame.Get() != CGameFramework::Game.Get())
        BindSettings();

    bool gas = false;
    for (EGameInputControl control : GasControls)
        gas = gas || IsControlHeld(control);
    // BrakeTime is still the value from the previous update here. Until it reaches
    // AutoGasBrakeTime the automatic gas stays on, so a short tap of the brake does not reverse
    // the throttle; a longer hold does, unless a gas control is held too.
    if (AutoGas && BrakeTime < AutoGasBrakeTime && AutoGasAllowed && AutoGas->GetValue())
        gas = true;

    bool brake = false;
    for (EGameInputControl control : BrakeControls)
        brake = brake || IsControlHeld(control);
    if (brake)
    {
        if (dt > 0.0f)
            BrakeTime += dt;
    }
    else
        BrakeTime = 0.0f;
    // Follows the brake control and not the throttle, so a brake held together with gas still
    // turns drift steering on.
    vehicle->SetDriftSteering(brake);
    // Gas wins when both are held: the throttle is then 1, and -1 needs the brake alone.
    const float throttle = gas ? 1.0f : brake ? -1.0f : 0.0f;

    // Each source overrides the one before.
    float steer = 0.0f;
    // Positive steers left and negative right. With both directions held, the right one wins
    // because it is tested later.
    if (IsControlHeld(EGameInputControl_Key_A) || IsControlHeld(EGameInputControl_Controller_DPad_Left))
        steer = 1.0f;
    if (IsControlHeld(EGameInputControl_Key_D) || IsControlHeld(EGameInputControl_Controller_DPad_Right))
        steer = -1.0f;
    const int mode = ControlMode ? ControlMode->GetValue() : DefaultControlMode;
    const float analog = GetControlValue(EGameInputControl_Controller_Analog_XAxis);
    // Small readings count as no input, so a stick at rest does not cancel the keys. An analog
    // stick in use also keeps the thumbstick from being read, but not the tilt of mode 1 below.
    if (std::fabs(analog) > 0.05f)
        steer = analog;
    else if (mode == 2 || mode == 3)
    {
        const float thumbstick = GetControlValue(EGameInputControl_TouchScreen_Thumbstick1_XAxis);
        if (std::fabs(thumbstick) > 0.025f)
            steer = thumbstick;
    }
    if (mode == 1)
    {
        const float tilt = GetControlValue(EGameInputControl_Controller_Orientation_Roll);
        // A quarter turn is full steering: a roll of PI / 4 gives 0.5, and anything past PI / 2 is
        // clamped to 1.
        if (std::fabs(tilt) > 0.005f)
            steer = std::min(1.0f, std::max(-1.0f, tilt / (PI / 2.0f)));
    }

    float sensitivity = SteeringSensitivity ? SteeringSensitivity->GetValue() : DefaultSteeringSensitivity;
    // A stored value that is infinite or not a number would otherwise pass through the target into
    // the vehicle's steering.
    if (!std::isfinite(sensitivity))
        sensitivity = DefaultSteeringSensitivity;
    const float target = SteeringScale * sensitivity * steer;
    // A zero or negative dt gives no step, which leaves a finite steering value where it is.
    const float step = dt > 0.0f ? SteeringRate * dt : 0.0f;
    // Starts from the vehicle's own value and not from a copy kept here, so control picks up
    // wherever the steering was last left.
    float steering = vehicle->GetSteering();
    if (!std::isfinite(steering))
        steering = 0.0f;
    // Moves toward the target by at most one step and stops on it: from 0.45 with a step of 0.1
    // and a target of 0.5, the result is 0.5 and not 0.55.
    steering = steering < target ? std::min(steering + step, target) : std::max(steering - step, target);
    vehicle->SetSteering(steering);
    vehicle->SetThrottle(throttle);
}

bool CObjectComponent_WheeledVehicleInput::OnInputEvent(const CInputEvent& event)
{
    CGameFramework* game = CGameFramework::Game.Get();
    // While paused, a press neither runs a command nor reaches the base class.
    if (game && game->IsPaused())
        return false;
    // RunCommand returns false only when this component has ended, so the event is reported as
    // handled without touching a member again. Otherwise the base class gets the event too, even
    // if a command ran.
    if (event.Control && event.Control->GetKeyPressed() && !RunCommand(event.Value))
        return true;
    return CObjectComponent_PlayerInput::OnInputEvent(event);
}

bool CObjectComponent_WheeledVehicleInput::RunCommand(EGameInputControl control)
{
    // A screen's or a camera's activation runs scripts, which may take the car away.
    CWeakPointer<CObjectComponent_WheeledVehicleInput> self(this);
    switch (control)
    {
    case EGameInputControl_Key_F:
    case EGameInputControl_Controller_Button_C:
        // The negative factor pushes the car backwards along its own forward direction. GetVehicle
        // finds the vehicle through the owner, so a vehicle here means there is an owner.
        if (CObjectComponent_WheeledVehiclePhysics* vehicle = GetVehicle())
            vehicle->ApplyInstanateousForce(GetOwner()->GetRotation().ForwardVector() * -KickSpeed);
        break;
    case EGameInputControl_Key_I:
        ToggleAutopilot();
        break;
    case EGameInputControl_Key_P:
    case EGameInputControl_Controller_Button_Z:
    case EGameInputControl_Controller_Button_Start:
    case EGameInputControl_Controller_Button_Back:
        ShowPauseScreen();
        break;
    case EGameInputControl_Key_T:
        StatisticsSwitch = !StatisticsSwitch;
        if (CGameFramework* game = CGameFramework::Game.Get())
            game->ShowFrameStats = StatisticsSwitch;
        break;
    case EGameInputControl_Key_Y:
        SwitchToDebugCamera();
        break;
    case EGameInputControl_Key_F1:
        if (CGameFramework* game = CGameFramework::Game.Get())
            game->EnableScreenCapture(!game->CaptureEnabled);
        break;
    default:
        break;
    }
    // Read from the local weak pointer and not from a member, because the component may be gone by
    // now.
    return self.Get() != nullptr;
}

void CObjectComponent_WheeledVehicleInput::ShowPauseScreen()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    // A second press while the pause screen is up must not open another one.
    if (!ui || ui->IsScreenActive(CGameplayUserAction_PauseGame::PauseScreenTag))
        return;
    CGameplayUserAction_PauseGame::ShowPauseScreen(CIndexedString("in", CIndexedString::NoNumber));
}

void CObjectComponent_WheeledVehicleInput::ToggleAutopilot()
{
    // Flips even when the owner has no brain; Update then stops driving all the same until the
    // next toggle.
    Autopilot = !Autopilot;
    CWorldObjectBase* owner = GetOwner();
    if (auto* brain = owner ? dynamic_cast<CObjectComponent_AIBrain*>(
                                  owner->GetObjectComponent(Class_CObjectComponent_AIBrain))
                            : nullptr)
        brain->ControlsMovement = Autopilot;
    // On a client the car is driven on the host, whose race hands it to the brain there on this player's word.
    CGameComponent_Network* network = IsNetworkClient() ? CGameFramework::StaticGetNetworkSystem() : nullptr;
    if (network)
    {
        // Built on the first toggle made as a client and reused afterwards.
        static const CIndexedString variable(CString(CGameComponent_CheckPointRace::AutopilotVariable),
                                             CIndexedString::NoNumber);
        network->SetNetworkClientVariable(variable, Autopilot);
        if (CObjectComponent_WheeledVehiclePhysics* vehicle = GetVehicle())
            vehicle->SetSendsControls(!Autopilot);
    }
}

void CObjectComponent_WheeledVehicleInput::SwitchToDebugCamera()
{
    // While the camera lives, further presses do nothing; once it has gone, the next press makes a
    // new one.
    if (DebugCamera.Get())
        return;
    CWorldObjectBase* owner = GetOwner();
    CGameFramework* game = CGameFramework::Game.Get();
    CWorld* world = owner ? owner->GetWorld() : nullptr;
    if (!world || !game)
        return;
    CGameComponent_ViewManager* views = game->ViewManager.Get();
    // Done before the new camera is added, so it does not switch that one off as well.
    if (views)
        views->DeactivateAllCameras();
    auto* camera = new CPlayerCamera(Class_CPlayerCamera.GetUniqueObjectName());
    // Held weakly before the camera enters the world, so that its loss during activation can be
    // noticed.
    DebugCamera = camera;
    camera->AddObjectComponent(*new CObjectComponent_DebugCameraInput(Class_CObjectComponent_DebugCameraInput
                                                                          .GetUniqueObjectName()),
                               true);
    // Placed before it enters the world, so its activation already finds it at the car's position
    // and rotation.
    camera->SetPositionAndRotation(owner->GetPosition(), owner->GetRotation());
    CWeakPointer<CObjectComponent_WheeledVehicleInput> self(this);
    world->AddObject(*camera, true);
    // The raw pointer may be stale after AddObject; the weak one is asked first.
    CObjectComponent_Camera* lens = DebugCamera.Get() ? camera->GetCameraComponent() : nullptr;
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    const CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    // The camera gets a view only with a lens, a view manager and player 0 all present. Without
    // them it still stays in the world and the car is still blocked.
    if (lens && views && player)
    {
        views->AddCamera(*lens, player, 1.0f);
        views->SetCameraWeight(*lens, player, 1.0f, 0.0f);
    }
    // Activation may have ended this component, so it is checked before the call. Only the address
    // of DebugCameraBlock matters, as the key of this block; the character itself is not read.
    if (self.Get())
        SetAllowMovement(false, &DebugCameraBlock);
}
