/*
 * Ties a world object to its shape in the physics world and holds what moving bodies share: swept
 * tests, steps, slides, touches and network state. XML fills the physics element with primitives,
 * activation places it at the owner and adds it to the physics world, and owner moves carry it
 * along. SweepPass tests a move from PreviousPosition, sorts the hits with ClassifyContact and
 * leaves the adjustment for the nearest block. Collision records go to ProcessCollisions, which
 * updates the touch lists of both bodies and tells their listeners.
 */
#include "framework/components/ObjectComponent_Physics.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/PhysicsNeighbours.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/math/Color.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsEventListener.h"
#include "framework/physics/PhysicsPrimitiveBase.h"
#include "framework/physics/PhysicsPrimitive_Box.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/ResourceObject_CollisionMesh.h"
#include "framework/physics/ResourceObject_CollisionMesh2D.h"
#include "framework/physics/ResourceObject_PhysicsMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Physics, &Class_CObjectComponentBase)

namespace
{
const char SourceFile[] = "library/src/framework/components/ObjectComponent_Physics";

// A listener may unregister itself (or another) while it is told, so the set is copied first.
template <class Call>
void TellListeners(const std::vector<CPhysicsEventListener*>& listeners, Call call)
{
    // Up to eight listeners are copied to the stack, so the usual call allocates nothing; a ninth
    // moves the copy to the heap.
    CPhysicsEventListener* fixed[8];
    const size_t count = listeners.size();
    std::vector<CPhysicsEventListener*> more;
    CPhysicsEventListener** snapshot = fixed;
    if (count > 8)
    {
        more.assign(listeners.begin(), listeners.end());
        snapshot = more.data();
    }
    else
        std::copy(listeners.begin(), listeners.end(), fixed);
    // The copy fixes who may be told, while the search looks in the live list. A listener removed
    // by an earlier call is therefore skipped, and one added meanwhile waits for the next event.
    // The binary search needs the address order that RegisterEventListener keeps.
    for (size_t i = 0; i < count; ++i)
        if (std::binary_search(listeners.begin(), listeners.end(), snapshot[i]))
            call(*snapshot[i]);
}

// The box of a "Box" child: from "Position" to "Position" + "Size", else centred on the origin.
C3DBox ReadBox(const CXmlElement& element)
{
    // Without a "Size" child the extents are read from the box element itself.
    C3DVector size;
    const CXmlElement* sizeElement = element.getChildByName("Size");
    CXmlUtil::ReadXML3DVector(size, sizeElement ? *sizeElement : element);
    C3DVector low;
    C3DVector high;
    if (const CXmlElement* positionElement = element.getChildByName("Position"))
    {
        C3DVector position;
        CXmlUtil::ReadXML3DVector(position, *positionElement);
        // A negative size is allowed, because the corners are sorted per axis: position 10 with
        // size -4 gives 6 to 10.
        const C3DVector end = position + size;
        for (int i = 0; i < 3; ++i)
        {
            low[i] = std::min(position[i], end[i]);
            high[i] = std::max(position[i], end[i]);
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            // Size 4 gives -2 to 2, and so does size -4, since only the magnitude counts here.
            high[i] = std::fabs(size[i]) * 0.5f;
            low[i] = -high[i];
        }
    }
    C3DBox box(low, high);
    box.Valid = true;
    box.BoundingRadius = -1.0f;
    return box;
}

// Null when the element names no resource or when the resource found is of another type. The
// callers then make no primitive for that shape.
template <class T> T* RequestResource(const CXmlElement& element, const CClass& type)
{
    const CString& path = element.getStringAttribute("Resource", CString());
    if (path.empty())
        return nullptr;
    return dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), type, true));
}
} // namespace

CObjectComponent_Physics::CObjectComponent_Physics(const CIndexedString& name) : CObjectComponentBase(name)
{
    // Static bodies are touched too: a crate or a floor keeps the movers on it.
    TouchingComponents.reserve(TouchRoom);
    // Made this early so that ReadFromXML has an element to put primitives and flags on. If no
    // physics system is found yet, AddToPhysicsSystem tries again.
    CreatePhysicsElement();
}

CObjectComponent_Physics::~CObjectComponent_Physics() = default;

void CObjectComponent_Physics::ReserveCollisionLists(std::vector<CCollisionRecord>& collisions)
{
    // ProcessCollisions files one weak pointer for each record, so both lists get the same room in
    // advance and a normal update need not grow them.
    collisions.reserve(TouchRoom);
    ProcessedOthers.reserve(TouchRoom);
}

// [SECTION] Element, world and system

CGameComponent_PhysicsSystem* CObjectComponent_Physics::PhysicsSystemOf(CGameFramework* game)
{
    CGameComponent* found = nullptr;
    if (!game || !game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem))
        return nullptr;
    return static_cast<CGameComponent_PhysicsSystem*>(found);
}

void CObjectComponent_Physics::CreatePhysicsElement()
{
    // The game of the body's own world comes first; the global game serves a body that is not in a
    // world yet. If neither has a physics system, PhysicsElement stays as it was, and the other
    // methods test for null before they use it.
    CGameComponent_PhysicsSystem* system = nullptr;
    CWorld* level = GetWorld();
    if (level && level->GetGame())
    {
        system = PhysicsSystemOf(level->GetGame());
        RQWarning(system != nullptr, "GetWorld()->GetGame()->GetPhysicsSystem()", SourceFile, 116, "Assert!");
    }
    else
    {
        system = PhysicsSystemOf(CGameFramework::Game.Get());
        RQWarning(system != nullptr, "CGameFramework::Game->GetPhysicsSystem()", SourceFile, 121, "Assert!");
    }
    if (system)
        SetPhysicsElement(system->CreateElement());
}

void CObjectComponent_Physics::SetPhysicsElement(CPhysicsElementBase* element)
{
    PhysicsElement = element;
    // The element points back to this component, so the link has to be set again whenever the
    // element is replaced.
    if (element)
        element->SetOwnerComponent(this);
}

CGameComponent_PhysicsSystem* CObjectComponent_Physics::GetPhysicsSystem() const
{
    CWorld* level = GetWorld();
    if (!level)
        return nullptr;
    RQWarning(level->GetGame() != nullptr, "world->GetGame()", SourceFile, 689, "Assert!");
    return PhysicsSystemOf(level->GetGame());
}

