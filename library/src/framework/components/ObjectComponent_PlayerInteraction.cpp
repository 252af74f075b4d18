/*
 * Carries out an interaction between the component's owner and the object that uses it. Settings
 * are read from XML over the current values, and activation makes the widget from its template.
 * Beginning an interaction places the interactor by the sockets of the owner's mesh, starts its
 * animation, calls the owner's script, sends the listed messages and tells the listeners, in that
 * order; ending one only tells the listeners. Script, message and listener code may destroy this
 * component or the interactor, so weak pointers guard the later steps.
 */
#include "framework/components/ObjectComponent_PlayerInteraction.h"

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/Class.h"
#include "framework/core/ClassManager.h"
#include "framework/core/MessageBase.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"

#include <algorithm>
#include <memory>

// The class record is built by the central registration unit.

CObjectComponent_PlayerInteraction::CObjectComponent_PlayerInteraction(const CIndexedString& name)
    : CObjectComponentBase(name), Description("Interact")
{
}

// Defined here because the header only forward-declares CResourceObject_ObjectTemplate, while this
// file includes its full type for destroying the UIWidgetTemplate pointer.
CObjectComponent_PlayerInteraction::~CObjectComponent_PlayerInteraction() = default;

// Most attributes pass the current value as their default, so an absent one keeps what an earlier
// read or the constructor set. That lets an object's own XML be read over its template's.
void CObjectComponent_PlayerInteraction::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    Description = element.getStringAttribute("description", Description);
    Interactable = element.getBoolAttribute("interactable", Interactable);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Interactor"))
        {
            RepositionInteractor = child->getBoolAttribute("RepositionInteractor", RepositionInteractor);
            RepositionDistance = child->getFloatAttribute("RepositionDistance", RepositionDistance);
            AnimationName = child->getStringAttribute("AnimationName", AnimationName);
        }
        else if (child->hasTagName("UIWidget"))
        {
            // Unlike the other settings, this one is not kept: a UIWidget element with no
            // resource, or with one that is not an object template, sets the template to null.
            const CString path = child->getStringAttribute("resource", CString::EmptyString);
            CResourceObject* resource =
                path.empty() ? nullptr
                             : CResourceObject::ResourceManager.GetResource(CFile(path),
                                                                           Class_CResourceObject_ObjectTemplate, false);
            UIWidgetTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(resource);
        }
        else if (child->hasTagName("Messages"))
        {
            // The k-th target read replaces entry k; entries past the last one read (a template's) stay.
            size_t accepted = 0;
            for (const CXmlElement* target = child->getFirstChild(); target; target = target->getNextElement())
            {
                if (!target->hasTagName("Target"))
                    continue;
                CMessageTarget entry;
                CXmlUtil::ReadObjectReference(*target, entry.Target);
                if (!entry.Target.IsSet())
                    continue;
                entry.MessageClass = CClass::GetClassManager()->GetClassFromName(
                    target->getStringAttribute("message", CString::EmptyString));
                // Skipped targets do not count, so they use up no slot. With A, B, C in the list,
                // reading D, an unset target and E gives D, E, C.
                if (accepted < MessageTargets.size())
                    MessageTargets[accepted] = entry;
                else
                    MessageTargets.push_back(entry);
                ++accepted;
            }
        }
    }
}

