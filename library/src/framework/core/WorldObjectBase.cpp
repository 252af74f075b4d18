#include "framework/core/WorldObjectBase.h"

#include "framework/core/World.h"

// [SECTION] Construction and class record
// [SECTION] Transform and bounds
// [SECTION] Update, activation and removal
// [SECTION] Messages, debug text and ray casts
// [SECTION] Component list and look-ups
// [SECTION] XML form

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/components/ObjectComponent_GraphicShapeBase.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/WorldObjectChangeListener.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"

#include <algorithm>
#include <cmath>
#include <memory>

// [SECTION] Construction and class record

IMPLEMENT_OBJECT_CLASS(CWorldObjectBase, &Class_CObjectBase)

std::vector<CWorldObjectChangeListener*> CWorldObjectBase::WorldObjectListeners;
thread_local CObjectComponentBase* GLastUpdatedComponent = nullptr;
thread_local CWorldObjectBase* GLastReadObject = nullptr;
thread_local CObjectComponentBase* GLastReadComponent = nullptr;

namespace
{
const char* const SourceFile = "library/src/framework/core/WorldObject";

// The size of the steps below which a move or a turn is ignored.
const float PositionThreshold = 0.0001f;

bool PositionChanged(const C3DVector& from, const C3DVector& to)
{
    return !(std::fabs(to.X - from.X) < PositionThreshold && std::fabs(to.Y - from.Y) < PositionThreshold &&
             std::fabs(to.Z - from.Z) < PositionThreshold);
}

void ReportNoWorld(int line)
{
    RQWarning(false, "Owner", SourceFile, line, "Assert!");
    RQDebugBreak();
}
} // namespace

CWorldObjectBase::CWorldObjectBase(const CIndexedString& name) : CObjectBase(name), Rotation(0.0f, 0.0f, 0.0f, 1.0f)
{
}

CWorldObjectBase::~CWorldObjectBase()
{
    // A component's script may own this object (or the component): closing it must not delete either again.
    ReleaseOwners();
    // Components live and die with their owner, whatever else still points at them; deleting one nulls every
    // pointer to it, the list's own entry included.
    UpdateList.clear();
    for (const CSmartPointer<CObjectComponentBase>& entry : Components)
        if (entry)
        {
            entry->Attached = false;
            entry->InUpdateList = false;
        }
    for (size_t i = 0; i < Components.size(); ++i)
        if (CObjectComponentBase* component = Components[i].Get())
        {
            component->ReleaseOwners();
            delete component;
        }
    if (GLastReadObject == this)
        GLastReadObject = nullptr;
}

// [SECTION] Transform and bounds

void CWorldObjectBase::SetPosition(const C3DVector& position)
{
    if (!PositionChanged(Position, position))
        return;
    Position = position;
    ForEachComponent(false, [](CObjectComponentBase& component) { component.OnOwnerMove(); });
    CalculateBounds();
}

void CWorldObjectBase::SetRotation(const CQuaternion& rotation)
{
    if (!(rotation != Rotation))
        return;
    Rotation = rotation;
    ForEachComponent(false, [](CObjectComponentBase& component) { component.OnOwnerMove(); });
    CalculateBounds();
}

void CWorldObjectBase::SetPositionAndRotation(const C3DVector& position, const CQuaternion& rotation)
{
    if (!PositionChanged(Position, position) && !(rotation != Rotation))
        return;
    Position = position;
    Rotation = rotation;
    ForEachComponent(false, [](CObjectComponentBase& component) { component.OnOwnerMove(); });
    CalculateBounds();
}

const C3DVector& CWorldObjectBase::GetScale() const
{
    static const C3DVector UnitScale(1.0f, 1.0f, 1.0f);
    return UnitScale;
}

