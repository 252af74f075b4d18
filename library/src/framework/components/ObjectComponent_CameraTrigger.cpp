/*
 * Listens to the owner's physics bodies and turns contacts with a player's object into camera
 * weights in the view manager. Each contact goes through Trigger, which starts the blend if none
 * is active and resets Timer. Update advances Timer and, once it passes the release delay,
 * reverses the blend. Triggered tells the two states apart, so the view manager is called on
 * changes of state and not on each contact.
 */
#include "framework/components/ObjectComponent_CameraTrigger.h"

#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

// The class record is built by the central registration unit.

namespace
{
CObjectComponent_Physics* PhysicsOf(const CWorldObjectBase* owner)
{
    return owner ? dynamic_cast<CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_Physics))
                 : nullptr;
}

CGameComponent_ViewManager* Views()
{
    return CGameFramework::Game ? CGameFramework::Game->ViewManager.Get() : nullptr;
}
} // namespace

CObjectComponent_CameraTrigger::~CObjectComponent_CameraTrigger()
{
    // A body attached later need not be the owner's first: every one listened to is left.
    Listening.RemoveAll(*this);
    // The pending mark goes before the pointer does, so the reference is not left waiting for an
    // object.
    CameraTarget.SetPendingFixup(false);
    CameraTarget = nullptr;
}

void CObjectComponent_CameraTrigger::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Camera"))
            CXmlUtil::ReadObjectReference(*child, CameraTarget);
        else if (child->hasTagName("Settings"))
            BlendTime = child->getFloatAttribute("BlendTime", 0.0f);
    }
}

void CObjectComponent_CameraTrigger::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    CXmlElement* camera = new CXmlElement(CString("Camera"));
    element.addChildElement(camera);
    CXmlUtil::WriteObjectReference(*camera, CameraTarget.Get(), false, CString::EmptyString);
    CXmlElement* settings = new CXmlElement(CString("Settings"));
    settings->setAttribute(CString("BlendTime"), BlendTime);
    element.addChildElement(settings);
}

void CObjectComponent_CameraTrigger::OnComponentAddedToOwner(CObjectComponentBase& component)
{
    // Covers bodies attached after activation, which the lookup in OnActivate cannot have found.
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(&component))
        Listening.Add(*physics, *this);
}

void CObjectComponent_CameraTrigger::OnActivate()
{
    if (CObjectComponent_Physics* physics = PhysicsOf(GetOwner()))
        Listening.Add(*physics, *this);
}

void CObjectComponent_CameraTrigger::SetCameraTarget(CWorldObjectBase& object)
{
    // An explicit target replaces one read from XML, so the reference must no longer count as
    // pending.
    CameraTarget.SetPendingFixup(false);
    CameraTarget = &object;
}

CObjectComponent_Camera* CObjectComponent_CameraTrigger::TargetCamera() const
{
    // Looked up afresh on each call, so a target that has lost its camera component simply yields
    // null.
    CWorldObjectBase* target = CameraTarget.Get();
    return target ? dynamic_cast<CObjectComponent_Camera*>(target->GetObjectComponent(Class_CObjectComponent_Camera))
                  : nullptr;
}

void CObjectComponent_CameraTrigger::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics& other)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CWorldObjectBase* object = other.GetOwner();
    if (!players || !object)
        return;
    // Objects that belong to no player give null here and leave the trigger alone.
    if (CPlayer* player = players->GetPlayerFromWorldObject(*object))
        Trigger(*player);
}

void CObjectComponent_CameraTrigger::Trigger(CPlayer& player)
{
    // The view manager's calls below may reach back into this component; keep it alive through them.
    CSmartPointer<CObjectComponent_CameraTrigger> keep(this);
    CSmartPointer<CObjectComponent_Camera> camera = TargetCamera();
    if (!camera)
        return;
    Player = &player;
    if (!Triggered)
    {
        // Set before the view manager is called, so that a nested Trigger skips this block instead
        // of starting the blend twice.
        Triggered = 1;
        if (CGameComponent_ViewManager* views = Views())
        {
            views->AddCamera(*camera, &player, 0.0f);
            // The target rises to 1 while the default camera falls to 0 over the same BlendTime.
            // If the target is itself the default camera, the second call is skipped, as it would
            // take the weight away again.
            views->SetCameraWeight(*camera, &player, 1.0f, BlendTime);
            if (CObjectComponent_Camera* fallback = views->GetDefaultPlayerCamera(&player))
                if (fallback != camera.Get())
                    views->SetCameraWeight(*fallback, &player, 0.0f, BlendTime);
        }
    }
    // Runs on repeated contacts too, which is what holds the trigger camera while the touching
    // lasts.
    Timer = 0.0f;
}

void CObjectComponent_CameraTrigger::Update(float dt)
{
    CSmartPointer<CObjectComponent_Camera> camera = TargetCamera();
    if (!camera)
        return;
    // The comparison is strict and comes before the timer advances. With updates of 0.25 seconds
    // after the last contact, Timer reads 0, 0.25, 0.5 and 0.75 here, so the fourth update
    // releases.
    if (Triggered && Timer > ReleaseDelay)
    {
        // Cleared even when the player or view manager is gone, so that the next contact can start
        // a new blend.
        Triggered = 0;
        // A player who has gone since has no view to blend back.
        CPlayer* player = Player.Get();
        CGameComponent_ViewManager* views = Views();
        if (player && views)
        {
            // Holds the player through the view manager calls, since the member is just a weak
            // pointer.
            CSmartPointer<CPlayer> keepPlayer(player);
            views->AddCamera(*camera, player, 0.0f);
            views->SetCameraWeight(*camera, player, 0.0f, ReturnBlendTime);
            if (CObjectComponent_Camera* fallback = views->GetDefaultPlayerCamera(player))
                if (fallback != camera.Get())
                    views->SetCameraWeight(*fallback, player, 1.0f, ReturnBlendTime);
        }
    }
    // Also runs while nothing is triggered; that has no effect, because Trigger sets it back to 0.
    Timer += dt;
}
