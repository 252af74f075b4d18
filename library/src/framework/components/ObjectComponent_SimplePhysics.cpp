/*
 * Moves a box-shaped body by turning its desired velocity, gravity and queued forces into one move
 * per step, sweeping that move against the physics world and sliding or bouncing off what it hits.
 * Update decides whether a step is needed at all; CollidingUpdate performs it, and OnSlide and
 * OnCollision supply the responses to contacts. A body whose steps change nothing is put to rest:
 * its state is captured before a step and compared afterwards, and later updates are skipped while
 * the comparison holds. Velocity is measured from the distance covered, so each step starts from
 * what the previous one achieved.
 */
#include "framework/components/ObjectComponent_SimplePhysics.h"

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Color.h"
#include "framework/math/EulerRotation.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <algorithm>
#include <cmath>

// Global switch for drawing. When set, a step draws the body's box at its final place, OnSlide
// draws the slide direction, and the flag is passed on to the sweep.
bool GDrawDebugCollisions = false;


namespace
{
// Returns null without a game or an audio system, and the caller then plays no sound. The static
// cast rests on having asked for exactly this class.
CGameComponent_AudioSystem* AudioSystemOf(CGameFramework* game)
{
    CGameComponent* found = nullptr;
    if (!game || !game->GetGameComponent(&found, Class_CGameComponent_AudioSystem))
        return nullptr;
    return static_cast<CGameComponent_AudioSystem*>(found);
}
} // namespace

CObjectComponent_SimplePhysics::CObjectComponent_SimplePhysics(const CIndexedString& name)
    : CObjectComponent_Physics(name)
{
    RotationSpeed = 15.0f;
    Static = false;
    // Room for contacts and for the rest snapshot is reserved once, so that steps within that room
    // refill the lists without allocating.
    ReserveCollisionLists(Collisions);
    // A bounce queues its reflected velocity here; the first one in a warm frame would otherwise allocate.
    InstantaneousForces.reserve(TouchRoom);
    RestState.Forces.reserve(TouchRoom);
    RestState.Collisions.reserve(TouchRoom);
    RestState.Touched.reserve(TouchRoom);
}

CObjectComponent_SimplePhysics::~CObjectComponent_SimplePhysics() = default;

CResourceObject_AudioSamplePlayer* CObjectComponent_SimplePhysics::GetCollisionAudioEffect() const
{
    return CollisionAudioEffect.Get();
}

void CObjectComponent_SimplePhysics::SetCollisionAudioEffect(CResourceObject_AudioSamplePlayer* effect)
{
    CollisionAudioEffect = effect;
}

void CObjectComponent_SimplePhysics::Update(float dt)
{
    // A step divides by dt to measure velocity, so a zero or tiny dt has to be turned away before
    // anything is changed.
    if (!GetOwner() || dt <= 1e-8f)
        return;
    CPhysicsWorldBase* world = GetPhysicsWorld();
    const bool mayRest = world && MayRest();
    // A resting body is checked on every update, not woken by a signal. Anything that sets a
    // velocity, queues a force, changes gravity or moves a touched object makes the comparison
    // fail, and the step runs again in this same update.
    if (Resting && mayRest && MatchesRestState(*world))
        return;
    Resting = false;
    if (!mayRest)
    {
        QuietSteps = 0;
        CollidingUpdate(dt);
        return;
    }
    // The capture has to come before the step: comparing the state after the step with it shows
    // whether the step changed anything.
    CaptureRestState(*world);
    CollidingUpdate(dt);
    // The world is read again: the step may have taken the owner out of its level.
    CPhysicsWorldBase* after = GetPhysicsWorld();
    // Only an unbroken run of StepsToRest unchanged steps brings rest; one step with a change
    // starts the count again.
    if (after == world && MayRest() && MatchesRestState(*world))
        Resting = ++QuietSteps >= StepsToRest;
    else
        QuietSteps = 0;
}