CPhysicsWorldBase* CObjectComponent_Physics::GetPhysicsWorld()
{
    // Looked up once and then kept. OnActivate clears it, so a body activated in another world
    // does not go on using the former one.
    if (PhysicsWorld)
        return PhysicsWorld.Get();
    CWorld* level = GetWorld();
    CGameComponent_PhysicsSystem* system = level ? PhysicsSystemOf(level->GetGame()) : nullptr;
    if (!system)
        return nullptr;
    PhysicsWorld = system->GetWorld(*level);
    return PhysicsWorld.Get();
}

void CObjectComponent_Physics::AddToPhysicsSystem()
{
    // Second chance for a body whose constructor found no physics system.
    if (!PhysicsElement)
        CreatePhysicsElement();
    CPhysicsWorldBase* world = GetPhysicsWorld();
    if (world && PhysicsElement)
        world->AddElement(*PhysicsElement);
}

void CObjectComponent_Physics::RemoveFromPhysicsSystem()
{
    CPhysicsWorldBase* world = GetPhysicsWorld();
    if (world && PhysicsElement)
        world->RemoveElement(*PhysicsElement);
}

// [SECTION] Lifecycle

void CObjectComponent_Physics::OnActivate()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    // Cleared before anything below asks for the physics world, so that the lookup uses the world
    // the owner is in now.
    PhysicsWorld = nullptr;
    // All remembered places start at the owner's present one. The first sweep then has no stale
    // distance to cover, and neither the target position nor the target rotation pulls the body
    // away.
    PreviousPosition = owner->GetPosition();
    TargetRotation = owner->GetRotation();
    NetworkPosition = owner->GetPosition();
    MoveTarget = owner->GetPosition();
    // The element is moved before it is added, so it enters the physics world where the owner
    // stands and not where it was last. A body without primitives has nothing to hit and stays
    // out.
    UpdateElementTransform();
    CalculateBounds();
    if (PhysicsElement && !PhysicsElement->GetPrimitives().empty())
        AddToPhysicsSystem();
}

void CObjectComponent_Physics::OnDeactivate()
{
    RemoveFromPhysicsSystem();
}

void CObjectComponent_Physics::OnOwnerMove()
{
    SetNeedsUpdate(true);
    if (PhysicsElement && !PhysicsElement->GetPrimitives().empty())
        UpdateElementTransform();
    // Until a valid previous position exists, a move sets it to the owner's position, so the first
    // placement does not count as distance travelled. Later moves leave it alone, and the next
    // sweep still starts where the last update left the body.
    if (!PreviousPositionValid)
    {
        PreviousPosition = GetOwner() ? GetOwner()->GetPosition() : C3DVector::ZeroVector;
        PreviousPositionValid = true;
    }
}

void CObjectComponent_Physics::Update(float)
{
    if (!GetOwner())
        return;
    // The previous position catches up with the owner here, so this kind of body shows no movement
    // and no speed of its own after an update.
    PreviousPosition = GetOwner()->GetPosition();
    CurrentVelocity = C3DVector::ZeroVector;
    // Another update again would write the same until the owner moves or the velocity is set; a mover's own update
    // does more, so only a body whose update this is rests.
    if (GetClass().InheritsUpdateFrom(typeid(*this), typeid(CObjectComponent_Physics)))
        SetNeedsUpdate(false);
}

// [SECTION] Motion and shape

void CObjectComponent_Physics::UpdateElementTransform()
{
    if (!PhysicsElement)
        return;
    // An axis-aligned body keeps the identity rotation, whatever the owner and the relative
    // rotation say. The offset is only added: with an offset of (10, 0, 0), an owner at (100, 0,
    // 0) turned a quarter about Z still has its element at (110, 0, 0). Without an owner the
    // relative values serve as the world transform.
    const CQuaternion identity;
    if (CWorldObjectBase* owner = GetOwner())
    {
        // The offset is deliberately not turned with the owner.
        const C3DVector position = owner->GetPosition() + RelativeTranslation;
        PhysicsElement->Move(position, AxisAligned ? identity : owner->GetRotation() * RelativeRotation);
    }
    else
        PhysicsElement->Move(RelativeTranslation, AxisAligned ? identity : RelativeRotation);
}

void CObjectComponent_Physics::SetPosition(const C3DVector& position)
{
    // The position is the offset from the owner, not a place in the world. Setting the same offset
    // again does not move the element.
    if (position == RelativeTranslation)
        return;
    RelativeTranslation = position;
    UpdateElementTransform();
}

const C3DBox& CObjectComponent_Physics::GetBounds() const
{
    return PhysicsElement ? PhysicsElement->GetLocalBounds() : C3DBox::NullBox;
}

void CObjectComponent_Physics::CalculateBounds()
{
    if (GetOwner())
        GetOwner()->CalculateBounds();
}

void CObjectComponent_Physics::ResetPhysics()
{
    // SetSteering also raises HasSteering, so after a reset a client's NetworkUpdate sends
    // velocity with steering instead of velocity with rotation.
    SetVelocity(C3DVector::ZeroVector);
    SetSteering(0.0f);
    SetThrottle(0.0f);
    CurrentVelocity = C3DVector::ZeroVector;
}

void CObjectComponent_Physics::ReleaseForces(std::vector<C3DVector>& forces)
{
    // Emptied, its memory kept: a body that bounces queues a force again soon, and updates allocate nothing.
    forces.clear();
}

CPhysicsWorldBase* CObjectComponent_Physics::SteppingWorld()
{
    // The world and its game are tested first because GetPhysicsWorld may still hold a world found
    // earlier. An owner that is in no world gets null even then.
    const CWorldObjectBase* owner = GetOwner();
    const CWorld* level = owner ? owner->GetWorld() : nullptr;
    return level && level->GetGame() ? GetPhysicsWorld() : nullptr;
}

void CObjectComponent_Physics::AddForces(C3DVector& v, const std::vector<C3DVector>& forces)
{
    // Each force is added to the velocity as it is, without mass or time step, so a queued force
    // is in effect a change of velocity.
    for (const C3DVector& force : forces)
        v += force;
}

