#pragma once
// Directs the player's view at the start of a race. On activation it makes two cameras from templates: an intro camera
// that flies a keyframed path around player 0's car and a driver camera (normally the vehicle camera) that follows
// the car. The view starts on the intro camera and cross-fades to the driver camera over the intro's last second. From
// "hide_car_time" on it hides the player's car while the driver camera looks from inside and shows it from outside.
// Neither camera reaches the view manager: the controller weighs them itself and writes the blend into a camera
// component of its own, which the level puts on screen.

#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/core/Distribution.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/Vector.h"

#include "Components/GameComponent_CheckPointRace.h"

#include <vector>

class CResourceObject_ObjectTemplate;

class CRaceCameraController : public CWorldObjectBase, public CCheckpointRace_EventListener
{
public:
    DECLARE_OBJECT_CLASS()

    // Weighted camera entries.
    enum
    {
        DriverEntry = 0,
        IntroEntry = 1
    };

    // Makes the view camera: placed by the controller, never registering itself, not saved.
    explicit CRaceCameraController(const CIndexedString& name);
    // Takes its cameras out of their world, deferred.
    ~CRaceCameraController() override;

    // The base's content, then "DriverCam" and "IntroCam" (template, intro path, "hide_car_time").
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void PostSerialize() override;
    // The driver camera's step, the intro flight, the cross-fade, the car's visibility and the blended view.
    void Update(float dt) override;
    // Makes the two cameras around player 0's car.
    void Activate() override;
    void OnBeginPlay() override;

    void OnRaceStart(CGameComponent_CheckPointRace*) override {}
    void OnRaceEnd(CGameComponent_CheckPointRace*) override {}
    void OnRacerFinished(CObjectComponent_CheckpointRacer*, unsigned int) override {}

    // Hides or shows player 0's car meshes and its blob shadow.
    void HideGraphicsObjects(bool hide);

    CWorldObjectBase* GetDriverCamera() const { return DriverCamera.Get(); }
    CWorldObjectBase* GetIntroCamera() const { return IntroCamera.Get(); }
    const std::vector<CWeightedCamera>& GetWeightedCameras() const { return WeightedCameras; }
    CObjectComponent_Camera* GetViewCamera() const { return ViewCamera.Get(); }
    CResourceObject_ObjectTemplate* GetDriverCamTemplate() const { return DriverCamTemplate.Get(); }
    CResourceObject_ObjectTemplate* GetIntroCamTemplate() const { return IntroCamTemplate.Get(); }
    float GetIntroTime() const { return IntroTime; }
    const C3DVector& GetIntroStartPoint() const { return IntroStartPoint; }
    bool IsBlendStarted() const { return BlendStarted; }
    bool IsCarHidden() const { return CarHidden; }
    float GetHideCarTime() const { return HideCarTime; }
    const CClientView& GetBlendedView() const { return BlendedView; }

    // The intro camera's offset from the car, in the car's frame, over time.
    CDistribution<C3DVector> IntroPath;

private:
    // Player 0's world object, or null.
    static CWorldObjectBase* GetPlayerVehicle();
    // Each camera still in a world leaves it at that world's next update.
    void ReleaseCameras();
    // Both cameras look at that car: the player's car when it comes after the activation (over the network) or changes.
    void FocusOn(CWorldObjectBase* vehicle);

    CSmartPointer<CResourceObject_ObjectTemplate> DriverCamTemplate;
    CSmartPointer<CResourceObject_ObjectTemplate> IntroCamTemplate;
    CSmartPointer<CWorldObjectBase> DriverCamera;
    CSmartPointer<CWorldObjectBase> IntroCamera;
    std::vector<CWeightedCamera> WeightedCameras;
    CSmartPointer<CObjectComponent_Camera> ViewCamera;
    CWeakPointer<CWorldObjectBase> FocusedVehicle;
    float IntroTime = 0.0f;
    C3DVector IntroStartPoint;
    bool BlendStarted = false;
    bool CarHidden = false;
    float HideCarTime = 4.5f;
    CClientView BlendedView;
};

DECLARE_OBJECT_CLASS_RECORD(CRaceCameraController)