bool CObjectComponent_SimplePhysics::MayRest() const
{
    // A skipped step also skips ProcessCollisions, so a body with event listeners is kept
    // stepping. Without gravity or world collision the rest check is not used.
    if (!AffectedByGravity || !CollideWithWorld || !EventListeners.empty())
        return false;
    for (const CWeakPointer<CObjectComponent_Physics>& entry : TouchingComponents)
    {
        const CObjectComponent_Physics* other = entry.Get();
        // A touched component that is gone, or has lost its owner, needs a real step to bring the
        // touch list up to date.
        if (!other || !other->GetOwner())
            return false;
        // Kinds whose collision call only keeps the touch (this one's sound is for new touches alone); a subclass
        // may count contacts, so it keeps the body awake.
        const std::type_info& kind = typeid(*other);
        if (kind != typeid(CObjectComponent_Physics) && kind != typeid(CObjectComponent_SimplePhysics))
            return false;
        if (other->HasEventListeners())
            return false;
    }
    return true;
}

void CObjectComponent_SimplePhysics::CaptureRestState(CPhysicsWorldBase& world)
{
    const CWorldObjectBase* owner = GetOwner();
    RestState.Position = owner->GetPosition();
    RestState.Rotation = owner->GetRotation();
    RestState.TargetRotation = TargetRotation;
    RestState.CurrentVelocity = CurrentVelocity;
    RestState.DesiredVelocity = DesiredVelocity;
    RestState.Gravity = world.AccelerationDueToGravity;
    RestState.Speed = Speed;
    RestState.Forces.assign(InstantaneousForces.begin(), InstantaneousForces.end());
    RestState.Collisions.assign(Collisions.begin(), Collisions.end());
    RestState.Touched.clear();
    // The places of touched bodies are stored because a platform that moves or turns must wake
    // what lies on it, though nothing in the body itself has changed.
    for (const CWeakPointer<CObjectComponent_Physics>& entry : TouchingComponents)
    {
        STouchedPlace place;
        place.Component = entry.Get();
        if (const CWorldObjectBase* other = place.Component ? place.Component->GetOwner() : nullptr)
        {
            place.Position = other->GetPosition();
            place.Rotation = other->GetRotation();
        }
        RestState.Touched.push_back(place);
    }
}

bool CObjectComponent_SimplePhysics::MatchesRestState(CPhysicsWorldBase& world) const
{
    // Exact comparisons: a step that changed anything at all is no rest.
    auto same = [](const C3DVector& a, const C3DVector& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; };
    auto sameTurn = [](const CQuaternion& a, const CQuaternion& b) {
        return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.W == b.W;
    };
    const CWorldObjectBase* owner = GetOwner();
    // The list sizes are compared here, so the loops below can index both sides with one counter.
    // A value that is not a number never equals itself, so it keeps the body stepping.
    if (!owner || !same(RestState.Position, owner->GetPosition()) || !sameTurn(RestState.Rotation, owner->GetRotation()) ||
        !sameTurn(RestState.TargetRotation, TargetRotation) || !same(RestState.CurrentVelocity, CurrentVelocity) ||
        !same(RestState.DesiredVelocity, DesiredVelocity) || !same(RestState.Gravity, world.AccelerationDueToGravity) ||
        RestState.Speed != Speed || RestState.Forces.size() != InstantaneousForces.size() ||
        RestState.Collisions.size() != Collisions.size() || RestState.Touched.size() != TouchingComponents.size())
        return false;
    for (size_t i = 0; i < InstantaneousForces.size(); ++i)
        if (!same(RestState.Forces[i], InstantaneousForces[i]))
            return false;
    // Contacts are compared by position in the list: the same contacts found in another order
    // count as a change.
    for (size_t i = 0; i < Collisions.size(); ++i)
        if (RestState.Collisions[i].OtherComponent != Collisions[i].OtherComponent ||
            !same(RestState.Collisions[i].ContactNormal, Collisions[i].ContactNormal))
            return false;
    for (size_t i = 0; i < TouchingComponents.size(); ++i)
    {
        const STouchedPlace& place = RestState.Touched[i];
        const CObjectComponent_Physics* other = TouchingComponents[i].Get();
        const CWorldObjectBase* otherOwner = other ? other->GetOwner() : nullptr;
        // The owner test also covers a touch that was already dead when captured: null would match
        // null, but without an owner the body still does not rest.
        if (other != place.Component || !otherOwner || !same(place.Position, otherOwner->GetPosition()) ||
            !sameTurn(place.Rotation, otherOwner->GetRotation()))
            return false;
    }
    return true;
}