CObjectComponent_Physics::CTurnStep CObjectComponent_Physics::TurnTowardTarget(const CWorldObjectBase& owner) const
{
    // Returns the present angles and, per axis, target minus present: yaw 30 with target 100 gives
    // 70. The differences are not brought into a half-turn range here.
    const CEulerRotation current = owner.GetRotation().ToEuler();
    const CEulerRotation target = TargetRotation.ToEuler();
    return {current, CEulerRotation(target.Yaw - current.Yaw, target.Pitch - current.Pitch, target.Roll - current.Roll)};
}

void CObjectComponent_Physics::TurnTowardRotation(const CQuaternion& rotation)
{
    TargetRotation = rotation;
    // From now on a client's NetworkUpdate sends this target; before that it sends the direction
    // of the desired velocity.
    HasTargetRotation = true;
}

void CObjectComponent_Physics::SetSteering(float steering)
{
    Steering = steering;
    HasSteering = true;
}

void CObjectComponent_Physics::SetDesiredFacingDirection(const C3DVector& direction)
{
    // Changes the target only and leaves HasTargetRotation as it was, unlike TurnTowardRotation.
    TargetRotation = CQuaternion(direction.GetUnitOrZero().ToEuler());
}

void CObjectComponent_Physics::SetDesiredFacingDirection2D(const C3DVector& direction)
{
    // Dropping Z keeps the body level when it turns to something higher or lower than itself.
    SetDesiredFacingDirection(C3DVector(direction.X, direction.Y, 0.0f));
}

C3DVector CObjectComponent_Physics::GetPredictedPosition(float t)
{
    // A straight line along the desired velocity, which takes no account of obstacles or of the
    // speed really reached: from X 100 at 50 per second, half a second gives 125. Without an owner
    // the result is the displacement alone.
    const C3DVector move = DesiredVelocity * t;
    return GetOwner() ? GetOwner()->GetPosition() + move : move;
}

bool CObjectComponent_Physics::RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const
{
    // A body without an element is never hit, and the result is then left as the caller passed it.
    return PhysicsElement && PhysicsElement->RayCast(ray, result);
}

bool CObjectComponent_Physics::RayCast(const C3DVector& from, const C3DVector& to, CRayCastResult& result) const
{
    CPhysicsRay_Line3D ray(from, to, CPhysicsRayBase::DefaultFlags);
    return RayCast(ray, result);
}

void CObjectComponent_Physics::RenderCollision(CSceneGraph& graph)
{
    if (PhysicsElement)
        PhysicsElement->RenderDebug(graph);
}

namespace
{
// Toward zero to whole centimetres. A value already on a centimetre comes back in float as a hair short of it
// (2.99 - 3 is -0.0099999): it keeps its centimetre, so truncating a truncated move changes nothing.
float TruncateToCentimetres(float value)
{
    // For 2.99 - 3 this is about -0.99999, within 0.001 of -1, so the result is -0.01 and not 0. A
    // value of 0.0199 gives 1.99, which is too far from 2 to be rounded, and is cut to 0.01.
    const float centimetres = value * 100.0f;
    const float nearest = std::round(centimetres);
    return (std::fabs(centimetres - nearest) < 1e-3f ? nearest : std::trunc(centimetres)) * 0.01f;
}
} // namespace

C3DVector CObjectComponent_Physics::TruncateMove(const C3DVector& move)
{
    return C3DVector(TruncateToCentimetres(move.X), TruncateToCentimetres(move.Y), TruncateToCentimetres(move.Z));
}

void CObjectComponent_Physics::AddCollisionRecord(std::vector<CCollisionRecord>& records,
                                                  CObjectComponent_Physics* component, const C3DVector& normal)
{
    // One record per component, and the first normal wins. A body met through several elements or
    // in several passes is then reported once by ProcessCollisions.
    for (const CCollisionRecord& record : records)
        if (record.OtherComponent == component)
            return;
    CCollisionRecord record;
    record.OtherComponent = component;
    record.ContactNormal = normal;
    records.push_back(record);
}

CObjectComponent_Physics::ESurfaceContact CObjectComponent_Physics::ClassifyContact(
    const CPhysicsElementBase& element, const C3DVector& p, const C3DVector& shift, const C3DVector& halfExtents,
    const CRayCastResult& hit, C3DVector& face) const
{
    // Moves are whole centimetres, so a box often lies exactly on a face. The swept box counts a touching start as
    // inside, with the reverse of the move for a normal, and a path flush with a face as meeting the edge of the
    // face head-on: both would make the floor under a sliding box a wall or a step.
    const C3DVector m = p - PreviousPosition;
    if (hit.HitTime <= StartContactTime)
    {
        // A box a hair smaller shows whether this one only touches the element and which face it touches.
        const C3DVector inset(ContactTolerance, ContactTolerance, ContactTolerance);
        CPhysicsRay_SweptBox probe(PreviousPosition + shift, p + shift, halfExtents - inset,
                                   CPhysicsRayBase::DefaultFlags);
        // A miss means that only the outer skin of the box touched the element, so the contact is
        // no obstacle and the caller passes over it.
        CRayCastResult touched;
        if (!element.RayCast(probe, touched))
            return ESurfaceContact::Graze;
        // Even the smaller box starts in contact, so the body is really inside the element and the
        // normal cannot be used to choose a step.
        if (touched.HitTime <= StartContactTime)
            return ESurfaceContact::Inside;
        // A box lifted onto a step it stood against ends above the whole element.
        if ((p + shift - halfExtents).Z >= element.GetBounds().Max.Z - ContactTolerance)
            return ESurfaceContact::Graze;
        face = touched.HitNormal;
        // The probe's normal is that of the face itself. Moving into it, as when gravity presses a
        // box on the floor, is Resting; moving along it or away from it is Graze and leaves the
        // move as it is.
        return (m | face) < 0.0f ? ESurfaceContact::Resting : ESurfaceContact::Graze;
    }
    const C3DVector& h = hit.HitNormal;
    // Floors and glancing contacts need no further test. A dot product of -0.2 is a path about
    // 11.5 degrees off the face, so a move (1, 0, 0) against a normal (-1, 0, 0) gives -1 and goes
    // on. SweepPass uses the same two limits to decide on climbing, so change them together.
    if (h.Z >= 0.9f || (m.GetUnitOrZero() | h) >= -0.2f)
        return ESurfaceContact::Hit;
    // Met head-on: a step only when its top rises above where the box's bottom starts. Else the box runs over the
    // element's top, and meets its side only by sinking below the top on the way.
    CRayCastResult top;
    // The first term is how far the top lies above the box's bottom at the end of the move; adding
    // m.Z measures it from the bottom at the start. With a StepHeight of 50, a hit at 0.96 and a
    // fall of 2, it is 2 - 2 = 0 and the box runs over the top. With a hit at 0.5 it is 25 - 2 =
    // 23, and the side is a real obstacle.
    if (!CastStepDown(element, p, shift, halfExtents, top) || top.HitNormal.Z <= 0.5f ||
        StepHeight * (1.0f - top.HitTime) + m.Z > ContactTolerance)
        return ESurfaceContact::Hit;
    // From here the top face replaces the side's normal, so a box sinking on its way is held up by
    // the surface and not stopped by the edge.
    face = top.HitNormal;
    return (m | face) < 0.0f ? ESurfaceContact::Resting : ESurfaceContact::Graze;
}

