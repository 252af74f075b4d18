/*
 * Flies an intro camera around player 0's car, fades to a driver camera and publishes the blend
 * through one view camera. Activate builds both cameras from the templates ReadFromXML loaded and
 * gives the intro camera full weight. Update then does the rest each frame: it steps the driver
 * camera, places the intro camera, starts the fade, switches the car's visibility and copies the
 * blended view out. IntroTime drives the flight, the fade and the hiding, so Activate resets it
 * together with the flags that mark what has already happened.
 */
#include "Components/RaceCameraController.h"

#include "Components/Camera_WheeledVehicle.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_BlobShadow.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CRaceCameraController, &Class_CWorldObjectBase,
                              return new CRaceCameraController(Class_CWorldObjectBase.GetUniqueObjectName());)

namespace
{
// The intro camera is lifted out of whatever covers its path point within this height.
const float IntroLiftHeight = 200.0f;
// How far ahead of the car the intro camera starts.
const float IntroStartDistance = 200.0f;
// The cross-fade to the driver camera starts this long before the intro path ends and lasts as long.
const float BlendTime = 1.0f;

// The template a "resource" attribute names; null for a missing or empty path and for one that does not load.
CResourceObject_ObjectTemplate* TemplateOf(const CXmlElement& element)
{
    // A missing attribute reads as the empty string, so it takes the same way through LoadFromPath
    // as an empty path.
    return CResourceObject_ObjectTemplate::LoadFromPath(element.getStringAttribute("resource", CString::EmptyString));
}

CString PathOf(const CResourceObject_ObjectTemplate* objectTemplate)
{
    // A null template is written as the path of CFile::NonExistant, so the attribute is present in
    // either case.
    return (objectTemplate ? objectTemplate->GetFileSource() : CFile::NonExistant).GetRelativePathName(false);
}

CObjectComponent_Camera* CameraComponentOf(CWorldObjectBase& object)
{
    // The static_cast relies on GetObjectComponent returning only a component of the class asked
    // for; a null result stays null, and callers test for it.
    return static_cast<CObjectComponent_Camera*>(object.GetObjectComponent(Class_CObjectComponent_Camera));
}
} // namespace

// The two weighted entries match DriverEntry and IntroEntry, which index the vector without a
// range check, so its size must not change later.
CRaceCameraController::CRaceCameraController(const CIndexedString& name)
    : CWorldObjectBase(name), WeightedCameras(2), ViewCamera(new CObjectComponent_Camera()),
      BlendedView(Z_Up, PROJECTION_Perspective)
{
    // The controller writes the view into it; the level puts it on screen.
    ViewCamera->FollowOwner = false;
    ViewCamera->AutoActivate = false;
    ViewCamera->SetTransient(true);
    AddObjectComponent(*ViewCamera, true);
}

CRaceCameraController::~CRaceCameraController()
{
    ReleaseCameras();
}

void CRaceCameraController::ReleaseCameras()
{
    // Their world may be walking its objects right now: they leave at its next update, not behind its back.
    for (CSmartPointer<CWorldObjectBase>* camera : {&DriverCamera, &IntroCamera})
    {
        // A camera that never entered a world has nothing to leave; only the controller's
        // reference to it is dropped.
        if (CWorldObjectBase* object = camera->Get())
            if (CWorld* world = object->GetWorld())
                world->RemoveObject(*object, true, true);
        *camera = nullptr;
    }
    // The entries are reset in place rather than erased: none may still name a component of a
    // released camera, but the vector must keep both slots for Activate.
    for (CWeightedCamera& entry : WeightedCameras)
        entry = CWeightedCamera();
}

// ---------------------------------------------------------------------------------------------------------------------

void CRaceCameraController::ReadFromXML(const CXmlElement& element)
{
    CWorldObjectBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        // Elements with other tags are ignored, and a missing element leaves its template and
        // settings as they were.
        if (child->hasTagName("DriverCam"))
            DriverCamTemplate = TemplateOf(*child);
        else if (child->hasTagName("IntroCam"))
        {
            IntroCamTemplate = TemplateOf(*child);
            // The present value serves as the default, so a file without the attribute keeps 4.5
            // seconds on a new controller.
            HideCarTime = child->getFloatAttribute("hide_car_time", HideCarTime);
            IntroPath.ReadFromXML(*child);
        }
    }
}

void CRaceCameraController::WriteToXML(CXmlElement& element, bool full) const
{
    CWorldObjectBase::WriteToXML(element, full);
    auto* driver = new CXmlElement(CString("DriverCam"));
    driver->setAttribute(CString("resource"), PathOf(DriverCamTemplate.Get()));
    element.addChildElement(driver);
    auto* intro = new CXmlElement(CString("IntroCam"));
    intro->setAttribute(CString("resource"), PathOf(IntroCamTemplate.Get()));
    IntroPath.WriteToXML(*intro);
    intro->setAttribute(CString("hide_car_time"), HideCarTime);
    element.addChildElement(intro);
}