void CObjectComponent_SimplePhysics::SetVelocity(const C3DVector& velocity)
{
    DesiredVelocity.X = velocity.X;
    DesiredVelocity.Y = velocity.Y;
    // Under gravity the vertical part is added, so that steering does not cancel a fall. With a
    // desired Z of -30, a velocity with Z 0 leaves -30 and one with Z 50 gives 20; without gravity
    // Z is simply replaced.
    DesiredVelocity.Z = AffectedByGravity ? DesiredVelocity.Z + velocity.Z : velocity.Z;
}

void CObjectComponent_SimplePhysics::ResetPhysics()
{
    // After the base reset, the queued forces are released in the same way as at the end of their
    // use in a step.
    CObjectComponent_Physics::ResetPhysics();
    ReleaseForces(InstantaneousForces);
}

void CObjectComponent_SimplePhysics::GetDebugText(std::vector<CString>& lines) const
{
    CObjectComponent_Physics::GetDebugText(lines);
}

void CObjectComponent_SimplePhysics::CollidingUpdate(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner || dt <= 0.0f)
        return;
    CPhysicsWorldBase* world = SteppingWorld();
    if (!world)
        return;

    PreviousPosition = owner->GetPosition();
    const float c = HorizontalSpeed(CurrentVelocity);
    const bool moving = c > 1e-5f;
    const float s = HorizontalSpeed(DesiredVelocity);

    const CTurnStep turn = TurnTowardTarget(*owner);
    const CQuaternion newRotation = turn.Turned(dt * RotationSpeed);

    // The contact list holds only the current step's contacts, so it is emptied before either way
    // out of this function.
    Collisions.clear();
    // Short way for a body with nothing to do but perhaps turn. A turn above the threshold takes
    // it only when the body is AxisAligned; otherwise the full step below runs. Position and
    // velocity are left as they are.
    if (!moving && s <= 1e-5f && InstantaneousForces.empty() && TouchingComponents.empty() && !AffectedByGravity)
    {
        const float deltaSquared = turn.DeltaSquared();
        if (deltaSquared <= 0.001f || AxisAligned)
        {
            if (deltaSquared > 0.001f)
                owner->SetRotation(newRotation);
            if (CollideWithWorld)
                ProcessCollisions(Collisions);
            return;
        }
    }

    // Horizontal speed moves toward the desired speed by a limited amount per step and never
    // passes it. At 100 with 300 desired and an Acceleration of 20 it becomes 120; at 290 it
    // becomes 300, not 310.
    float n = s < c ? std::max(s, c - Deceleration) : std::min(s, c + Acceleration);
    C3DVector v;
    if (!UseTrueAcceleration)
    {
        const C3DVector d = SteeringDirection();
        v = d * n;
        if (AffectedByGravity)
        {
            // The gravity vector is subtracted, so a positive Z pulls the body down. Z builds on
            // the current velocity and not on the steering direction; this is what makes a fall
            // gather speed.
            const C3DVector& g = world->AccelerationDueToGravity;
            v.X -= dt * g.X;
            v.Y -= dt * g.Y;
            v.Z = CurrentVelocity.Z - dt * g.Z;
        }
    }
    else
    {
        const C3DVector d = HorizontalUnit(DesiredVelocity);
        v = CurrentVelocity;
        // Braking goes on to rest: a level in metres would otherwise see a let-go body drift at up to a unit a
        // second for ever.
        if (moving)
            v -= (CurrentVelocity / c) * std::min(c, dt * Deceleration);
        // Here the rates are per second: with a dt of 0.1 and an Acceleration of 10, a step adds 1
        // in the desired direction.
        v += d * (dt * Acceleration);
        n = std::min(MaxSpeed, v.GetMagnitude2D());
        v = v.GetUnitOrZero() * n;
    }
    Speed = n;
    // Queued forces are added after the speed limit, so a push or bounce may exceed it. They are
    // released at once and count for one step only.
    AddForces(v, InstantaneousForces);
    ReleaseForces(InstantaneousForces);

    C3DVector p = PreviousPosition + v * dt;
    unsigned int hitCount = 0;
    C3DVector normalSum;
    // A body that is touching something is swept even at zero velocity, so that its contacts can
    // be found again.
    if (CollideWithWorld && (!v.IsZero() || !TouchingComponents.empty()))
    {
        // Half sizes used when the body has no box primitive to take bounds from.
        C3DVector half(50.0f, 50.0f, 55.0f);
        C3DVector offset;
        C3DBox firstBox;
        if (GetFirstBoxPrimitiveBounds(firstBox))
        {
            const C3DBox& bounds = GetBounds();
            half = bounds.Size * 0.5f;
            offset = bounds.Centre;
        }
        const C3DVector shift = RelativeTranslation + offset;
        // Horizontal reach of the search: half the box's diagonal plus the distance covered in the
        // step. With the default box, a speed of 300 and a dt of 0.02 this is about 70.7 + 6 =
        // 76.7.
        const float radius = C3DVector(half.X, half.Y, 0.0f).GetMagnitude2D() + n * dt;
        // Sliding off one surface can push the move into another, so the corrected target is swept
        // again. Each pass starts from the target the previous one left and may add one hit.
        for (int pass = 0; pass < 3; ++pass)
        {
            p = PreviousPosition + TruncateMove(p - PreviousPosition);
            CSweepPass found;
            SweepPass(*world, p, p + shift, radius, shift, half, true, GDrawDebugCollisions, Collisions, found);
            if (found.Best)
            {
                AddCollisionRecord(Collisions, found.Best, found.BestNormal);
                ++hitCount;
                normalSum += found.BestNormal;
            }
            p += TruncateMove(found.Adjustment);
        }
        if (GDrawDebugCollisions)
            CDebugRender::DrawBox(C3DBox(p + shift - half, p + shift + half), CMatrix4(), CColor(1, 1, 0, 1), false,
                                  nullptr);
    }

    const C3DVector previousVelocity = CurrentVelocity;
    // Taken from the corrected move, so a blocked body loses speed: wanting 10 units but getting 4
    // in a dt of 0.1 gives 40, not 100.
    CurrentVelocity = (p - PreviousPosition) / dt;
    owner->SetPositionAndRotation(PreviousPosition + TruncateMove(p - PreviousPosition), newRotation);

    if (!CollideWithWorld)
        return;
    // A bounce mirrors the velocity from before the step about the mean contact normal. A fall of
    // (0, 0, -10) onto normal (0, 0, 1) with Bounciness 0.5 gives (0, 0, 5), queued for the next
    // step. Otherwise the achieved vertical speed becomes the desired one, to which SetVelocity
    // adds under gravity.
    if (hitCount > 0 && Bounciness > 0.0f)
    {
        const C3DVector meanNormal = normalSum / static_cast<float>(hitCount);
        ApplyInstanateousForce((previousVelocity - meanNormal * (2.0f * (previousVelocity | meanNormal))) * Bounciness);
    }
    else
        DesiredVelocity.Z = CurrentVelocity.Z;
    ProcessCollisions(Collisions);
}