bool CObjectComponent_Physics::CastStepDown(const CPhysicsElementBase& element, const C3DVector& p,
                                            const C3DVector& shift, const C3DVector& halfExtents,
                                            CRayCastResult& hit) const
{
    // The box is dropped from StepHeight above the end of the move to the end itself. A hit at
    // time t therefore means a surface StepHeight * (1 - t) above the end position: t near 0 is a
    // full step or more, and t near 1 is level with the body.
    CPhysicsRay_SweptBox step(p + C3DVector(0.0f, 0.0f, StepHeight) + shift, p + shift, halfExtents,
                              CPhysicsRayBase::DefaultFlags);
    return element.RayCast(step, hit);
}

bool CObjectComponent_Physics::FindStepUp(const CPhysicsElementBase& element, const C3DVector& p,
                                          const C3DVector& shift, const C3DVector& halfExtents, C3DVector& lift) const
{
    // A hit at 0.01 or earlier means the raised box already meets the element, so the obstacle is
    // too high to climb. A normal with Z of 0.5 or less is a slope of 60 degrees or more, which is
    // no tread to stand on. The lift is written only on success.
    CRayCastResult hit;
    if (!CastStepDown(element, p, shift, halfExtents, hit) || hit.HitTime <= 0.01f || hit.HitNormal.Z <= 0.5f)
        return false;
    // With a StepHeight of 40, a hit at 0.75 puts the tread 10 above the end position, so the body
    // is raised by 10 plus StepLift.
    lift = C3DVector(0.0f, 0.0f, StepLift + StepHeight * (1.0f - hit.HitTime));
    return true;
}

C3DVector CObjectComponent_Physics::SlideResponse(const C3DVector& move, const C3DVector& normal, float time,
                                                  float slidiness)
{
    // The share of the move left after the hit, plus a tenth of the whole move so that the body
    // ends clear of the face. A hit at 0.5 gives 0.6.
    const float k = (1.0f - time) + 0.1f;
    const float sigma = std::max(0.0f, std::min(1.0f, slidiness));
    // Returns a correction to add to the move. At slidiness 1 only the part along the normal is
    // taken back, at 0 the rest of the whole move. For move (10, 0, -4), normal (0, 0, 1) and time
    // 0.5, slidiness 1 gives (0, 0, 2.4) and slidiness 0 gives (-6, 0, 2.4).
    C3DVector q = -((move * (1.0f - sigma) + normal * (sigma * (move | normal))) * k);
    const float length = q.GetMagnitude();
    // With next to nothing to correct, the whole move is taken back instead. Other corrections
    // shorter than 0.005 are stretched to that length: one of 0.001 is multiplied by 5.
    if (length < 1e-8f)
        q = -move;
    else if (length < 0.005f)
        q *= 0.005f / length;
    return q;
}

void CObjectComponent_Physics::SweepPass(CPhysicsWorldBase& world, const C3DVector& p, const C3DVector& queryCentre,
                                         float radius, const C3DVector& shift, const C3DVector& halfExtents,
                                         bool skipOwnersElements, bool drawHits,
                                         std::vector<CCollisionRecord>& records, CSweepPass& pass)
{
    // The caller sets pass.BestTime before the call, and only hits earlier than it count.
    // Afterwards Best, BestNormal and Adjustment describe the nearest block. That block gets no
    // record here; only elements that do not block are recorded.
    const C3DVector m = p - PreviousPosition;
    const C3DVector u = m.GetUnitOrZero();
    ForEachOtherPhysicsElement(world, *this, queryCentre, radius, [&](CPhysicsElementBase* element,
                                                                      CObjectComponent_Physics* other) {
        if (skipOwnersElements && other->GetOwner() == GetOwner())
            return;
        CPhysicsRay_SweptBox ray(PreviousPosition + shift, p + shift, halfExtents, CPhysicsRayBase::DefaultFlags);
        CRayCastResult hit;
        // A hit at the same time as the best one so far is dropped, so of two equal blocks the one
        // visited first stays.
        if (!element->RayCast(ray, hit) || hit.HitTime >= pass.BestTime)
            return;
        if (drawHits)
            CDebugRender::DrawBox(element->GetBounds(), CMatrix4(), CColor(1, 1, 0, 1), false, nullptr);
        // Something that does not block is noted as a touch but leaves the pass alone, so the move
        // goes on through it.
        if (!element->IsBlocking())
        {
            AddCollisionRecord(records, other, hit.HitNormal);
            return;
        }
        // Bodies that do not keep to surfaces take the hit as it came. For the others
        // ClassifyContact may replace the normal with that of the face really touched, and the
        // climbing test and the slide below both use the replacement.
        C3DVector h = hit.HitNormal;
        const ESurfaceContact contact = KeepsToSurfaces()
                                            ? ClassifyContact(*element, p, shift, halfExtents, hit, h)
                                            : ESurfaceContact::Hit;
        // Left before BestTime is changed; otherwise the floor a box slides along, touched at time
        // 0, would hide the wall further ahead.
        if (contact == ESurfaceContact::Graze)
            return;
        // A box that starts inside the element was not met head-on: its normal is only the reverse of the move.
        const bool climbs = contact != ESurfaceContact::Inside && h.Z < 0.9f && (u | h) < -0.2f &&
                            FindStepUp(*element, p, shift, halfExtents, pass.Adjustment);
        // A resting body loses only its movement into the face, counted from the start of the
        // move: (5, 0, -2) on a level floor gets (0, 0, 2.2) added and keeps its 5 along X. If
        // climbing applies, FindStepUp has already written the lift. What remains is left to
        // OnSlide.
        if (!climbs && contact == ESurfaceContact::Resting)
            pass.Adjustment = SlideResponse(m, h, 0.0f, 1.0f);
        else if (!climbs)
            OnSlide(m, h, hit.HitTime, p, pass.Adjustment);
        // These change together with Adjustment, which a nearer hit overwrites, so all of them
        // always belong to the same block.
        pass.BestTime = hit.HitTime;
        pass.Best = other;
        pass.BestNormal = h;
    });
}