void CObjectComponent_PlayerInteraction::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute("description", Description);
    element.setAttribute(CString("interactable"), Interactable);
    auto* interactor = new CXmlElement(CString("Interactor"));
    interactor->setAttribute(CString("RepositionInteractor"), RepositionInteractor);
    interactor->setAttribute(CString("RepositionDistance"), RepositionDistance);
    interactor->setAttribute("AnimationName", AnimationName);
    element.addChildElement(interactor);
    auto* messages = new CXmlElement(CString("Messages"));
    // An entry whose object is gone is written with a null reference, just like the blank below,
    // so it is dropped on the next read and the entries after it move up one place.
    for (const CMessageTarget& entry : MessageTargets)
    {
        auto* target = new CXmlElement(CString("Target"));
        CXmlUtil::WriteObjectReference(*target, entry.Target.Get(), false, CString::EmptyString);
        target->setAttribute("message", entry.MessageClass ? entry.MessageClass->GetName() : CString::EmptyString);
        messages->addChildElement(target);
    }
    // A blank entry to fill in by hand; it refers to no object, so it reads back as none.
    auto* blank = new CXmlElement(CString("Target"));
    CXmlUtil::WriteObjectReference(*blank, nullptr, false, CString::EmptyString);
    blank->setAttribute(CString("delay"), 0.0f);
    blank->setAttribute("message", CString::EmptyString);
    messages->addChildElement(blank);
    element.addChildElement(messages);
    auto* widget = new CXmlElement(CString("UIWidget"));
    widget->setAttribute("resource", UIWidgetTemplate ? UIWidgetTemplate->GetFileSource() : CFile::NonExistant);
    element.addChildElement(widget);
}

// A widget already set, by an earlier activation or through SetUIWidget, is kept. If the instance
// is no CUIWidget the pointer stays null, and the next activation tries again.
void CObjectComponent_PlayerInteraction::OnActivate()
{
    if (UIWidgetTemplate && !UIWidget)
        UIWidget = dynamic_cast<CUIWidget*>(UIWidgetTemplate->CreateObjectInstance(&Class_CUIWidget));
}

// Does nothing unless the owner has a skeletal mesh with the "interactiontarget" socket. That
// socket is the point to face; the place to stand comes from "interactionpos" or, without it, from
// RepositionDistance.
void CObjectComponent_PlayerInteraction::RepositionAndTurn(CWorldObjectBase& interactor) const
{
    CWorldObjectBase* owner = GetOwner();
    auto* mesh = owner ? dynamic_cast<CObjectComponent_SkeletalMesh*>(
                             owner->GetObjectComponent(Class_CObjectComponent_SkeletalMesh))
                       : nullptr;
    static const CIndexedString TargetSocket(CString("interactiontarget"), CIndexedString::NoNumber);
    static const CIndexedString PositionSocket(CString("interactionpos"), CIndexedString::NoNumber);
    CMatrix4 matrix;
    if (!mesh || !mesh->GetSocketWorldMatrix(TargetSocket, matrix))
        return;
    const C3DVector target = matrix.GetTranslation();
    C3DVector place;
    // The matrix is reused here, which is why the target point was copied out first. Without the
    // position socket the interactor stays on its own side of the target: with the target at
    // (0,0,0), the interactor at (300,0,0) and a distance of 150, the place is (150,0,0).
    if (mesh->GetSocketWorldMatrix(PositionSocket, matrix))
        place = matrix.GetTranslation();
    else
        place = target + (interactor.GetPosition() - target).GetUnitOrZero() * RepositionDistance;
    // The direction runs from the new place, not from where the interactor stands now, so it faces
    // the target once moved. Without physics it is moved but not turned.
    if (CObjectComponent_Physics* physics = interactor.GetPhysicsComponent())
        physics->TurnTowardRotation(CQuaternion((target - place).ToEuler()));
    // Only X and Y are taken over; keeping its own Z stops the interactor from being lifted or
    // sunk to the height of a socket.
    interactor.SetPosition(C3DVector(place.X, place.Y, interactor.GetPosition().Z));
}

void CObjectComponent_PlayerInteraction::SendMessages() const
{
    CWorldObjectBase* owner = GetOwner();
    // Copied: a message may change this component's list while it is handled.
    const std::vector<CMessageTarget> targets = MessageTargets;
    for (const CMessageTarget& entry : targets)
    {
        CWorldObjectBase* target = entry.Target.Get();
        if (!target || !entry.MessageClass)
            continue;
        // The class comes from level data: a record that is no message is never made.
        if (!entry.MessageClass->IsA(Class_CMessageBase))
            continue;
        // Made through the class manager, which reports a record without a factory.
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(entry.MessageClass->GetName()));
        // The message is destroyed at the end of this pass through the loop, so a handler must not
        // keep a pointer to it.
        auto* message = dynamic_cast<CMessageBase*>(made.get());
        if (!message)
            continue;
        message->Sender = owner;
        target->HandleMessage(*message);
    }
}

