/*
 * Drives a character that shoves, grabs, drags and throws pushable objects. Contact shoves are
 * settled in OnCollision by comparing push strengths, while grabs and throws arrive as
 * interactions whose name selects the action. The grabbing half shares PushedObjects:
 * OnBeginInteraction adds a prop, LetGo takes one off and stops it, and Update reads the list
 * before the base step to test the first prop and after it to hand out the new velocity. Entries
 * are weak, so each use has to cope with a prop that is gone.
 */
#include "Components/ObjectComponent_GauntletCharacterPhysics.h"

#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_GauntletCharacterPhysics, &Class_CObjectComponent_GauntletPushablePhysics)

namespace
{
// The centre of the body's world bounds; the owner's position while it has no element.
C3DVector CentreOf(const CObjectComponent_Physics& physics)
{
    if (const CPhysicsElementBase* element = physics.GetPhysicsElement())
        return element->GetBounds().Centre;
    return physics.GetOwner() ? physics.GetOwner()->GetPosition() : C3DVector();
}

// Built on first use and then kept, so comparing an interaction's name does not construct a string
// each time.
const CIndexedString& PushInteractionName()
{
    static const CIndexedString name(CString("PushInteraction"), CIndexedString::NoNumber);
    return name;
}

const CIndexedString& ThrowInteractionName()
{
    static const CIndexedString name(CString("ThrowInteraction"), CIndexedString::NoNumber);
    return name;
}
} // namespace

CObjectComponent_GauntletCharacterPhysics::CObjectComponent_GauntletCharacterPhysics(const CIndexedString& name)
    : CObjectComponent_GauntletPushablePhysics(name)
{
}

void CObjectComponent_GauntletCharacterPhysics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_GauntletPushablePhysics::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Properties"))
            continue;
        // The current value is the fallback, so an absent attribute leaves the setting alone. With
        // several "Properties" children, the last one carrying the attribute wins.
        PushDeflect = child->getBoolAttribute("push_deflect", PushDeflect);
        AutoPush = child->getBoolAttribute("auto_push", AutoPush);
    }
}

void CObjectComponent_GauntletCharacterPhysics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_GauntletPushablePhysics::WriteToXML(element, full);
    CXmlElement& properties = PropertiesChild(element);
    properties.setAttribute(CString("push_deflect"), PushDeflect);
    properties.setAttribute(CString("auto_push"), AutoPush);
}

bool CObjectComponent_GauntletCharacterPhysics::IsPushing(const CWorldObjectBase& object) const
{
    // Entries whose prop was destroyed read null and so can never match the address of a live
    // object.
    return std::any_of(PushedObjects.begin(), PushedObjects.end(),
                       [&](const CWeakPointer<CWorldObjectBase>& entry) { return entry.Get() == &object; });
}

void CObjectComponent_GauntletCharacterPhysics::OnCollision(CObjectComponent_Physics& other, const C3DVector& normal)
{
    const CClass& otherClass = other.GetClass();
    // With AutoPush on, anything pushable is shoved, characters included. With it off only
    // characters are, and a plain pushable prop goes on to the biped test below.
    const bool pushRules = AutoPush ? otherClass.IsA(Class_CObjectComponent_GauntletPushablePhysics)
                                    : otherClass.IsA(Class_CObjectComponent_GauntletCharacterPhysics);
    if (pushRules)
    {
        auto& pushable = static_cast<CObjectComponent_GauntletPushablePhysics&>(other);
        // Only the stronger side pushes: strength 3 against 1 leaves 2, a force of 2 * 20 = 40,
        // while equal strengths leave 0 and nothing happens.
        const float strength = GetPushStrength() - pushable.GetPushStrength();
        if (pushable.IsPushable() && strength > 0.0001f)
        {
            // Deflecting pushes along the line between the two centres, so an off-centre contact
            // sends the other aside. Otherwise the push follows the way this character wants to
            // go, and one that wants to stand still pushes nothing.
            C3DVector direction = PushDeflect ? CentreOf(other) - CentreOf(*this) : GetDesiredVelocity();
            if (!direction.IsZero2D())
            {
                // Height is dropped before the vector is normalised; the other way round, a slope
                // between the centres would weaken the planar push.
                direction.Z = 0.0f;
                pushable.ApplyInstanateousForce(direction.GetUnitOrZero() * (ContactPushForce * strength));
            }
        }
    }
    else if (otherClass.IsA(Class_CObjectComponent_BipedPhysics))
    {
        // Push strength plays no part here: a biped gets the same fixed force whichever character
        // runs into it.
        auto& biped = static_cast<CObjectComponent_BipedPhysics&>(other);
        const C3DVector direction =
            C3DVector(GetDesiredVelocity().X, GetDesiredVelocity().Y, 0.0f).GetUnitOrZero();
        // A zero push would only grow the biped's force list.
        if (biped.IsPushable() && !direction.IsZero())
            biped.ApplyInstanateousForce(direction * BipedPushForce);
    }
    CObjectComponent_GauntletPushablePhysics::OnCollision(other, normal);
}