void CWorldObjectBase::CalculateBounds()
{
    if (DisableBoundsCalculation)
        return;
    const bool rotated = !Rotation.IsIdentity();
    Bounds = C3DBox(Position);
    for (size_t i = 0; i < Components.size(); ++i)
    {
        const CObjectComponentBase* component = Components[i].Get();
        if (!component)
            continue;
        C3DBox box;
        if (component->HasSizeAndPosition() || component->HasSize())
        {
            const C3DVector offset =
                component->HasSizeAndPosition() ? Position + component->GetPosition() : Position;
            box = component->GetBounds();
            if (rotated)
            {
                CMatrix4 transform{CMatrix3(Rotation)};
                transform.SetTranslation(offset);
                box = box.Transform(transform);
            }
            else
            {
                box.Min = box.Min + offset;
                box.Max = box.Max + offset;
            }
        }
        if (!box.Valid)
            continue;
        Bounds += box.Min;
        Bounds += box.Max;
    }
}

// [SECTION] Update, activation and removal

void CWorldObjectBase::Update(float dt)
{
    // The object holds itself for its whole walk: an update that reaches it other than through the world's walk (a
    // spawner reclaiming its own owner) may let its last owner go meanwhile. One nobody owns is left as it is. Inside
    // its list's walk a removal holds it already, and a reference taken per object per frame is a write to memory
    // the walk need not touch otherwise.
    const bool walkHeld = UpdateContainer && UpdateContainer->IsInWalkUpdate(*this);
    const CSmartPointer<CWorldObjectBase> self(!walkHeld && HasOwners() ? this : nullptr);
    UpdateObjectComponents(dt);
    if (RemainingLifetime > 0.0f)
    {
        RemainingLifetime -= dt;
        if (RemainingLifetime <= 0.0f)
            SetToBeDeleted();
    }
}

void CWorldObjectBase::UpdateObjectComponents(float dt)
{
    if (UpdateListStale && UpdateWalks == 0)
        RebuildUpdateList();
    // Active or not: a component that must rest while inactive says so in ShouldUpdate or Update. Only the
    // components that update are listed, so the others cost nothing here.
    const bool timed = CScopeTimer::IsRecording();
    const CObjectComponentBase* outer = UpdatingNow;
    ++UpdateWalks;
    for (size_t i = 0; i < UpdateList.size(); ++i)
    {
        CObjectComponentBase* component = UpdateList[i];
        if (!component)
            continue;
        UpdatingNow = component;
        CallHeld(*component, [dt, timed](CObjectComponentBase& called) {
            if (!called.ShouldUpdate(dt))
                return;
            GLastUpdatedComponent = &called;
            if (!timed)
            {
                called.Update(dt);
                return;
            }
            // The class name lives as long as its record, so it can key the profiler's entries.
            CScopeTimer timer(called.GetClass().GetName(), false);
            called.Update(dt);
        });
    }
    UpdatingNow = outer;
    --UpdateWalks;
    GLastUpdatedComponent = nullptr;
    if (UpdateListStale && UpdateWalks == 0)
        RebuildUpdateList();

    if (SweepPending)
    {
        SweepPending = false;
        // The entry goes first, then the flag is cleared, so a component held elsewhere may be attached again.
        for (CSmartPointer<CObjectComponentBase>& entry : Components)
        {
            if (entry && entry->IsPendingRemoval())
            {
                const CSmartPointer<CObjectComponentBase> hold(entry);
                hold->Attached = false;
                entry = nullptr;
                hold->SetPendingRemoval(false);
            }
        }
        Components.erase(std::remove_if(Components.begin(), Components.end(),
                                        [](const CSmartPointer<CObjectComponentBase>& entry) { return !entry; }),
                         Components.end());
    }

    // Attaches made meanwhile join the queue and are attached in this same step.
    if (!PendingComponents.empty())
    {
        for (size_t i = 0; i < PendingComponents.size(); ++i)
        {
            CSmartPointer<CObjectComponentBase> pending = PendingComponents[i];
            if (pending)
                AddObjectComponent(*pending, true);
        }
        PendingComponents.clear();
    }
}

bool CWorldObjectBase::HasOwnObjectUpdate() const
{
    if (OwnObjectUpdate < 0)
        OwnObjectUpdate = GetClass().InheritsUpdateFrom(typeid(*this), typeid(CWorldObjectBase)) ? 0 : 1;
    return OwnObjectUpdate != 0;
}

bool CWorldObjectBase::NeedsUpdateVisit() const
{
    return !UpdateList.empty() || RemainingLifetime > 0.0f || SweepPending || UpdateListStale ||
           !PendingComponents.empty() || HasOwnObjectUpdate();
}