// The interactor may be null: moving, animation and script are then skipped, while messages and
// registered listeners still get their turn.
void CObjectComponent_PlayerInteraction::BeginInteraction(CWorldObjectBase* interactor)
{
    // The interactor or this component may go during a callback.
    CWeakPointer<CWorldObjectBase> held(interactor);
    CWeakPointer<CObjectComponentBase> self(this);
    if (interactor && RepositionInteractor)
        RepositionAndTurn(*interactor);
    if (interactor && !AnimationName.empty())
        if (CObjectComponent_ActionManager* manager = interactor->GetActionManagerComponent())
            manager->StartAction(*new CWorldObjectAction_PlayAnimation(*interactor, AnimationName, false, 0.1f, -1.0f,
                                                                       true, true));
    if (interactor && GetOwner())
        if (CObjectComponent_Script* script = GetOwner()->GetScriptComponent())
            script->OnPlayerInteraction(*interactor);
    // The script may have ended this component, and SendMessages reads its members.
    if (!self.Get())
        return;
    SendMessages();
    // If the interactor went in the meantime, held gives null and the registered listeners are
    // told with a null interactor.
    if (self.Get())
        TellListeners(held.Get(), &CPlayerInteractionListener::OnBeginInteraction);
}

// Nothing that BeginInteraction moved or started is undone here.
void CObjectComponent_PlayerInteraction::EndInteraction(CWorldObjectBase* interactor)
{
    TellListeners(interactor, &CPlayerInteractionListener::OnEndInteraction);
}

// The member pointer selects begin or end, so both events share one walk. Registered listeners
// come first, then the interactor's components; a component that is also registered is told in
// both passes.
void CObjectComponent_PlayerInteraction::TellListeners(CWorldObjectBase* interactor, ListenerCall call)
{
    // Listeners may register, unregister or end this component or the interactor: lengths are read again and both
    // are checked after each call.
    CWeakPointer<CWorldObjectBase> held(interactor);
    CWeakPointer<CObjectComponentBase> self(this);
    // Walks by index because registering during a call may reallocate the vector, which would
    // invalidate iterators. A listener added during the walk is still reached by it.
    for (size_t i = 0; self.Get() && i < Listeners.size(); ++i)
        (Listeners[i]->*call)(this, held.Get());
    if (!self.Get() || !interactor || !held.Get())
        return;
    std::vector<CPlayerInteractionListener*> found;
    held->GetComponentsOfType(found);
    // Held weakly: a listener may remove the others from the interactor.
    std::vector<CWeakPointer<CObjectComponentBase>> own;
    // The listener interface itself offers no weak pointer, so each one is held as a component and
    // cast back before its call; one that is gone by then gives null and is passed over.
    for (CPlayerInteractionListener* listener : found)
        own.emplace_back(dynamic_cast<CObjectComponentBase*>(listener));
    for (size_t i = 0; self.Get() && held.Get() && i < own.size(); ++i)
        if (auto* listener = dynamic_cast<CPlayerInteractionListener*>(own[i].Get()))
            (listener->*call)(this, held.Get());
}

// Both halves are virtual, so a derived class's overrides run here. The end is skipped when the
// beginning destroyed this component.
void CObjectComponent_PlayerInteraction::DoInteraction(CWorldObjectBase* interactor)
{
    CWeakPointer<CObjectComponentBase> self(this);
    BeginInteraction(interactor);
    if (self.Get())
        EndInteraction(interactor);
}

// A second registration is ignored, as it would double every call. The list holds raw pointers, so
// a listener has to unregister before it is destroyed.
void CObjectComponent_PlayerInteraction::RegisterInteractionListener(CPlayerInteractionListener* listener)
{
    if (listener && std::find(Listeners.begin(), Listeners.end(), listener) == Listeners.end())
        Listeners.push_back(listener);
}

void CObjectComponent_PlayerInteraction::UnregisterInteractionListener(CPlayerInteractionListener* listener)
{
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), listener), Listeners.end());
}