CXmlElement& CObjectComponent_Physics::FlagsChild(CXmlElement& element)
{
    // An existing child is used again, so writers that add flags to the same element share one
    // "Flags" child.
    CXmlElement* flags = element.getChildByName("Flags");
    if (!flags)
    {
        flags = new CXmlElement(CString("Flags"));
        element.addChildElement(flags);
    }
    return *flags;
}

bool CObjectComponent_Physics::GetFirstBoxPrimitiveBounds(C3DBox& bounds) const
{
    if (!PhysicsElement || PhysicsElement->GetPrimitives().empty())
        return false;
    // Only the first slot counts: a box in a later slot is not found. The slot itself may be
    // empty, since ReadFromXML leaves a gap for a shape it could not make. On false the caller's
    // bounds are unchanged.
    const CPhysicsPrimitiveBase* first = PhysicsElement->GetPrimitives()[0];
    if (!first || first->GetPrimitiveType() != EPhysicsPrimitiveType_Box)
        return false;
    bounds = first->GetBounds();
    return true;
}

CResourceObject_PhysicsMaterial* CObjectComponent_Physics::GetPhysicsMaterial() const
{
    return PhysicsMaterial.Get();
}

// [SECTION] XML

void CObjectComponent_Physics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Primitives"))
        {
            CGameComponent_PhysicsSystem* system = PhysicsSystemOf(CGameFramework::Game.Get());
            // Without an element or a physics system the whole list of shapes is passed over, and
            // the other children are still read.
            if (!PhysicsElement || !system)
                continue;
            // The slot counts every shape element, including those that give no primitive. A box,
            // a heightmap without a resource and a sphere use slots 0 and 2, so one failed load
            // does not shift the shapes after it.
            unsigned int slot = 0;
            for (CXmlElement* shape = child->getFirstChild(); shape; shape = shape->getNextElement())
            {
                if (shape->isTextElement())
                    continue;
                CPhysicsPrimitiveBase* primitive = nullptr;
                if (shape->hasTagName("Box"))
                    primitive = system->CreateBoxPrimitive(ReadBox(*shape));
                else if (shape->hasTagName("Sphere"))
                    primitive = system->CreateSpherePrimitive(
                        static_cast<float>(shape->getDoubleAttribute("radius", 0.0)));
                else if (shape->hasTagName("Cylinder"))
                    primitive = system->CreateCylinderPrimitive(
                        static_cast<float>(shape->getDoubleAttribute("radius", 0.0)),
                        static_cast<float>(shape->getDoubleAttribute("height", 0.0)));
                else if (shape->hasTagName("Heightmap"))
                {
                    if (auto* heightmap =
                            RequestResource<CResourceObject_Heightmap>(*shape, Class_CResourceObject_Heightmap))
                        primitive = system->CreateHeightmapPrimitive(*heightmap);
                }
                else if (shape->hasTagName("CollisionMesh"))
                {
                    if (auto* mesh =
                            RequestResource<CResourceObject_CollisionMesh>(*shape, Class_CResourceObject_CollisionMesh))
                    {
                        // The mesh is shared: the first reader with a scale decides its size for every user.
                        if (!mesh->IsTransformed())
                        {
                            const C3DVector scale(static_cast<float>(shape->getDoubleAttribute("ScaleX", 1.0)),
                                                  static_cast<float>(shape->getDoubleAttribute("ScaleY", 1.0)),
                                                  static_cast<float>(shape->getDoubleAttribute("ScaleZ", 1.0)));
                            if (scale != C3DVector(1.0f, 1.0f, 1.0f))
                                mesh->ScaleVertices(scale);
                        }
                        primitive = system->CreateMeshPrimitive(*mesh);
                    }
                }
                else if (shape->hasTagName("CollisionMesh2D"))
                {
                    if (auto* mesh = RequestResource<CResourceObject_CollisionMesh2D>(
                            *shape, Class_CResourceObject_CollisionMesh2D))
                        primitive = system->Create2DLinesPrimitive(*mesh);
                }
                if (primitive)
                    PhysicsElement->SetPrimitive(slot, primitive);
                ++slot;
            }
            // Once for the whole list, after the last shape is in place.
            CalculateBounds();
        }
        else if (child->hasTagName("Velocity"))
        {
            CXmlUtil::ReadXML3DVector(CurrentVelocity, *child);
        }
        else if (child->hasTagName("Step"))
        {
            ReadStepRule(*child);
        }
        else if (child->hasTagName("Flags"))
        {
            // Kept in a member as well as in the element's flags, so the value is known and starts
            // as the default for a missing attribute even when there is no element.
            BlocksPathBuilding = child->getBoolAttribute("BlocksPathBuilding", BlocksPathBuilding);
            if (PhysicsElement)
            {
                // Unlike the members read here, these two fall back to fixed values and not to the
                // present ones: a "Flags" child without "blocking" makes the body block, and one
                // without "BlocksCamera" lets the camera through.
                PhysicsElement->SetFlag(CPhysicsElementBase::Flag_Blocking, child->getBoolAttribute("blocking", true));
                PhysicsElement->SetFlag(CPhysicsElementBase::Flag_BlocksCamera,
                                        child->getBoolAttribute("BlocksCamera", false));
                PhysicsElement->SetFlag(CPhysicsElementBase::Flag_BlocksPathBuilding, BlocksPathBuilding);
            }
            AxisAligned = child->getBoolAttribute("AxisAligned", AxisAligned);
            IsDefault = child->getBoolAttribute("IsDefault", IsDefault);
            Static = child->getBoolAttribute("Static", Static);
            RotationSpeed = child->getFloatAttribute("RotationSpeed", RotationSpeed);
        }
        else if (child->hasTagName("RelativeRotation"))
        {
            CXmlUtil::ReadXMLRotation(RelativeRotation, *child);
            // The relative values reach the element only through this call, so each of the two
            // children that change them makes it.
            UpdateElementTransform();
        }
        else if (child->hasTagName("RelativeTranslation"))
        {
            CXmlUtil::ReadXML3DVector(RelativeTranslation, *child);
            UpdateElementTransform();
        }
        else if (child->hasTagName("PhysicsMaterial"))
        {
            const CString& path = child->getStringAttribute("resource", CString());
            // A child without a path clears a material set before, and so does a resource of
            // another type.
            PhysicsMaterial = path.empty() ? nullptr
                                             : dynamic_cast<CResourceObject_PhysicsMaterial*>(
                                                   CResourceObject::ResourceManager.GetResource(
                                                       CFile(path), Class_CResourceObject_PhysicsMaterial, true));
        }
        else if (child->hasTagName("PhysicsGroup"))
        {
            PhysicsGroup = child->getStringAttribute("name", PhysicsGroup);
        }
    }
}