void CObjectComponent_SimplePhysics::OnSlide(const C3DVector& move, const C3DVector& normal, float time,
                                             const C3DVector& p, C3DVector& adjustment)
{
    const C3DVector q = SlideResponse(move, normal, time, Slidiness);
    // A box that starts in contact keeps what the pass had.
    if (time > 1e-5f)
        adjustment = q;
    if (GDrawDebugCollisions)
    {
        const C3DVector from = p + move * time;
        CDebugRender::DrawLine(from, from + q * 10.0f, CColor(1, 0, 1, 1), false, nullptr);
    }
}

void CObjectComponent_SimplePhysics::OnCollision(CObjectComponent_Physics& other, const C3DVector& normal)
{
    CAudioSamplerPlaybackNode* root = CollisionAudioEffect ? CollisionAudioEffect->GetRootNode() : nullptr;
    // The touch test must come before the base call below, which records the touch; after it no
    // contact would count as new. The squared speed limit of 10 means about 3.2 units per second,
    // so gentle contacts stay silent.
    if (!IsTouching(other) && root && CurrentVelocity.GetMagnitudeSquared() > 10.0f)
    {
        static const CManagedPropertyMap<CIndexedString> noProperties;
        CAudioSamplePlaybackData data;
        root->Process(data, 0, 100, noProperties);
        CWorld* level = GetWorld();
        CGameFramework* game = level && level->GetGame() ? level->GetGame() : CGameFramework::Game.Get();
        if (CGameComponent_AudioSystem* audio = AudioSystemOf(game))
            audio->PlaySound(data.AudioData.Get(), GetOwner() ? GetOwner()->GetPosition() : C3DVector::ZeroVector,
                             data.Priority, data.PitchScale, 1.0f, CString());
    }
    CObjectComponent_Physics::OnCollision(other, normal);
}

