/*
 * Gathers the world objects near its owner, keeps those inside its view cone and range and, if
 * asked, in line of sight, and remembers them for a while after they drop out. Update runs a timer
 * and calls BuildPerceptionLists, which ages old entries, collects candidates from the physics
 * world and files the accepted ones by kind. Interactable objects come from a separate query that
 * ignores the view cone. Insertion keeps one entry per object, nearest first by the distance
 * recorded at that moment. Ageing reads the update timer, so a build must run before the timer is
 * wound back.
 */
#include "framework/components/ObjectComponent_Perception.h"

// [SECTION] Construction and XML
// [SECTION] Update and the debug lines
// [SECTION] Building the lists
// [SECTION] List operations and object tests

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/components/GameplayDebugFlags.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Faction.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Quaternion.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/math/RandomFraction.h"

#include <cmath>
#include <cstdlib>

// The class record is built by the central registration unit.

namespace
{
const char* const SourceFile = "ObjectComponent_Perception.cpp";
const double Pi = 3.14159265358979323846;
// Measured from the facing direction to one side, so 45 degrees makes a cone 90 degrees wide.
const double DefaultFieldOfViewDegrees = 45.0;
// The age of a record for an object that was never seen: older than anything the ageing keeps.
const float NeverSeenAge = 1e8f;
// Below this squared distance the perceiver and the object stand on one point and no direction is defined.
const float SamePointDistanceSquared = 1e-8f;
// Debug lines run this far above both ends.
const float DebugLineRaise = 10.0f;
// Younger entries are drawn in the "just seen" colour.
const float DebugFreshAge = 0.1f;
// Past this many periods the carry-over is taken by a division, not by repeated subtraction.
const float MaxCarrySteps = 64.0f;

// Degrees in double, so that 90 degrees gives a cosine that an object exactly at the side does not exceed.
float CosineOfDegrees(double degrees)
{
    // A wider angle gives a smaller cosine: 45 degrees gives about 0.7071, 90 gives 0 and 180
    // gives -1. A larger facing cosine therefore means closer to straight ahead.
    return static_cast<float>(std::cos(degrees * Pi / 180.0));
}

// Whether the object has an attached component of the class (or one beneath it) that is not being removed.
bool HasLiveComponent(const CWorldObjectBase& object, const CClass& type)
{
    // A null result skips the index instead of ending the search, and a component on its way out
    // does not hide a live one of the same class behind it.
    for (unsigned int i = 0; i < object.GetNumComponents(); ++i)
    {
        const CObjectComponentBase* component = object.GetObjectComponent(i, type);
        if (component && !component->IsPendingRemoval())
            return true;
    }
    return false;
}

// The world object that owns the element through its physics component; null when there is none.
CWorldObjectBase* OwnerOf(const CPhysicsElementBase* element)
{
    const CObjectComponent_Physics* physics = element ? element->GetOwnerComponent() : nullptr;
    return physics ? physics->GetOwner() : nullptr;
}

// Callers pass a non-null object; null would match an entry whose object is gone.
bool IsListed(const CObjectComponent_Perception::CPerceivedList& list, const CWorldObjectBase* object)
{
    for (const CObjectComponent_Perception::CPerceivedObject& entry : list)
        if (entry.Object.Get() == object)
            return true;
    return false;
}
} // namespace

// [SECTION] Construction and XML

CObjectComponent_Perception::CObjectComponent_Perception(const CIndexedString& name)
    : CObjectComponentBase(name),
      UpdateTimer(::RandomFraction() * 0.5f),
      FieldOfViewCosine(CosineOfDegrees(DefaultFieldOfViewDegrees))
{
}

