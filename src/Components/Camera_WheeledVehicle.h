#pragma once
// The player camera that follows a car. It offers a list of camera modes (chase views outside the car, views from
// inside it) and takes the current one from the player's "settings.controls.cameramode". A chase view orbits the car
// with a rotation that lags the car's yaw; an inside view copies the chassis pitch and roll. It leans against the
// device tilt when the player steers by tilting and widens the view with speed by lowering the zoom. The race camera
// controller may drive it instead of its own update.

#include "framework/camera/Camera_FirstPerson.h"
#include "framework/core/SharedObject.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Vector.h"

#include <vector>

class CGameFramework;
class CProperty_Int;

class CCamera_WheeledVehicle : public CCamera_FirstPerson
{
public:
    DECLARE_OBJECT_CLASS()

    class CCameraMode
    {
    public:
        // The camera position relative to the car, in the follow rotation's frame.
        C3DVector Offset;
        // True for a chase view outside the car, false for a view from inside.
        bool External = false;
    };

    // "CamMode" indexes outside 0..MaxModeIndex are refused: the index sizes the mode list.
    static constexpr int MaxModeIndex = 255;

    // Binds the control-mode and camera-mode settings (the latter made with 0 when missing).
    explicit CCamera_WheeledVehicle(const CIndexedString& name);

    // The first-person camera's settings, then one "CamMode" per mode in index order.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The first-person camera's settings, then the "CamMode" children in document order.
    void ReadFromXML(const CXmlElement& element) override;
    // Nothing while externally driven, else SpecialUpdate.
    void Update(float dt) override;
    // One camera step: mode, follow rotation, position, goals, tilt lean, zoom, rotation.
    virtual void SpecialUpdate(float dt);

    // The mode at the current mode index; null without modes.
    const CCameraMode* GetCameraMode() const;
    const std::vector<CCameraMode>& GetCameraModes() const { return Modes; }
    int GetCurrentModeIndex() const { return CurrentMode; }
    const CEulerRotation& GetFollowRotation() const { return FollowRotation; }
    // While set, Update does nothing: the owner calls SpecialUpdate itself.
    void SetExternallyDriven(bool driven) { ExternallyDriven = driven; }
    bool IsExternallyDriven() const { return ExternallyDriven; }

protected:
    // The follow rotation restarts from the new focus object's rotation.
    void OnFocusChanged() override;

private:
    void BindSettings();

    // Point into the game's property tree, which keeps them for its life; null for a setting held as another kind.
    CProperty_Int* ControlMode = nullptr;
    CProperty_Int* CameraMode = nullptr;
    CEulerRotation FollowRotation;
    std::vector<CCameraMode> Modes;
    int CurrentMode = 0;
    bool ExternallyDriven = false;
    // The game whose tree the settings point into.
    CWeakPointer<CGameFramework> SettingsGame;
};

DECLARE_OBJECT_CLASS_RECORD(CCamera_WheeledVehicle)