void CRaceCameraController::PostSerialize()
{
    CWorldObjectBase::PostSerialize();
}

void CRaceCameraController::OnBeginPlay() {}

// ---------------------------------------------------------------------------------------------------------------------

CWorldObjectBase* CRaceCameraController::GetPlayerVehicle()
{
    // Looked up afresh at each call, because the player's object can appear late or change. A
    // missing manager, player or object gives null, which callers must handle.
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    const CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    return player ? player->GetWorldObject() : nullptr;
}

void CRaceCameraController::Activate()
{
    CWorldObjectBase::Activate();
    BlendStarted = false;
    IntroTime = 0.0f;
    CarHidden = false;
    // Cameras of an earlier activation give way to the new ones.
    ReleaseCameras();

    CWorld* world = GetWorld();
    // Adding a camera tells the world's listeners and script, which may remove this controller.
    const CWeakPointer<CWorldObjectBase> self(this);
    // Both cameras stay out of the view manager: the controller weighs them itself.
    auto setUp = [&](CWorldObjectBase& camera) {
        camera.SetTransient(true);
        // Switched off before AddObject below, since the camera must already be set up when the
        // world takes it in.
        if (CObjectComponent_Camera* component = CameraComponentOf(camera))
            component->AutoActivate = false;
        // The focus may be null here when the player has no car yet; Update notices the later
        // arrival and calls FocusOn.
        if (auto* player = dynamic_cast<CPlayerCamera*>(&camera))
            player->SetFocusObject(GetPlayerVehicle());
    };

    if (DriverCamTemplate)
        DriverCamera = CWorldObjectBase::CreateWorldObjectFromTemplate(DriverCamTemplate.Get());
    if (CWorldObjectBase* driver = DriverCamera.Get())
    {
        // The controller steps this camera itself through SpecialUpdate.
        if (auto* vehicleCamera = dynamic_cast<CCamera_WheeledVehicle*>(driver))
            vehicleCamera->SetExternallyDriven(true);
        setUp(*driver);
        if (world)
            world->AddObject(*driver, true);
        // Once the weak pointer is empty this controller no longer exists, so no member may be
        // touched after the call.
        if (!self)
            return;
        // The member is read again instead of using the local pointer, because script run by
        // AddObject may have cleared it.
        if (DriverCamera)
            if (CObjectComponent_Camera* component = CameraComponentOf(*DriverCamera))
                WeightedCameras[DriverEntry].Camera = component;
    }

    if (IntroCamTemplate)
        IntroCamera = CWorldObjectBase::CreateWorldObjectFromTemplate(IntroCamTemplate.Get());
    if (CWorldObjectBase* intro = IntroCamera.Get())
    {
        if (CWorldObjectBase* vehicle = GetPlayerVehicle())
        {
            // The car's local X axis points ahead. An unrotated car at (1000, 500, 0) gives the
            // start point (1200, 500, 0). With no car, the start point and the camera's position
            // stay unchanged.
            IntroStartPoint = vehicle->GetPosition() +
                              vehicle->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f)) * IntroStartDistance;
            intro->SetPosition(IntroStartPoint);
        }
        setUp(*intro);
        if (world)
            world->AddObject(*intro, true);
        if (!self)
            return;
        if (IntroCamera)
            if (CObjectComponent_Camera* component = CameraComponentOf(*IntroCamera))
            {
                CWeightedCamera& entry = WeightedCameras[IntroEntry];
                entry.Camera = component;
                // Weight and target are equal and the rate is zero, so the intro camera holds the
                // full view until Update starts the fade.
                entry.Weight = entry.TargetWeight = 1.0f;
                entry.Rate = 0.0f;
            }
    }
    // Remembered so that Update calls FocusOn only when the player's car differs from the one both
    // cameras were just given.
    FocusedVehicle = GetPlayerVehicle();
}

void CRaceCameraController::FocusOn(CWorldObjectBase* vehicle)
{
    FocusedVehicle = vehicle;
    // The braced list copies the smart pointers, so both cameras stay referenced while their focus
    // changes. A null camera fails the cast and is skipped.
    for (const CSmartPointer<CWorldObjectBase>& camera : {DriverCamera, IntroCamera})
        if (auto* player = dynamic_cast<CPlayerCamera*>(camera.Get()))
            player->SetFocusObject(vehicle);
}