void CObjectComponent_Perception::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    DoInteractionCheck = element.getBoolAttribute("DoInteractionCheck", DoInteractionCheck);
    InteractionIsDirectional = element.getBoolAttribute("InteractionIsDirectional", InteractionIsDirectional);
    InteractionRange = element.getFloatAttribute("InteractionRange", InteractionRange);
    OnlyPerceivePlayers = element.getBoolAttribute("OnlyPerceivePlayers", OnlyPerceivePlayers);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("AutoUpdate"))
        {
            AutoUpdate = child->getBoolAttribute("enabled", AutoUpdate);
            // The interval in force restarts from the configured one just when the attribute is
            // present. Otherwise a value already scaled by player distance stays until the next
            // build works it out again.
            if (child->hasAttribute(CString("interval")))
            {
                UpdateInterval = static_cast<float>(child->getDoubleAttribute("interval", UpdateInterval));
                CurrentInterval = UpdateInterval;
            }
            FarUpdateInterval = static_cast<float>(child->getDoubleAttribute("FarUpdateInterval", FarUpdateInterval));
            FullUpdateDistance =
                static_cast<float>(child->getDoubleAttribute("FullUpdateDistance", FullUpdateDistance));
            FarUpdateDistance = static_cast<float>(child->getDoubleAttribute("FarUpdateDistance", FarUpdateDistance));
        }
        else if (child->hasTagName("View"))
        {
            ViewRange = static_cast<float>(child->getDoubleAttribute("range", ViewRange));
            // Unlike the other keys, a missing angle is the default angle, not the current one.
            FieldOfViewCosine = CosineOfDegrees(child->getDoubleAttribute("fov", DefaultFieldOfViewDegrees));
            RequiresLineOfSight = child->getBoolAttribute("requires_los", RequiresLineOfSight);
            DoLineOfSight = child->getBoolAttribute("do_los", DoLineOfSight);
        }
    }
}

void CObjectComponent_Perception::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("DoInteractionCheck"), DoInteractionCheck);
    element.setAttribute(CString("InteractionIsDirectional"), InteractionIsDirectional);
    element.setAttribute(CString("InteractionRange"), InteractionRange);
    element.setAttribute(CString("OnlyPerceivePlayers"), OnlyPerceivePlayers);
    auto* autoUpdate = new CXmlElement(CString("AutoUpdate"));
    autoUpdate->setAttribute(CString("enabled"), AutoUpdate);
    autoUpdate->setAttribute(CString("interval"), UpdateInterval);
    autoUpdate->setAttribute(CString("FarUpdateInterval"), FarUpdateInterval);
    autoUpdate->setAttribute(CString("FullUpdateDistance"), FullUpdateDistance);
    autoUpdate->setAttribute(CString("FarUpdateDistance"), FarUpdateDistance);
    element.addChildElement(autoUpdate);
    auto* view = new CXmlElement(CString("View"));
    view->setAttribute(CString("range"), ViewRange);
    // The clamp keeps acos within its domain, since a cosine a hair above 1 would write NaN. The
    // default survives the round trip: 0.7071 gives 0.7854 radians, and times 57.2958 that is 45
    // degrees. Angles above 180 come back folded, 270 as 90.
    const float cosine = FieldOfViewCosine < -1.0f ? -1.0f : (FieldOfViewCosine > 1.0f ? 1.0f : FieldOfViewCosine);
    view->setAttribute(CString("fov"), std::acos(cosine) * 57.2958f);
    view->setAttribute(CString("requires_los"), RequiresLineOfSight);
    view->setAttribute(CString("do_los"), DoLineOfSight);
    element.addChildElement(view);
}

// [SECTION] Update and the debug lines

float CObjectComponent_Perception::EffectiveInterval() const
{
    // Written so that a NaN interval takes the bound too.
    return CurrentInterval >= MinimumInterval ? CurrentInterval : MinimumInterval;
}

void CObjectComponent_Perception::Update(float dt)
{
    if (AutoUpdate)
    {
        UpdateTimer += dt;
        // A NaN timer would fail the comparison below for good and an infinite one could not be
        // wound back, so both restart from zero.
        if (!std::isfinite(UpdateTimer))
            UpdateTimer = 0.0f;
        const float interval = EffectiveInterval();
        if (UpdateTimer > interval)
        {
            {
                SCOPE_TIMER(L"CObjectComponent_Perception::Update");
                // Must come before the timer is reduced, because the build adds the timer's whole
                // value to the age of the old entries.
                BuildPerceptionLists();
            }
            // A subtraction that would not change a huge timer must not spin: far past the interval, divide.
            if (UpdateTimer > interval * MaxCarrySteps)
                UpdateTimer = std::fmod(UpdateTimer, interval);
            // Keeps the remainder so that the update rhythm does not drift: with an interval of
            // 0.5, a timer of 1.3 goes to 0.8 and then 0.3. One late frame causes a single build,
            // however many intervals it spans.
            while (UpdateTimer > interval)
                UpdateTimer -= interval;
            // A negative FarUpdateDistance turns the scaling by player distance off. Otherwise the
            // interval follows a straight line through the two configured distances. With
            // intervals 0.5 and 2.5 at distances 10 and 50, a player at 30 gives 0.5 + 2.0 * 20 /
            // 40 = 1.5. The line is not cut off at either end; EffectiveInterval supplies the
            // lower bound. The result counts from the next Update, as this one has already fetched
            // its interval.
            if (FarUpdateDistance >= 0.0f)
            {
                // Stays at -1 when there is no player manager or no owner, and goes into the
                // formula below as it is.
                float distance = -1.0f;
                CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
                CWorldObjectBase* owner = GetOwner();
                if (players && owner)
                {
                    CPlayer* nearest = nullptr;
                    distance = players->GetDistanceToNearestPlayer(owner->GetPosition(), nearest);
                }
                // Equal distances would divide by zero: the configured interval stays in force.
                if (FarUpdateDistance == FullUpdateDistance)
                    CurrentInterval = UpdateInterval;
                else
                    CurrentInterval = UpdateInterval + (FarUpdateInterval - UpdateInterval) *
                                                           (distance - FullUpdateDistance) /
                                                           (FarUpdateDistance - FullUpdateDistance);
            }
        }
    }
    // Drawn on each Update, not just after a build, so the lines follow moving objects between
    // builds. The owner test here is what lets DrawDebugLines use the owner unchecked.
    if (GDebugPerception && GetOwner() && !IsPlayerObject(GetOwner()))
        DrawDebugLines();
}