void CObjectComponent_Physics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    // Without an element only the base class's part is written; flags, offsets, group and step
    // rule are left out too.
    if (!PhysicsElement)
        return;
    auto* primitives = new CXmlElement(CString("Primitives"));
    element.addChildElement(primitives);
    // Empty slots are not written, so gaps close when the result is read back: shapes in slots 0
    // and 2 return in 0 and 1.
    for (const CPhysicsPrimitiveBase* primitive : PhysicsElement->GetPrimitives())
        if (primitive)
            primitive->WriteToXml(*primitives);

    CXmlElement* flags = &FlagsChild(element);
    flags->setAttribute("blocking", (PhysicsElement->GetFlags() & CPhysicsElementBase::Flag_Blocking) != 0);
    flags->setAttribute("BlocksCamera", (PhysicsElement->GetFlags() & CPhysicsElementBase::Flag_BlocksCamera) != 0);
    flags->setAttribute("BlocksPathBuilding", BlocksPathBuilding);
    flags->setAttribute("AxisAligned", AxisAligned);
    flags->setAttribute("RotationSpeed", RotationSpeed);
    flags->setAttribute("IsDefault", IsDefault);
    flags->setAttribute("Static", Static);

    // A rounded w just above 1 would otherwise write "nan".
    const float w = std::max(-1.0f, std::min(1.0f, RelativeRotation.W));
    // Turns the quaternion into axis and angle. For W and Z of 0.7071 the angle is 2 *
    // acos(0.7071), about 1.5708, and Z divided by s is 1, so the axis is (0, 0, 1). With s near 0
    // there is hardly any turn and the division would blow up, so X stands in as the axis.
    const float angle = 2.0f * std::acos(w);
    const float s = std::sqrt(1.0f - w * w);
    const C3DVector axis =
        s < 1e-4f ? C3DVector(1.0f, 0.0f, 0.0f)
                  : C3DVector(RelativeRotation.X / s, RelativeRotation.Y / s, RelativeRotation.Z / s);
    CXmlUtil::WriteXMLRotation(element, axis, angle, true, "RelativeRotation");
    CXmlUtil::WriteXML3DVector(element, RelativeTranslation, true, "RelativeTranslation");

    auto* material = new CXmlElement(CString("PhysicsMaterial"));
    element.addChildElement(material);
    material->setAttribute("resource", PhysicsMaterial ? PhysicsMaterial->GetFileSource() : CFile::NonExistant);
    auto* group = new CXmlElement(CString("PhysicsGroup"));
    element.addChildElement(group);
    group->setAttribute("name", PhysicsGroup);
    auto* step = new CXmlElement(CString("Step"));
    element.addChildElement(step);
    step->setAttribute("height", StepHeight);
    step->setAttribute("lift", StepLift);
}

void CObjectComponent_Physics::ReadStepRule(const CXmlElement& step)
{
    // A height of 0 or less would make every edge met head-on a wall, a lift below 0 would sink the body into the
    // step it climbs; neither is what a level means.
    const float height = step.getFloatAttribute("height", StepHeight);
    // A missing attribute yields the present value, which passes the test and changes nothing. The
    // test for a finite number also keeps NaN and infinity out of the step sums.
    if (std::isfinite(height) && height > 0.0f)
        StepHeight = height;
    else
        CLogOutput::Printf("WARNING: physics '%s': step height %g refused, %g kept.\n", GetName().GetString().c_str(),
                           static_cast<double>(height), static_cast<double>(StepHeight));
    const float lift = step.getFloatAttribute("lift", StepLift);
    if (std::isfinite(lift) && lift >= 0.0f)
        StepLift = lift;
    else
        CLogOutput::Printf("WARNING: physics '%s': step lift %g refused, %g kept.\n", GetName().GetString().c_str(),
                           static_cast<double>(lift), static_cast<double>(StepLift));
}

void CObjectComponent_Physics::GetDebugText(std::vector<CString>& lines) const
{
    CString line("Physics: ");
    if (PhysicsElement)
    {
        // The longest text, ten digits and the word, takes 22 bytes with its end mark, so it is
        // never cut. Empty slots are counted as well.
        char count[32];
        std::snprintf(count, sizeof(count), "%u primitives",
                      static_cast<unsigned int>(PhysicsElement->GetPrimitives().size()));
        line += count;
    }
    lines.push_back(line);
}

// [SECTION] Touches and events

bool CObjectComponent_Physics::IsTouching(const CObjectComponent_Physics& other) const
{
    // The entry of a destroyed body reads as null and so matches nobody.
    for (const auto& touching : TouchingComponents)
        if (touching.Get() == &other)
            return true;
    return false;
}

size_t CObjectComponent_Physics::GetNumTouchingComponents() const
{
    // Only live entries count, so the number may be smaller than the list until dead entries are
    // removed.
    return static_cast<size_t>(std::count_if(TouchingComponents.begin(), TouchingComponents.end(),
                                             [](const CWeakPointer<CObjectComponent_Physics>& p) { return p.Get(); }));
}

