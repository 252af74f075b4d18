#pragma once
// The player's hands on a car: every frame it reads the keys, the controller's buttons and stick, the on-screen
// buttons and thumbstick and the device's tilt, and drives the owner's wheeled vehicle with a throttle and a smoothed
// steering value, after the player's settings (control mode, steering sensitivity, auto-gas). Pressed keys pause the
// game, kick the car backwards, hand the driving to the owner's AI brain and work a few debug switches.

#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

class CGameFramework;
class CObjectComponent_WheeledVehiclePhysics;
class CProperty_Bool;
class CProperty_Float;
class CProperty_Int;

class CObjectComponent_WheeledVehicleInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    // Named from the player input's counter, as the factory makes it.
    CObjectComponent_WheeledVehicleInput();
    // Binds the three settings in the game's property tree, making each with its default when it is missing.
    explicit CObjectComponent_WheeledVehicleInput(const CIndexedString& name);
    ~CObjectComponent_WheeledVehicleInput() override;

    // The driving step; nothing while movement is blocked, on autopilot or without a vehicle on the owner.
    void Update(float dt) override;
    // Ignored (false) while the game is paused; otherwise a press runs its command, then the player input's bindings.
    bool OnInputEvent(const CInputEvent& event) override;

    bool IsAutopilot() const { return Autopilot; }
    float GetBrakeTime() const { return BrakeTime; }
    // The racer stops the auto-gas at the finish.
    void SetAutoGasAllowed(bool allowed) { AutoGasAllowed = allowed; }
    bool IsAutoGasAllowed() const { return AutoGasAllowed; }

    // The device's maker, as the auto-gas default reads it; the platform's by default. A null source restores that.
    typedef CString (*ManufacturerFunction)();
    static ManufacturerFunction SetManufacturerSource(ManufacturerFunction source);

    // Steering input s becomes a target of SteeringScale × sensitivity × s, reached at SteeringRate per second.
    static constexpr float SteeringScale = 0.333f;
    static constexpr float SteeringRate = 20.0f;
    // A brake held this long stops the auto-gas; shorter, it only sets the drift steering.
    static constexpr float AutoGasBrakeTime = 0.1f;
    // The backward kick of F.
    static constexpr float KickSpeed = 300.0f;

private:
    // The three settings of the current game; bound again when the game the pointers came from is gone.
    void BindSettings();
    CObjectComponent_WheeledVehiclePhysics* GetVehicle() const;
    // The commands of the pressed keys; false when the command let go of this component.
    bool RunCommand(EGameInputControl control);
    void ShowPauseScreen();
    void ToggleAutopilot();
    void SwitchToDebugCamera();

    // Point into the game's property tree, which keeps them for its life; null for a setting held as another kind.
    CProperty_Int* ControlMode = nullptr;
    CProperty_Bool* AutoGas = nullptr;
    CProperty_Float* SteeringSensitivity = nullptr;
    bool Autopilot = false;
    float BrakeTime = 0.0f;
    bool AutoGasAllowed = true;
    // The game whose tree the settings point into.
    CWeakPointer<CGameFramework> SettingsGame;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_WheeledVehicleInput)