void CObjectComponent_Perception::DrawDebugLines()
{
    const C3DVector raise(0.0f, 0.0f, DebugLineRaise);
    const C3DVector from = GetOwner()->GetPosition() + raise;
    const CColor seen(1.0f, 0.5f, 0.0f, 1.0f);
    const CColor fresh(1.0f, 0.0f, 1.0f, 1.0f);
    for (const CPerceivedObject& entry : Perceived)
        if (const CWorldObjectBase* object = entry.Object.Get())
            CDebugRender::DrawLine(from, object->GetPosition() + raise, entry.Age >= DebugFreshAge ? seen : fresh,
                                   false, nullptr);
}

// [SECTION] Building the lists

C3DVector CObjectComponent_Perception::GetFacingDirection() const
{
    const CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return C3DVector(1.0f, 0.0f, 0.0f);
    const CQuaternion& q = owner->GetRotation();
    // This is the local X axis turned by the quaternion. A quarter turn about Z, with W and Z both
    // 0.7071, gives (0, 1, 0). The result has unit length only for a unit quaternion, and the
    // facing cosines in MakeRecord rely on that.
    return C3DVector(q.W * q.W - (q.X * q.X + q.Y * q.Y + q.Z * q.Z) + 2.0f * q.X * q.X,
                     2.0f * q.X * q.Y + 2.0f * q.W * q.Z, 2.0f * q.X * q.Z - 2.0f * q.W * q.Y);
}

// Needs an owner; both callers run after BuildPerceptionLists has checked for one. Age, Position
// and LastSeenPosition keep their defaults here, and the build fills them in for accepted
// candidates.
CObjectComponent_Perception::CPerceivedObject CObjectComponent_Perception::MakeRecord(CWorldObjectBase& object) const
{
    CPerceivedObject record;
    record.Object = &object;
    const C3DVector toObject = object.GetBounds().Centre - GetOwner()->GetPosition();
    const float distanceSquared = toObject.GetMagnitudeSquared();
    record.Distance = toObject.GetMagnitude();
    // The dot product divided by the distance is the cosine of the angle off the facing direction.
    // Facing (1, 0, 0) with the object at offset (3, 4, 0) gives 3 / 5 = 0.6, which is outside a
    // 45 degree view. On one point the division is skipped and the record's default cosine stands.
    if (!(distanceSquared < SamePointDistanceSquared))
        record.FacingCosine = (GetFacingDirection() | toObject) / record.Distance;
    return record;
}

bool CObjectComponent_Perception::IsInLineOfSight(const CPhysicsWorldBase& physics, CWorldObjectBase& object) const
{
    SCOPE_TIMER(L"Perception::BuildPerceptionLists::DoLOS");
    CWorldObjectBase* owner = GetOwner();
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    // The hit list takes its memory from the thread's scratch pad. The inner block ends the list's
    // life before the pad is popped back to this marker; popping earlier would free memory still
    // in use.
    const unsigned int marker = pad.GetMarker();
    bool seen = true;
    {
        CPhysicsRay_Line3D ray(owner->GetPosition(), object.GetBounds().Centre,
                               CPhysicsRayBase::Flag_PathBuildingBlockers);
        CSpatialSearchResults<CPhysicsElementBase> hits(pad);
        physics.RayCast(ray, hits);
        for (const CSpatialSearchResult<CPhysicsElementBase>& hit : hits.Results)
        {
            // A blocker that belongs to no object is a wall of its own.
            const CWorldObjectBase* blocker = OwnerOf(hit.Element);
            // The ray starts at the owner and ends in the object, so hits on either of them do not
            // count as blocking.
            if (blocker != &object && blocker != owner)
            {
                seen = false;
                break;
            }
        }
    }
    pad.PopFromMarker(marker);
    return seen;
}

