/*
 * Turns a touch by player 0's object into a request to the world manager, then calls the owner's
 * script. Activation and the later arrival of a body named "ExitPhysics" feed the same
 * registration list; the collision callback comes in through those registrations, and the
 * destructor undoes them. No contact is remembered, so as long as the touch lasts each callback
 * makes the request and the script call again.
 */
#include "framework/components/ObjectComponent_WorldExitPoint.h"

#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Followers.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/core/Property.h"
#include "framework/core/Script.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

// The class record is built by the central registration unit.

CObjectComponent_WorldExitPoint::CObjectComponent_WorldExitPoint(const CIndexedString& name)
    : CObjectComponentBase(name), Destination(CString("resources/levels/testlevel/entrytest.txt"))
{
}

CObjectComponent_WorldExitPoint::~CObjectComponent_WorldExitPoint()
{
    // "ExitPhysics" need not be the first of the owner's bodies: every one listened to is left.
    Listening.RemoveAll(*this);
    ExitTargetObject.SetPendingFixup(false);
    ExitTargetObject = nullptr;
}

void CObjectComponent_WorldExitPoint::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    Delay = element.getFloatAttribute("TransitionDelay", Delay);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Destination"))
        {
            // Both attributes fall back to the current values, so a "Destination" holding just a
            // "StartPoint" keeps the level set before.
            Destination = CFile(child->getStringAttribute("Level", Destination.GetFullPathName()));
            EntryIndex = static_cast<unsigned int>(child->getIntAttribute("StartPoint", static_cast<int>(EntryIndex)));
        }
        else if (child->hasTagName("ExitTargetObject"))
            CXmlUtil::ReadObjectReference(*child, ExitTargetObject);
    }
}

void CObjectComponent_WorldExitPoint::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("TransitionDelay"), Delay);
    auto* destination = new CXmlElement(CString("Destination"));
    destination->setAttribute(CString("Level"), Destination.GetRelativePathName(false));
    destination->setAttribute(CString("StartPoint"), static_cast<int>(EntryIndex));
    element.addChildElement(destination);
    auto* target = new CXmlElement(CString("ExitTargetObject"));
    element.addChildElement(target);
    // The element is already in the tree by now, so an exit without a target saves an empty
    // "ExitTargetObject".
    if (ExitTargetObject.Get())
        CXmlUtil::WriteObjectReference(*target, ExitTargetObject.Get(), false, CString::EmptyString);
}

void CObjectComponent_WorldExitPoint::OnActivate()
{
    // An owner without a body at this point is no error: one named "ExitPhysics" may still be
    // added and is then picked up by OnComponentAddedToOwner.
    if (CWorldObjectBase* owner = GetOwner())
        if (CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
            Listening.Add(*physics, *this);
}

void CObjectComponent_WorldExitPoint::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    auto* physics = dynamic_cast<CObjectComponent_Physics*>(&added);
    // A body that OnActivate has already joined can turn up here as well; the registration list
    // holds it once.
    if (physics && physics->GetName().GetString() == "ExitPhysics")
        Listening.Add(*physics, *this);
}

void CObjectComponent_WorldExitPoint::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics& other)
{
    const CString& level = Destination.GetFullPathName();
    const CString& none = CFile::NonExistant.GetFullPathName();
    // A destination equal to CFile::NonExistant means the exit leads nowhere: the touch then has
    // no effect at all, not even the script call.
    if (level.length() == none.length() && level.compare(none, true) == 0)
        return;
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // DoWorldTransition looks for the manager again because it can be called directly. The test
    // here also keeps the script from hearing of a transition nobody could have been asked for.
    if (!players || !CGameComponent_WorldManager::Find())
        return;
    CWorldObjectBase* toucher = other.GetOwner();
    CPlayer* local = players->GetPlayer(0);
    CWorldObjectBase* player = local ? local->GetWorldObject() : nullptr;
    // Anything else that touches the body is ignored, so a follower arriving ahead of the player
    // does not set off the transition.
    if (!player || toucher != player)
        return;

    // The script below may destroy this exit or the player; hold both through it.
    CSmartPointer<CObjectComponent_WorldExitPoint> keep(this);
    CSmartPointer<CWorldObjectBase> keepPlayer(player);
    // The player comes first, then the followers in their own order.
    std::vector<CWorldObjectBase*> objects{player};
    if (auto* followers =
            dynamic_cast<CObjectComponent_Followers*>(player->GetObjectComponent(Class_CObjectComponent_Followers)))
        for (CWorldObjectBase* follower : followers->GetFollowers())
            objects.push_back(follower);
    // The list holds plain pointers, and of its objects just the player is kept alive below. It is
    // therefore used up here, before the script gets a chance to destroy a follower.
    DoWorldTransition(objects);

    CWorldObjectBase* owner = GetOwner();
    CObjectComponent_Script* script = owner ? owner->GetScriptComponent() : nullptr;
    if (!script || !script->IsScriptFunctionPresent("OnTransitionRequested"))
        return;
    CManagedPropertyArray args;
    args.AddObject(player);
    // The script receives one argument or two: the target is left out when unset, not passed as
    // null.
    if (CWorldObjectBase* target = ExitTargetObject.Get())
        args.AddObject(target);
    script->GetScript()->CallVoidFunction("OnTransitionRequested", args);
}

void CObjectComponent_WorldExitPoint::DoWorldTransition(const std::vector<CWorldObjectBase*>& objects)
{
    // Objects and entry indices are parallel lists of equal length: three objects with an
    // EntryIndex of 2 go out with {2, 2, 2}.
    if (CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find())
        manager->RequestTransition(Destination, objects, std::vector<unsigned int>(objects.size(), EntryIndex), Delay);
}