void CWorldObjectBase::SetUpdateSlot(CWorldObjectContainer* container, size_t slot)
{
    UpdateContainer = container;
    UpdateSlot = slot;
}

void CWorldObjectBase::RequestUpdateVisit()
{
    if (UpdateContainer)
        UpdateContainer->MarkForUpdate(UpdateSlot);
}

bool CWorldObjectBase::BelongsInUpdateList(const CObjectComponentBase& component) const
{
    return component.Attached && component.Owner == this && component.WantsUpdate && !component.PendingRemoval &&
           component.HasOwnUpdate();
}

void CWorldObjectBase::RebuildUpdateList()
{
    UpdateList.clear();
    for (const CSmartPointer<CObjectComponentBase>& entry : Components)
    {
        if (!entry)
            continue;
        entry->InUpdateList = BelongsInUpdateList(*entry);
        if (entry->InUpdateList)
            UpdateList.push_back(entry.Get());
    }
    UpdateListStale = false;
}

void CWorldObjectBase::RefreshUpdateList(CObjectComponentBase& component)
{
    if (component.PendingRemoval && component.Attached && component.Owner == this && !SweepPending)
    {
        SweepPending = true;
        RequestUpdateVisit();
    }
    const bool belongs = BelongsInUpdateList(component);
    if (belongs == component.InUpdateList)
        return;
    component.InUpdateList = belongs;
    if (!belongs)
    {
        DropFromUpdateList(component);
        return;
    }
    if (UpdateWalks == 0)
    {
        RebuildUpdateList();
    }
    else
    {
        // A component that joins during a pass is reached in it when it comes after the one being called, as a walk
        // over the component list would reach it; the list takes attachment order again after the pass.
        bool after = UpdatingNow == nullptr;
        for (size_t i = 0; !after && i < Components.size(); ++i)
        {
            if (Components[i].Get() == UpdatingNow)
                after = true;
            else if (Components[i].Get() == &component)
                break;
        }
        if (after)
            UpdateList.push_back(&component);
        UpdateListStale = true;
    }
    RequestUpdateVisit();
}