void CObjectComponent_Physics::OnCollision(CObjectComponent_Physics& other, const C3DVector&)
{
    // Decided before the list changes, as it tells a first contact from a lasting one: listeners
    // get OnTouch once when the touch starts, but OnPhysicsCollision at every collision.
    const bool isNew = !IsTouching(other);
    if (isNew)
    {
        // A body that never processes collisions itself is only cleaned here: drop touchers that died touching.
        TouchingComponents.erase(std::remove_if(TouchingComponents.begin(), TouchingComponents.end(),
                                                [](const CWeakPointer<CObjectComponent_Physics>& p) { return !p.Get(); }),
                                 TouchingComponents.end());
        // Added before the listeners are told, so that IsTouching already answers true when they
        // ask.
        TouchingComponents.emplace_back(&other);
    }
    TellListeners(EventListeners, [&](CPhysicsEventListener& listener) {
        if (isNew)
            listener.OnTouch(*this, other);
        listener.OnPhysicsCollision(*this, other);
    });
}

void CObjectComponent_Physics::RegisterEventListener(CPhysicsEventListener& listener)
{
    // Kept sorted by address, which the binary searches in this class and in TellListeners rely
    // on. A second registration changes nothing, and listeners are told in address order, not in
    // the order they came.
    auto at = std::lower_bound(EventListeners.begin(), EventListeners.end(), &listener);
    if (at == EventListeners.end() || *at != &listener)
        EventListeners.insert(at, &listener);
}

void CObjectComponent_Physics::UnregisterEventListener(CPhysicsEventListener& listener)
{
    // A listener that is not registered is ignored, so unregistering twice does no harm.
    auto at = std::lower_bound(EventListeners.begin(), EventListeners.end(), &listener);
    if (at != EventListeners.end() && *at == &listener)
        EventListeners.erase(at);
}

bool CObjectComponent_Physics::HasEventListener(CPhysicsEventListener& listener) const
{
    return std::binary_search(EventListeners.begin(), EventListeners.end(), &listener);
}

void CObjectComponent_Physics::NotifyTouchEnd(CObjectComponent_Physics& other)
{
    auto found = std::find_if(TouchingComponents.begin(), TouchingComponents.end(),
                              [&](const CWeakPointer<CObjectComponent_Physics>& p) { return p.Get() == &other; });
    // The end of a touch that is not in the list is not reported, so a repeated call tells the
    // listeners nothing.
    if (found == TouchingComponents.end())
        return;
    // Told while the other body is still in the list; it is taken out only afterwards.
    TellListeners(EventListeners, [&](CPhysicsEventListener& listener) { listener.OnTouchEnd(*this, other); });
    // Looked up again: a listener may have changed the list.
    found = std::find_if(TouchingComponents.begin(), TouchingComponents.end(),
                         [&](const CWeakPointer<CObjectComponent_Physics>& p) { return p.Get() == &other; });
    if (found != TouchingComponents.end())
        TouchingComponents.erase(found);
}

void CObjectComponent_Physics::ProcessCollisions(std::vector<CCollisionRecord>& collisions)
{
    // Listeners may destroy objects, this one's owner included: both ends stay alive while they are told, and the
    // records' components are followed through weak pointers so a dead one is skipped.
    CSmartPointer<CObjectComponent_Physics> self(this);
    CSmartPointer<CWorldObjectBase> selfOwner(GetOwner());
    // Taken out of the member while in use, so a nested call gets a list of its own.
    std::vector<CWeakPointer<CObjectComponent_Physics> > others;
    others.swap(ProcessedOthers);
    others.clear();
    // One entry for each record in the same order, so that index i means the same contact in both
    // lists below.
    for (const CCollisionRecord& record : collisions)
        others.emplace_back(record.OtherComponent);

    // Both sizes are tested on every round, because the records are the caller's list and may
    // change while listeners run.
    for (size_t i = 0; i < collisions.size() && i < others.size(); ++i)
    {
        RQWarning(collisions[i].OtherComponent != nullptr, "collisions[i].OtherComponent", SourceFile, 519,
                  "Assert!");
        CSmartPointer<CObjectComponent_Physics> other(others[i].Get());
        if (!other)
            continue;
        CSmartPointer<CWorldObjectBase> otherOwner(other->GetOwner());
        // Copied before the calls, so that it stays good if the records change during them.
        const C3DVector normal = collisions[i].ContactNormal;
        // Both bodies hear of the contact, the other with the normal reversed: a box landing on a
        // floor gets (0, 0, 1) and the floor (0, 0, -1). This is how a body that never sweeps
        // learns what touches it.
        OnCollision(*other, normal);
        other->OnCollision(*this, -normal);
    }

    // Every touch this update did not renew ends on both sides.
    for (size_t i = 0; i < TouchingComponents.size(); ++i)
    {
        CSmartPointer<CObjectComponent_Physics> touching(TouchingComponents[i].Get());
        if (!touching)
            continue;
        // The list also holds touches that began with the other body's collision into this one. If
        // this update's records lack them, they end here as well.
        bool renewed = false;
        for (const auto& other : others)
            if (other.Get() == touching.Get())
                renewed = true;
        if (renewed)
            continue;
        CSmartPointer<CWorldObjectBase> touchingOwner(touching->GetOwner());
        // The other body takes this one out of its list and tells its own listeners. On this side
        // the listeners are told directly, and the entry goes when the list is rebuilt below.
        touching->NotifyTouchEnd(*this);
        TellListeners(EventListeners, [&](CPhysicsEventListener& listener) { listener.OnTouchEnd(*this, *touching); });
    }

    // Rebuilt from this update's contacts alone, which drops ended touches and dead bodies at
    // once. The IsTouching test keeps a body with several records from being entered twice.
    TouchingComponents.clear();
    for (const auto& other : others)
        if (other && !IsTouching(*other))
            TouchingComponents.emplace_back(other.Get());
    others.clear();
    // Hands the memory back for the next update. A nested call may have left a list of its own in
    // the member, and then the larger of the two is kept.
    if (ProcessedOthers.capacity() < others.capacity())
        ProcessedOthers.swap(others);
}