void CRaceCameraController::Update(float dt)
{
    CWorldObjectBase::Update(dt);
    auto* vehicleCamera = dynamic_cast<CCamera_WheeledVehicle*>(DriverCamera.Get());
    // Stepped before the blend further down, so the blended view uses this frame's driver camera
    // position.
    if (vehicleCamera)
        vehicleCamera->SpecialUpdate(dt);

    IntroTime += dt;
    // The last keyframe is taken as the end, so keyframes must be in time order. An empty path
    // ends at 0: the flight never runs and the fade starts at the first update.
    const float introEnd = IntroPath.Keyframes.empty() ? 0.0f : IntroPath.Keyframes.back().Time;
    CWorldObjectBase* vehicle = GetPlayerVehicle();
    if (vehicle != FocusedVehicle.Get())
        FocusOn(vehicle);
    if (CWorldObjectBase* intro = IntroCamera.Get())
        if (vehicle && IntroTime < introEnd)
        {
            // The offset is rotated by the car's rotation, so the flight path turns and moves with
            // the car.
            const C3DVector target =
                vehicle->GetPosition() + vehicle->GetRotation().RotateVector(IntroPath.GetValue(IntroTime));
            C3DVector position = target;
            // Out of a hill or an object that covers the path point: onto the surface above it.
            if (const CPhysicsWorldBase* physics = CGameComponent_PhysicsSystem::FindWorld(intro->GetWorld()))
            {
                CPhysicsRay_Line3D ray(target + C3DVector(0.0f, 0.0f, IntroLiftHeight), target);
                CRayCastResult hit;
                // HitTime is the fraction of the downward ray travelled before the hit. At 0.25
                // the camera is set 200 - 50 = 150 above the path point; at 1 it stays on the
                // point.
                if (physics->RayCast(ray, hit))
                    position.Z = target.Z + IntroLiftHeight - IntroLiftHeight * hit.HitTime;
            }
            intro->SetPosition(position);
        }

    // With a path of 6 seconds the fade starts just after 5 and is done at about 6, while the
    // intro camera is still flying. The flag keeps later frames from restarting it, and without
    // both cameras it does not start.
    if (!BlendStarted && IntroTime > introEnd - BlendTime && DriverCamera && IntroCamera)
    {
        WeightedCameras[DriverEntry].SetTargetWeight(1.0f, BlendTime);
        WeightedCameras[IntroEntry].SetTargetWeight(0.0f, BlendTime);
        BlendStarted = true;
    }

    // Null when the driver camera is no vehicle camera or reports no mode.
    const CCamera_WheeledVehicle::CCameraMode* mode = vehicleCamera ? vehicleCamera->GetCameraMode() : nullptr;
    if (!CarHidden)
    {
        // Without a vehicle camera time alone decides, and the car is then not shown again here.
        // With one, a missing mode changes nothing in either direction.
        if (IntroTime > HideCarTime && (!vehicleCamera || (mode && !mode->External)))
            HideGraphicsObjects(true);
    }
    else if (vehicleCamera && mode && mode->External)
        HideGraphicsObjects(false);

    for (CWeightedCamera& entry : WeightedCameras)
        if (entry.Camera)
            entry.Update(dt);
    // When no blend results, the view camera keeps the values of the last frame that had one.
    if (CWeightedCamera::BlendCameraViews(BlendedView, WeightedCameras) && ViewCamera)
    {
        ViewCamera->SetPosition(BlendedView.GetPosition());
        ViewCamera->SetRotation(BlendedView.GetRotation());
        ViewCamera->SetNearPlane(BlendedView.GetNearPlane());
        ViewCamera->SetFarPlane(BlendedView.GetFarPlane());
        ViewCamera->SetXFOV(BlendedView.GetXFOV());
        ViewCamera->SetYFOV(BlendedView.GetYFOV());
    }
}

void CRaceCameraController::HideGraphicsObjects(bool hide)
{
    CWorldObjectBase* vehicle = GetPlayerVehicle();
    // Leaving before CarHidden is set lets Update try again next frame, when the car may exist.
    if (!vehicle)
        return;
    std::vector<CObjectComponent_SkeletalMesh*> meshes;
    vehicle->GetComponentsOfType(meshes);
    for (CObjectComponent_SkeletalMesh* mesh : meshes)
        mesh->SetVisible(!hide);
    // The shadow is hidden by shrinking it to radius 0, and showing it restores the default
    // radius, not one set elsewhere.
    if (auto* shadow =
            static_cast<CObjectComponent_BlobShadow*>(vehicle->GetObjectComponent(Class_CObjectComponent_BlobShadow)))
        shadow->SetRadius(hide ? 0.0f : CObjectComponent_BlobShadow::DefaultRadius);
    CarHidden = hide;
}