void CWorldObjectBase::DropFromUpdateList(CObjectComponentBase& component)
{
    component.InUpdateList = false;
    // During a pass an entry becomes a hole, so the walk's indices stay good.
    for (size_t i = 0; i < UpdateList.size(); ++i)
    {
        if (UpdateList[i] != &component)
            continue;
        if (UpdateWalks > 0)
        {
            UpdateList[i] = nullptr;
            UpdateListStale = true;
        }
        else
        {
            UpdateList.erase(UpdateList.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
        }
    }
}

void CWorldObjectBase::LeaveUpdateList(CObjectComponentBase& component)
{
    DropFromUpdateList(component);
    component.Attached = false;
    // Its entry is null by the time the sweep runs.
    SweepPending = true;
    RequestUpdateVisit();
}

void CWorldObjectBase::NetworkUpdate(float dt)
{
    ForEachComponent(false, [dt](CObjectComponentBase& component) {
        if (component.IsActive())
            component.NetworkUpdate(dt);
    });
}

void CWorldObjectBase::SetLifetime(float seconds)
{
    Lifetime = seconds;
    RemainingLifetime = seconds;
    if (seconds > 0.0f)
        RequestUpdateVisit();
}

void CWorldObjectBase::SetToBeDeleted()
{
    ToBeDeleted = true;
    if (!World)
    {
        ReportNoWorld(626);
        return;
    }
    // Queued first, so the queue holds the object while the world lets go of it; listeners hear of the removal now.
    CWorld* world = World;
    world->SetObjectToBeDeleted(*this);
    world->RemoveObject(*this, false, false);
    // The removal cleared it; the object keeps reporting its world until the deletion pass is done with it.
    World = world;
}

bool CWorldObjectBase::GiveBackToKeeper()
{
    auto* keeper = dynamic_cast<CWorldObjectKeeper*>(Keeper.Get());
    // One still listed (queued for deletion without being removed) goes as it always did.
    if (!keeper || UpdateContainer)
        return false;
    World = nullptr;
    ToBeDeleted = false;
    if (keeper->TakeBack(*this))
        return true;
    ToBeDeleted = true;
    return false;
}

void CWorldObjectBase::PrepareForReuse()
{
    ToBeDeleted = false;
    SetLifetime(Lifetime);
    // A duplicate's construction takes one number of its class and its naming the next.
    GetClass().GetUniqueObjectName();
    SetName(GetClass().GetUniqueObjectName());
}

void CWorldObjectBase::OnRemoveFromWorld()
{
    if (!World)
        ReportNoWorld(512);
    ForEachComponent(true, [](CObjectComponentBase& component) { component.OnOwnerRemovedFromWorld(); });
}

void CWorldObjectBase::Activate()
{
    if (!PropertyPath.empty() && CGameFramework::Game)
    {
        const CProperty_ObjectReference self(this);
        CGameFramework::Game->GetGameProperties().SetProperty(PropertyPath, self);
    }
    ForEachComponent(true, [](CObjectComponentBase& component) { component.OnOwnerActivated(); });
}

void CWorldObjectBase::OnBeginPlay()
{
    ForEachComponent(true, [](CObjectComponentBase& component) { component.OnBeginPlay(); });
}

void CWorldObjectBase::PostSerialize()
{
    ForEachComponent(true, [](CObjectComponentBase& component) { component.PostSerialize(); });
}

void CWorldObjectBase::SetVisible(bool visible)
{
    ForEachComponent(true, [visible](CObjectComponentBase& component) {
        if (auto* shape = dynamic_cast<CObjectComponent_GraphicShapeBase*>(&component))
            shape->SetVisible(visible);
    });
}

CScript* CWorldObjectBase::GetScript() const
{
    CObjectComponent_Script* component = ScriptComponent.Get();
    return component ? component->GetScript() : nullptr;
}

// [SECTION] Messages, debug text and ray casts

bool CWorldObjectBase::HandleMessage(const CMessageBase& message)
{
    // A snapshot: a receiver that attaches or removes components does not disturb the delivery. An object has a few
    // components, so the snapshot normally lives on the stack and a message costs no allocation.
    const size_t count = Components.size();
    CSmartPointer<CObjectComponentBase> onStack[8];
    std::vector<CSmartPointer<CObjectComponentBase>> onHeap;
    CSmartPointer<CObjectComponentBase>* receivers = onStack;
    if (count > sizeof(onStack) / sizeof(onStack[0]))
    {
        onHeap.assign(Components.begin(), Components.end());
        receivers = onHeap.data();
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            onStack[i] = Components[i];
    }
    bool handled = false;
    for (size_t i = 0; i < count; ++i)
    {
        if (receivers[i] && receivers[i]->HandleMessage(message))
            handled = true;
    }
    return handled;
}

void CWorldObjectBase::GetDebugText(std::vector<CString>& lines) const
{
    CObjectBase::GetDebugText(lines);
    lines.push_back(CString("Pos") + Position.GetAsString() + ", Rot" + Rotation.GetAsString());
    for (size_t i = 0; i < Components.size(); ++i)
    {
        if (Components[i])
            Components[i]->GetDebugText(lines);
    }
}

bool CWorldObjectBase::RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const
{
    // Only the first hitting component is cast; result keeps the nearest of what it had and that hit.
    bool hit = false;
    for (size_t i = 0; i < Components.size(); ++i)
    {
        auto* physics = dynamic_cast<CObjectComponent_Physics*>(Components[i].Get());
        if (!physics)
            continue;
        CRayCastResult local;
        if (!hit && physics->RayCast(ray, local))
            hit = true;
        if (local.HitTime < result.HitTime)
            result = local;
    }
    return hit;
}

bool CWorldObjectBase::RayCast(const C3DVector& start, const C3DVector& end, CRayCastResult& result) const
{
    CPhysicsRay_Line3D ray(start, end);
    return RayCast(ray, result);
}

// [SECTION] Component list and look-ups

void CWorldObjectBase::AddObjectComponent(CObjectComponentBase& component, bool now)
{
    if (!now)
    {
        PendingComponents.emplace_back(&component);
        RequestUpdateVisit();
        return;
    }
    // A component moved here while still listed by another owner leaves that owner's update list.
    CWorldObjectBase* previous = component.Attached ? component.Owner : nullptr;
    if (previous && previous != this)
        previous->DropFromUpdateList(component);
    // Activates the component when the object is in a world, before anyone else hears of it.
    component.SetOwner(this);
    Components.emplace_back(&component);
    component.Attached = true;
    RefreshUpdateList(component);
    CalculateBounds();

    // By the registered class; the cast keeps a class registered beneath one it does not derive from out.
    const CClass& componentClass = component.GetClass();
    if (componentClass.IsA(Class_CObjectComponent_Physics))
        if (auto* typed = dynamic_cast<CObjectComponent_Physics*>(&component))
            if (typed->GetIsDefault())
                PhysicsComponent = typed;
    if (componentClass.IsA(Class_CObjectComponent_ActionManager))
        if (auto* typed = dynamic_cast<CObjectComponent_ActionManager*>(&component))
            ActionManagerComponent = typed;
    if (componentClass.IsA(Class_CObjectComponent_Script))
        if (auto* typed = dynamic_cast<CObjectComponent_Script*>(&component))
            ScriptComponent = typed;
    if (componentClass.IsA(Class_CObjectComponent_Health))
        if (auto* typed = dynamic_cast<CObjectComponent_Health*>(&component))
            HealthComponent = typed;

    const size_t before = Components.size() - 1;
    for (size_t i = 0; i < before && i < Components.size(); ++i)
    {
        if (Components[i])
            Components[i]->OnComponentAddedToOwner(component);
    }
    for (size_t i = 0; i < WorldObjectListeners.size(); ++i)
        WorldObjectListeners[i]->OnObjectComponentAdded(*this, component);
}

void CWorldObjectBase::KeepIfCalled(CObjectComponentBase& component)
{
    for (SCalled* called = Called; called; called = called->Outer)
        if (called->Component == &component && !*called->Hold)
            *called->Hold = &component;
}

void CWorldObjectBase::RemoveObjectComponent(CObjectComponentBase& component, bool now)
{
    if (PhysicsComponent.Get() == &component && PhysicsComponent->GetIsDefault())
        PhysicsComponent = nullptr;
    if (ActionManagerComponent.Get() == &component)
        ActionManagerComponent = nullptr;
    if (ScriptComponent.Get() == &component)
        ScriptComponent = nullptr;
    if (HealthComponent.Get() == &component)
        HealthComponent = nullptr;
    auto found = std::find_if(Components.begin(), Components.end(),
                              [&component](const CSmartPointer<CObjectComponentBase>& entry) {
                                  return entry.Get() == &component;
                              });
    if (found == Components.end())
        return;
    if (component.IsActive())
        component.Activate(false);
    if (!now)
    {
        component.SetPendingRemoval(true);
        return;
    }
    // Deactivating may have changed the list; find the entry again before erasing it.
    KeepIfCalled(component);
    CSmartPointer<CObjectComponentBase> hold(&component);
    found = std::find_if(Components.begin(), Components.end(),
                         [&component](const CSmartPointer<CObjectComponentBase>& entry) {
                             return entry.Get() == &component;
                         });
    if (found != Components.end())
        EraseComponent(found);
}

void CWorldObjectBase::EraseComponent(std::vector<CSmartPointer<CObjectComponentBase>>::iterator entry)
{
    CObjectComponentBase& component = **entry;
    Components.erase(entry);
    // Attached twice, it stays attached by the other entry.
    if (std::none_of(Components.begin(), Components.end(),
                     [&component](const CSmartPointer<CObjectComponentBase>& other) { return other.Get() == &component; }))
    {
        component.Attached = false;
        RefreshUpdateList(component);
    }
}

void CWorldObjectBase::InternalRemoveObjectComponent(CObjectComponentBase& component)
{
    auto isComponent = [&component](const CSmartPointer<CObjectComponentBase>& entry) {
        return entry.Get() == &component;
    };
    if (std::find_if(Components.begin(), Components.end(), isComponent) == Components.end())
        return;
    for (size_t i = 0; i < WorldObjectListeners.size(); ++i)
        WorldObjectListeners[i]->OnObjectComponentRemoved(*this, component);
    KeepIfCalled(component);
    CSmartPointer<CObjectComponentBase> hold(&component);
    auto found = std::find_if(Components.begin(), Components.end(), isComponent);
    if (found != Components.end())
        EraseComponent(found);
}

CObjectComponent_Script* CWorldObjectBase::GetScriptComponent() const
{
    return ScriptComponent.Get();
}

CObjectComponent_Physics* CWorldObjectBase::GetPhysicsComponent() const
{
    return PhysicsComponent.Get();
}

CObjectComponent_ActionManager* CWorldObjectBase::GetActionManagerComponent() const
{
    return ActionManagerComponent.Get();
}

CObjectComponent_Health* CWorldObjectBase::GetHealthComponent() const
{
    return HealthComponent.Get();
}

CObjectComponentBase* CWorldObjectBase::GetObjectComponent(const CClass& objectClass) const
{
    for (const CSmartPointer<CObjectComponentBase>& entry : Components)
    {
        if (entry && entry->GetClass().IsA(objectClass))
            return entry.Get();
    }
    return nullptr;
}

bool CWorldObjectBase::GetObjectComponent(CObjectComponentBase** out, const CClass& objectClass) const
{
    *out = GetObjectComponent(objectClass);
    return *out != nullptr;
}

CObjectComponentBase* CWorldObjectBase::GetObjectComponent(unsigned int index, const CClass& objectClass) const
{
    if (index >= Components.size())
        return nullptr;
    CObjectComponentBase* component = Components[index].Get();
    return component && component->GetClass().IsA(objectClass) ? component : nullptr;
}

CObjectComponentBase* CWorldObjectBase::GetObjectComponentByName(const CIndexedString& name) const
{
    for (const CSmartPointer<CObjectComponentBase>& entry : Components)
    {
        if (entry && entry->GetName() == name)
            return entry.Get();
    }
    return nullptr;
}

bool CWorldObjectBase::GetObjectComponentByName(CObjectComponentBase** out, const CIndexedString& name) const
{
    *out = GetObjectComponentByName(name);
    return *out != nullptr;
}

void CWorldObjectBase::GetComponentsOfType(std::vector<CObjectComponentBase*>& out, const CClass& objectClass) const
{
    for (const CSmartPointer<CObjectComponentBase>& entry : Components)
    {
        if (entry && entry->GetClass().IsA(objectClass))
            out.push_back(entry.Get());
    }
}

void CWorldObjectBase::GetAllComponents(std::vector<CObjectComponentBase*>& out) const
{
    for (const CSmartPointer<CObjectComponentBase>& entry : Components)
    {
        if (entry && !entry->IsPendingRemoval())
            out.push_back(entry.Get());
    }
}

CWorldObjectBase* CWorldObjectBase::CreateWorldObjectFromTemplate(const CResourceObject_ObjectTemplate* objectTemplate)
{
    if (!objectTemplate || !dynamic_cast<CWorldObjectBase*>(objectTemplate->TemplateObject.Get()))
        return nullptr;
    CObjectBase* instance = objectTemplate->CreateObjectInstance(nullptr);
    auto* object = dynamic_cast<CWorldObjectBase*>(instance);
    if (!object)
        delete instance;
    return object;
}

void CWorldObjectBase::AddWorldObjectChangeListener(CWorldObjectChangeListener& listener)
{
    if (std::find(WorldObjectListeners.begin(), WorldObjectListeners.end(), &listener) == WorldObjectListeners.end())
        WorldObjectListeners.push_back(&listener);
}

void CWorldObjectBase::RemoveWorldObjectChangeListener(CWorldObjectChangeListener& listener)
{
    auto found = std::find(WorldObjectListeners.begin(), WorldObjectListeners.end(), &listener);
    if (found != WorldObjectListeners.end())
        WorldObjectListeners.erase(found);
}

// [SECTION] XML form

void CWorldObjectBase::ReadFromXML(const CXmlElement& element)
{
    // The template's element, components included, is read through this same function first.
    CObjectBase::ReadFromXML(element);
    GLastReadObject = this;

    PropertyPath = element.getStringAttribute("property", PropertyPath);
    Lifetime = static_cast<float>(element.getDoubleAttribute("lifetime", Lifetime));
    RemainingLifetime = Lifetime;

    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("object"))
        {
            ReadObjectComponentFromXML(*child);
        }
        else if (child->hasTagName("Rotation"))
        {
            CQuaternion rotation;
            CXmlUtil::ReadXMLRotation(rotation, *child);
            SetRotation(rotation);
        }
        else if (child->hasTagName("Position"))
        {
            C3DVector position;
            CXmlUtil::ReadXML3DVector(position, *child);
            XMLSetPosition(position);
        }
        else if (child->hasTagName("Flags"))
        {
            DisableBoundsCalculation = child->getBoolAttribute("DisableBoundsCalculation", DisableBoundsCalculation);
        }
        else if (child->hasTagName("Properties"))
        {
            CXmlUtil::ReadPropertyMap(*child, Properties);
        }
    }
    CalculateBounds();
    // A lifetime read here runs from the next update pass.
    if (RemainingLifetime > 0.0f)
        RequestUpdateVisit();
}