// [SECTION] Network messages

unsigned int CObjectComponent_Physics::GetNetworkMessageSize(unsigned char id)
{
    // The id picks the full length, header included; 0 stands for an id that carries no body
    // state.
    switch (id)
    {
    case CGameComponent_Network::NetworkMessageID_PhysicsState:
        return PhysicsStateSize;
    case CGameComponent_Network::NetworkMessageID_VelocitySteering:
        return VelocitySteeringSize;
    case CGameComponent_Network::NetworkMessageID_VelocityRotation:
        return VelocityRotationSize;
    default:
        return 0;
    }
}

void CObjectComponent_Physics::NetworkUpdate(float)
{
    CWorldObjectBase* owner = GetOwner();
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    // A handle of -1 marks an object without a network identity: the receiver could not tell whose
    // state it is, so nothing is sent.
    if (!owner || !network || owner->GetNetworkHandle() == -1)
        return;
    const unsigned int handle = static_cast<unsigned int>(owner->GetNetworkHandle());
    if (IsNetworkServer())
    {
        // After the header come position at 8, rotation at 20, velocity at 36 and steering at 48.
        // ApplyNetworkMessage reads the same offsets, so both must change together, along with the
        // size.
        unsigned char data[PhysicsStateSize];
        const CGameComponent_Network::CNetworkMessageHeader header(
            CGameComponent_Network::NetworkMessageID_PhysicsState, handle);
        std::copy(header.Bytes, header.Bytes + CGameComponent_Network::HeaderSize, data);
        NetworkBytes::PutVector(data + 8, owner->GetPosition());
        NetworkBytes::PutQuaternion(data + 20, owner->GetRotation());
        NetworkBytes::PutVector(data + 36, CurrentVelocity);
        // The steering field is always sent as 0; a receiver reads it only for a remote player's
        // object.
        NetworkBytes::PutFloat(data + 48, 0.0f);
        network->ServerSendMessage(data, PhysicsStateSize, CGameComponent_Network::TargetAllClients);
    }
    else if (IsNetworkClient())
    {
        // A client sends what it wants, the desired velocity, while the server sends where the
        // body is and how fast it moves. Once steering has been set, it goes along in place of a
        // rotation.
        if (HasSteering)
        {
            unsigned char data[VelocitySteeringSize];
            const CGameComponent_Network::CNetworkMessageHeader header(
                CGameComponent_Network::NetworkMessageID_VelocitySteering, handle);
            std::copy(header.Bytes, header.Bytes + CGameComponent_Network::HeaderSize, data);
            NetworkBytes::PutVector(data + 8, DesiredVelocity);
            NetworkBytes::PutFloat(data + 20, Steering);
            network->ClientSendMessage(data, VelocitySteeringSize, CGameComponent_Network::TargetHost);
        }
        else
        {
            unsigned char data[VelocityRotationSize];
            const CGameComponent_Network::CNetworkMessageHeader header(
                CGameComponent_Network::NetworkMessageID_VelocityRotation, handle);
            std::copy(header.Bytes, header.Bytes + CGameComponent_Network::HeaderSize, data);
            // A body that was never given a target rotation is reported as facing along its
            // desired velocity.
            NetworkBytes::PutQuaternion(data + 8, HasTargetRotation ? TargetRotation : CQuaternion(DesiredVelocity.ToEuler()));
            NetworkBytes::PutVector(data + 24, DesiredVelocity);
            network->ClientSendMessage(data, VelocityRotationSize, CGameComponent_Network::TargetHost);
        }
    }
}

bool CObjectComponent_Physics::IsNetworkMessageFinite(const unsigned char* data, unsigned int size)
{
    if (!data || size < 1)
        return false;
    const unsigned int end = GetNetworkMessageSize(data[0]);
    // A message cut short is refused before any field is read; a longer one passes, and its extra
    // bytes are ignored.
    if (size < end)
        return false;
    // Every field after the header is a float.
    for (unsigned int at = CGameComponent_Network::HeaderSize; at + 4 <= end; at += 4)
        if (!std::isfinite(NetworkBytes::GetFloat(data + at)))
            return false;
    // An unknown id has length 0, so it gets here without a field being tested, and
    // ApplyNetworkMessage then drops it in its switch.
    return true;
}

void CObjectComponent_Physics::ApplyNetworkMessage(CWorldObjectBase& object, const unsigned char* data,
                                                   unsigned int size, bool asClient, bool remotePlayerObject)
{
    // A NaN or infinity from a peer would spread through the body's motion and never leave it.
    if (!IsNetworkMessageFinite(data, size))
        return;
    CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    switch (data[0])
    {
    case CGameComponent_Network::NetworkMessageID_PhysicsState:
        // State flows from server to clients only, so a server leaves its own body as it is when
        // such a message arrives.
        if (!asClient)
            return;
        if (!physics)
        {
            // Without a physics component there is no motion to blend with, so the object is put
            // in place at once.
            object.SetPositionAndRotation(NetworkBytes::GetVector(data + 8), NetworkBytes::GetQuaternion(data + 20));
            return;
        }
        // The position is only noted here, while rotation and velocity become targets. The object
        // itself is not moved by this call.
        physics->HasNetworkPosition = true;
        physics->NetworkPosition = NetworkBytes::GetVector(data + 8);
        physics->TurnTowardRotation(NetworkBytes::GetQuaternion(data + 20));
        if (remotePlayerObject)
            physics->SetSteering(NetworkBytes::GetFloat(data + 48));
        physics->SetVelocity(NetworkBytes::GetVector(data + 36));
        return;
    case CGameComponent_Network::NetworkMessageID_VelocitySteering:
        if (!physics)
            return;
        physics->SetVelocity(NetworkBytes::GetVector(data + 8));
        // A client takes the velocity from this message but not the steering; only the server
        // steers by it.
        if (!asClient)
            physics->SetSteering(NetworkBytes::GetFloat(data + 20));
        return;
    case CGameComponent_Network::NetworkMessageID_VelocityRotation:
        if (!physics)
            return;
        physics->SetVelocity(NetworkBytes::GetVector(data + 24));
        physics->TurnTowardRotation(NetworkBytes::GetQuaternion(data + 8));
        return;
    default:
        return;
    }
}