void CObjectComponent_GauntletCharacterPhysics::OnBeginInteraction(CObjectComponent_PlayerInteraction* interaction,
                                                                   CWorldObjectBase*)
{
    CWorldObjectBase* prop = interaction ? interaction->GetOwner() : nullptr;
    if (!prop)
        return;
    const CIndexedString& name = interaction->GetName();
    if (name == PushInteractionName())
    {
        // The push interaction is a toggle: the first one on a prop puts it on the list, the next
        // one finds it there and lets it go. A prop is therefore never listed twice.
        const auto found =
            std::find_if(PushedObjects.begin(), PushedObjects.end(),
                         [&](const CWeakPointer<CWorldObjectBase>& entry) { return entry.Get() == prop; });
        if (found == PushedObjects.end())
        {
            PushedObjects.emplace_back(prop);
            return;
        }
        LetGo(static_cast<size_t>(found - PushedObjects.begin()));
    }
    else if (name == ThrowInteractionName())
    {
        CObjectComponent_Physics* physics = prop->GetPhysicsComponent();
        // This class test is what makes the static_cast below valid.
        if (!physics || !physics->GetClass().IsA(Class_CObjectComponent_GauntletPushablePhysics))
            return;
        auto* pushable = static_cast<CObjectComponent_GauntletPushablePhysics*>(physics);
        if (pushable->IsPushable() && GetOwner())
            pushable->ApplyInstanateousForce(GetOwner()->GetRotation().ForwardVector() * ThrowForce);
    }
}

// The index must be within the list, which both callers ensure. An entry whose prop is gone is
// just erased.
void CObjectComponent_GauntletCharacterPhysics::LetGo(size_t index)
{
    // Taken off first: stopping the prop is a call out.
    CWorldObjectBase* prop = PushedObjects[index].Get();
    PushedObjects.erase(PushedObjects.begin() + static_cast<std::ptrdiff_t>(index));
    if (CObjectComponent_Physics* physics = prop ? prop->GetPhysicsComponent() : nullptr)
        physics->SetVelocity(C3DVector());
}

void CObjectComponent_GauntletCharacterPhysics::UpdateFirstPushedObject()
{
    // Only the oldest grab is tested for release and faced; the others are dragged without a
    // distance check until they come to the front.
    CWorldObjectBase* prop = PushedObjects.empty() ? nullptr : PushedObjects.front().Get();
    if (!prop)
        return;
    const auto* interaction = static_cast<const CObjectComponent_PlayerInteraction*>(
        prop->GetObjectComponent(Class_CObjectComponent_PlayerInteraction));
    // A prop without an interaction component is kept; only one that has it and reports itself not
    // interactable is released.
    const CObjectComponent_Physics* physics = prop->GetPhysicsComponent();
    // The list is meant for props with a body; one without cannot be measured or stopped.
    if (!physics || (interaction && !interaction->IsInteractable()))
    {
        LetGo(0);
        return;
    }
    const C3DVector toProp = CentreOf(*physics) - (GetOwner() ? GetOwner()->GetPosition() : C3DVector());
    // Compared squared, with height left out: an offset of (90, 90) gives 16200, above 120 * 120 =
    // 14400, and is let go, while (80, 80) gives 12800 and stays.
    if (toProp.X * toProp.X + toProp.Y * toProp.Y > MaxDragDistance * MaxDragDistance)
        LetGo(0);
    // Faces the prop, also as it lets go.
    TurnTowardRotation(CQuaternion(toProp.ToEuler()));
}

void CObjectComponent_GauntletCharacterPhysics::Update(float dt)
{
    // Stopping a prop and the base step both call out and may end this component, so it is checked
    // again after each.
    CWeakPointer<CObjectComponentBase> self(this);
    UpdateFirstPushedObject();
    if (!self.Get())
        return;
    // The own step comes before the drag, so that props get this frame's velocity and not the last
    // one's.
    CObjectComponent_GauntletPushablePhysics::Update(dt);
    if (!self.Get())
        return;
    // The direction of travel at full GetSpeed(), not the actual magnitude. A character at rest
    // gives zero, which halts its props too.
    const C3DVector velocity = GetCurrentVelocity().GetUnitOrZero() * GetSpeed();
    // By index: a prop's mover may be anything, and the list is re-read after each call.
    for (size_t i = 0; self.Get() && i < PushedObjects.size(); ++i)
    {
        CWorldObjectBase* prop = PushedObjects[i].Get();
        CObjectComponent_Physics* physics = prop ? prop->GetPhysicsComponent() : nullptr;
        // A grabbed prop with another kind of mover stays listed and faced but is not dragged.
        if (!physics || !physics->GetClass().IsA(Class_CObjectComponent_GauntletPushablePhysics))
            continue;
        auto* pushable = static_cast<CObjectComponent_GauntletPushablePhysics*>(physics);
        if (pushable->IsPushable())
            pushable->SetVelocity(velocity);
    }
}