void CObjectComponent_Perception::BuildPerceptionLists()
{
    {
        SCOPE_TIMER(L"Perception::UpdatePerceptionLists");
        const float elapsed = UpdateTimer;
        // Ageing comes first, so records inserted later in this build keep their fresh age. It
        // also runs when the owner is not placed or has no physics world, so memories fade even
        // then.
        for (CPerceivedList* list : {&Perceived, &Interactables, &Characters, &Enemies, &Players})
            UpdatePerceptionList(*list, elapsed);
    }
    Candidates.clear();

    CWorldObjectBase* owner = GetOwner();
    const bool placed = owner && owner->GetOwner();
    RQWarning(placed, "Owner && Owner->GetOwner()", SourceFile, __LINE__, "Assert!");
    if (!placed)
        return;
    const CPhysicsWorldBase* physics = CGameComponent_PhysicsSystem::FindWorld(owner->GetWorld());
    if (!physics)
        return;

    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        CSpatialSearchResults<CPhysicsElementBase> found(pad);
        physics->GetElementsInRadius(owner->GetPosition(), ViewRange, found);
        for (const CSpatialSearchResult<CPhysicsElementBase>& result : found.Results)
        {
            CWorldObjectBase* object = OwnerOf(result.Element);
            // One object can own several physics elements, and the list check keeps it from being
            // measured again for each of them.
            if (!object || object == owner || IsListed(Candidates, object))
                continue;
            // This filter goes by IsEnemyObject and applies to view candidates; the interaction
            // check does not consult it.
            if (OnlyPerceivePlayers && !IsEnemyObject(object))
                continue;
            InsertPerceivedObjectRecordInList(Candidates, MakeRecord(*object));
        }
    }
    pad.PopFromMarker(marker);

    // Either flag causes a cast, with different results. RequiresLineOfSight drops an object that
    // is hidden, while DoLineOfSight alone still lists it with its old age and last seen position.
    // With neither flag, whatever passes the cone and range test counts as seen.
    const bool lineOfSight = RequiresLineOfSight || DoLineOfSight;
    for (const CPerceivedObject& candidate : Candidates)
    {
        CWorldObjectBase* object = candidate.Object.Get();
        // The cheap tests run before the cast. Distance goes to the centre of the object's bounds,
        // so an object centred at or beyond ViewRange is dropped even if the radius query returned
        // it. The comparisons are negated so that NaN is rejected too.
        if (!object || !(candidate.FacingCosine > FieldOfViewCosine) || !(candidate.Distance < ViewRange))
            continue;
        float keptAge = NeverSeenAge;
        C3DVector keptPosition;
        // Has to be looked up before the insertion below, which erases the old entry. That entry
        // was already aged in this build: seen last time and hidden now, with 0.6 on the timer, it
        // carries an age of 0.6.
        for (const CPerceivedObject& old : Perceived)
            if (old.Object.Get() == object)
            {
                keptAge = old.Age;
                keptPosition = old.LastSeenPosition;
                break;
            }
        const bool seen = !lineOfSight || IsInLineOfSight(*physics, *object);
        // An earlier entry for the hidden object stays in the lists untouched and goes on ageing
        // until MaxAge removes it.
        if (!seen && RequiresLineOfSight)
            continue;
        CPerceivedObject record = candidate;
        record.Position = object->GetPosition();
        // Position follows the object even while it is hidden; LastSeenPosition moves only when it
        // is seen.
        record.LastSeenPosition = seen ? object->GetPosition() : keptPosition;
        record.Age = seen ? 0.0f : keptAge;
        InsertPerceivedObjectRecordInList(Perceived, record);
        // The kinds overlap: a player also lands in Characters, and in Enemies if the factions say
        // so.
        if (IsPlayerObject(object))
            InsertPerceivedObjectRecordInList(Players, record);
        if (IsCharacterObject(object))
            InsertPerceivedObjectRecordInList(Characters, record);
        if (IsEnemyObject(object))
            InsertPerceivedObjectRecordInList(Enemies, record);
    }

    if (DoInteractionCheck)
        DoInteractionCheckIn(*physics);
}