void CWorldObjectBase::ReadObjectComponentFromXML(const CXmlElement& element)
{
    const CString className = element.getStringAttribute("class", CString::EmptyString);
    // The class manager reports a name it does not know.
    if (!CClass::GetClassManager()->GetClassFromName(className))
        return;

    CString base;
    unsigned int number = CIndexedString::NoNumber;
    CIndexedString::GetBaseAndNumber(element.getStringAttribute("name", CString::EmptyString), base, number);
    const CIndexedString name(base, number);

    // A component of that name, made by the template for instance, is read again rather than doubled.
    CSmartPointer<CObjectComponentBase> component;
    for (const CSmartPointer<CObjectComponentBase>& entry : Components)
    {
        if (entry && entry->GetName() == name)
        {
            component = entry;
            break;
        }
    }
    if (!component)
    {
        // Held at once, so an object that turns out to be no component is freed again.
        CSmartPointer<CObjectBase> created(CClass::GetClassManager()->CreateClassFromName(className));
        component = dynamic_cast<CObjectComponentBase*>(created.Get());
        if (!component)
        {
            CLogOutput::OutputString(CString("WARNING: '") + className + "' in object '" + GetName().GetString() +
                                     "' is not an object component; it is ignored\n");
            return;
        }
    }

    if (!component->GetOwner() && component->AttachBeforeReadFromXML())
        AddObjectComponent(*component, true);
    GLastReadComponent = component.Get();
    component->ReadFromXML(element);
    GLastReadComponent = nullptr;

    if (component->GetOwner() && component->IsPendingRemoval())
        RemoveObjectComponent(*component, true);
    else if (!component->GetOwner() && !component->IsPendingRemoval())
        AddObjectComponent(*component, true);
}

void CWorldObjectBase::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    if (Id != -1)
        element.setAttribute("id", Id);
    if (!PropertyPath.empty())
        element.setAttribute("property", PropertyPath);
    element.setAttribute("lifetime", Lifetime);

    auto* flags = new CXmlElement(CString("Flags"));
    flags->setAttribute("DisableBoundsCalculation", DisableBoundsCalculation);
    element.addChildElement(flags);

    auto* position = new CXmlElement(CString("Position"));
    CXmlUtil::WriteXML3DVector(*position, Position, false, CString::EmptyString);
    element.addChildElement(position);

    auto* rotation = new CXmlElement(CString("Rotation"));
    CXmlUtil::WriteXMLRotation(*rotation, Rotation.ToEuler(), false, CString::EmptyString);
    element.addChildElement(rotation);

    for (const CSmartPointer<CObjectComponentBase>& entry : Components)
    {
        if (entry && !entry->IsTransient() && !entry->IsPendingRemoval())
            element.addChildElement(entry->CreateObjectXMLElement(CString("object"), full));
    }

    auto* properties = new CXmlElement(CString("Properties"));
    CXmlUtil::WritePropertyMap(*properties, Properties);
    element.addChildElement(properties);
}