C3DVector CObjectComponent_SimplePhysics::GetPredictedPosition(float t)
{
    if (!CollideWithWorld)
        return CObjectComponent_Physics::GetPredictedPosition(t);
    const float c = HorizontalSpeed(CurrentVelocity);
    const float s = HorizontalSpeed(DesiredVelocity);
    // The prediction lets speed change by at most 20 toward the desired value: from 100 with 150
    // desired it uses 120.
    const float speed = s > c ? std::min(s, c + 20.0f) : std::max(s, c - 20.0f);
    const C3DVector direction = SteeringDirection();
    if (AffectedByGravity)
        if (CPhysicsWorldBase* world = GetPhysicsWorld())
            DesiredVelocity -= world->AccelerationDueToGravity * t;
    C3DVector velocity = direction * speed;
    velocity.Z = DesiredVelocity.Z;
    AddForces(velocity, InstantaneousForces);
    return GetOwner() ? GetOwner()->GetPosition() + velocity * t : velocity * t;
}

void CObjectComponent_SimplePhysics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Physics::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Flags"))
        {
            // These two flags become false when a Flags element leaves them out, while
            // UseTrueAcceleration and the numbers below keep their present values. Without a Flags
            // element all three stay as they are.
            CollideWithWorld = child->getBoolAttribute("CollideWithWorld", false);
            AffectedByGravity = child->getBoolAttribute("AffectedByGravity", false);
            UseTrueAcceleration = child->getBoolAttribute("UseTrueAcceleration", UseTrueAcceleration);
        }
        else if (child->hasTagName("Properties"))
        {
            Bounciness = child->getFloatAttribute("Bounciness", Bounciness);
            Slidiness = child->getFloatAttribute("Slidiness", Slidiness);
            Acceleration = child->getFloatAttribute("acceleration", Acceleration);
            Deceleration = child->getFloatAttribute("deceleration", Deceleration);
            MaxSpeed = child->getFloatAttribute("max_speed", MaxSpeed);
        }
        else if (child->hasTagName("CollisionAudioEffect"))
        {
            // An empty path clears the effect, and a resource of another type also ends up as
            // null.
            const CString& path = child->getStringAttribute("Resource", CString());
            CollisionAudioEffect =
                path.empty() ? nullptr
                             : dynamic_cast<CResourceObject_AudioSamplePlayer*>(CResourceObject::ResourceManager.GetResource(
                                   CFile(path), Class_CResourceObject_AudioSamplePlayer, true));
        }
    }
}

void CObjectComponent_SimplePhysics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_Physics::WriteToXML(element, full);
    CXmlElement* flags = &FlagsChild(element);
    flags->setAttribute("CollideWithWorld", CollideWithWorld);
    flags->setAttribute("AffectedByGravity", AffectedByGravity);
    flags->setAttribute("UseTrueAcceleration", UseTrueAcceleration);
    auto* properties = new CXmlElement(CString("Properties"));
    element.addChildElement(properties);
    properties->setAttribute("Bounciness", Bounciness);
    properties->setAttribute("Slidiness", Slidiness);
    properties->setAttribute("acceleration", Acceleration);
    properties->setAttribute("deceleration", Deceleration);
    properties->setAttribute("max_speed", MaxSpeed);
    auto* audio = new CXmlElement(CString("CollisionAudioEffect"));
    element.addChildElement(audio);
    // Without an effect an empty path is written, which ReadFromXML turns back into no effect.
    audio->setAttribute("Resource", CollisionAudioEffect
                                        ? CollisionAudioEffect->GetFileSource().GetRelativePathName(false)
                                        : CString());
}