void CObjectComponent_Perception::DoInteractionCheckIn(const CPhysicsWorldBase& physics)
{
    SCOPE_TIMER(L"Perception::BuildPerceptionLists::do_interaction_check");
    CWorldObjectBase* owner = GetOwner();
    const CObjectComponent_Physics* body = owner->GetPhysicsComponent();
    // The sweep takes its box from the owner's body; without one there is nothing to sweep.
    RQWarning(body || !InteractionIsDirectional, "physics", SourceFile, __LINE__, "Assert!");
    // The radius query needs no body, so an owner without one can still find interactable objects
    // in that mode.
    if (!body && InteractionIsDirectional)
        return;

    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        CSpatialSearchResults<CPhysicsElementBase> found(pad);
        const C3DVector& position = owner->GetPosition();
        if (InteractionIsDirectional)
        {
            // The box takes half the body's size as its half extents and travels InteractionRange
            // along the facing direction. From (5, 0, 0) facing (1, 0, 0) with a range of 2, it
            // ends at (7, 0, 0).
            CPhysicsRay_SweptBox sweep(position, position + GetFacingDirection() * InteractionRange,
                                       body->GetBounds().Size * 0.5f, CPhysicsRayBase::DefaultFlags /* every kind */);
            physics.RayCast(sweep, found);
        }
        else
            physics.GetElementsInRadius(position, InteractionRange, found);
        for (const CSpatialSearchResult<CPhysicsElementBase>& result : found.Results)
        {
            CWorldObjectBase* object = OwnerOf(result.Element);
            // Several elements of one object replace each other's record instead of adding
            // duplicates. Objects no longer found are not removed here; they leave through ageing.
            if (object && object != owner && HasLiveComponent(*object, Class_CObjectComponent_PlayerInteraction))
                InsertPerceivedObjectRecordInList(Interactables, MakeRecord(*object));
        }
    }
    pad.PopFromMarker(marker);
}

// [SECTION] List operations and object tests

void CObjectComponent_Perception::UpdatePerceptionList(CPerceivedList& list, float elapsed)
{
    // Compacts in place and keeps the order, so the list stays sorted by distance. If the second
    // of three entries has expired, the third is copied to index 1 and the tail from index 2 is
    // erased. An age of exactly MaxAge is still kept.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        CPerceivedObject& entry = list[i];
        entry.Age += elapsed;
        if (!entry.Object.Get() || entry.Age > MaxAge)
            continue;
        if (kept != i)
            list[kept] = entry;
        ++kept;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

void CObjectComponent_Perception::InsertPerceivedObjectRecordInList(CPerceivedList& list,
                                                                    const CPerceivedObject& given)
{
    // A copy first: the record may be an entry of this very list.
    const CPerceivedObject record = given;
    const CWorldObjectBase* object = record.Object.Get();
    // Stopping at the first match is enough, because this replacement on each insertion keeps an
    // object from being listed twice.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->Object.Get() == object)
        {
            list.erase(it);
            break;
        }
    auto at = list.begin();
    // Walks past entries of equal distance, so a new 5 in 2, 5, 9 goes between 5 and 9. A NaN
    // distance compares false throughout and ends up last.
    while (at != list.end() && !(at->Distance > record.Distance))
        ++at;
    list.insert(at, record);
}

bool CObjectComponent_Perception::IsPlayerObject(CWorldObjectBase* object) const
{
    RQWarning(object != nullptr, "world_object", SourceFile, __LINE__, "Assert!");
    return object && HasLiveComponent(*object, Class_CObjectComponent_PlayerInput);
}

bool CObjectComponent_Perception::IsCharacterObject(CWorldObjectBase* object) const
{
    RQWarning(object != nullptr, "world_object", SourceFile, __LINE__, "Assert!");
    // Returns before HasLiveComponent would dereference the null, and spares a second warning from
    // IsPlayerObject.
    if (!object)
        return false;
    return HasLiveComponent(*object, Class_CObjectComponent_AIBrain) || IsPlayerObject(object);
}

bool CObjectComponent_Perception::IsEnemyObject(CWorldObjectBase* object) const
{
    RQWarning(object != nullptr, "world_object", SourceFile, __LINE__, "Assert!");
    const CWorldObjectBase* owner = GetOwner();
    // The owner is passed first and the object second, so the question is put from the owner's
    // side. Without an owner nothing is an enemy.
    return object && owner && CObjectComponent_Faction::IsEnemy(*owner, *object);
}
