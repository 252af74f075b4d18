#pragma once
// The physics object component: a world object's body in the physics world. It owns one physics element built from
// the primitives of its XML, keeps it at the owner's pose, adds it to the owner's level's collision world while
// active, carries the motion state the movers work on, tracks the components it touches and tells its listeners, and
// sends the owner's physics state over a network game. The base of every mover.
//
// [SECTION] Motion and shape
// [SECTION] Touches and events
// [SECTION] Network messages

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"
#include "framework/physics/PhysicsElementBase.h"

#include <set>
#include <vector>

class CGameComponent_PhysicsSystem;
class CGameFramework;
class CPhysicsEventListener;
class CPhysicsRayBase;
class CPhysicsWorldBase;
class CRayCastResult;
class CResourceObject_PhysicsMaterial;
class CSceneGraph;

class CObjectComponent_Physics : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    // One contact found in one update.
    struct CCollisionRecord
    {
        CObjectComponent_Physics* OtherComponent = nullptr;
        C3DVector ContactNormal;
    };

    // Room every body keeps for the components it touches at once, and a mover for its contacts of one update: a
    // floor, a wall or two, a crate and a neighbour or so. Taken at creation, since a body meets a new most of touches
    // at any time in a long run (a mover reaching a crate after minutes) and a warm update should allocate nothing;
    // more touches still work, the list grows then. About 200 bytes a list: one for a static body, three for a mover.
    static const unsigned int TouchRoom = 8;

    // Sizes of the physics game messages 10, 11 and 12.
    static const unsigned int PhysicsStateSize = 52;
    static const unsigned int VelocitySteeringSize = 24;
    static const unsigned int VelocityRotationSize = 36;

    // Makes its element at once (see CreatePhysicsElement).
    explicit CObjectComponent_Physics(const CIndexedString& name);
    // Releases the element without taking it out of its world: OnDeactivate does that.
    ~CObjectComponent_Physics() override;

    // Among the rest, "Step" ("height", "lift"): a height that is not above 0 or a lift below 0 is refused with a
    // warning and the one held is kept.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // "Physics: " and the number of primitive slots.
    void GetDebugText(std::vector<CString>& lines) const override;
    // Records where the owner starts; the movers replace it. A body that only does this rests until its owner moves or
    // its velocity is set.
    void Update(float dt) override;
    // Sends at most one physics message for the owner.
    void NetworkUpdate(float dt) override;
    void OnOwnerMove() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // [SECTION] Motion and shape
    bool HasSizeAndPosition() const override { return true; }
    const C3DVector& GetPosition() const override { return RelativeTranslation; }
    // Moves the element only when the offset changes.
    void SetPosition(const C3DVector& position) override;
    const CQuaternion& GetRotation() const override { return RelativeRotation; }
    void SetRotation(const CQuaternion&) override {}
    const C3DVector& GetScale() const override { return Scale; }
    void SetScale(const C3DVector&) override {}
    // The element's local bounds; the null box without an element.
    const C3DBox& GetBounds() const override;
    void SetBounds(const C3DBox&) override {}

    // Commanded velocity, steering and throttle back to zero; HasSteering stays set.
    virtual void ResetPhysics();
    virtual void SetVelocity(const C3DVector& velocity) { DesiredVelocity = velocity; }
    virtual void TurnTowardRotation(const CQuaternion& rotation);
    virtual void SetSteering(float steering);
    virtual float GetSteering() const { return Steering; }
    virtual void SetThrottle(float) {}
    virtual float GetThrottle() const { return 0.0f; }
    // A bare ray of flags 47 through the virtual ray cast.
    virtual bool RayCast(const C3DVector& from, const C3DVector& to, CRayCastResult& result) const;
    // Whether the ray hits this component's physics element; false without one.
    virtual bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const;
    // One contact with another component in this update: records a new touch and tells every listener.
    virtual void OnCollision(CObjectComponent_Physics& other, const C3DVector& normal);
    virtual void RenderCollision(CSceneGraph& graph);
    // Where the owner will be after t seconds at the commanded velocity.
    virtual C3DVector GetPredictedPosition(float t);
    // Asks the owner to recalculate its bounds.
    virtual void CalculateBounds();
    // A new element from the physics system, replacing the one held; without a system, a report and none.
    virtual void CreatePhysicsElement();

    // Turns toward d (the heading and pitch of its direction); HasTargetRotation is unchanged.
    void SetDesiredFacingDirection(const C3DVector& direction);
    void SetDesiredFacingDirection2D(const C3DVector& direction);
    // Puts the element at the owner's position plus the unrotated offset, turned by the owner's rotation.
    void UpdateElementTransform();
    // The collision world of the owner's level, cached until the next activation.
    CPhysicsWorldBase* GetPhysicsWorld();
    CGameComponent_PhysicsSystem* GetPhysicsSystem() const;
    void AddToPhysicsSystem();
    void RemoveFromPhysicsSystem();

    // Takes ownership of the element and becomes its owner component.
    void SetPhysicsElement(CPhysicsElementBase* element);
    CPhysicsElementBase* GetPhysicsElement() const { return PhysicsElement.Get(); }

    const C3DVector& GetDesiredVelocity() const { return DesiredVelocity; }
    const C3DVector& GetCurrentVelocity() const { return CurrentVelocity; }
    // A body resting in its owner's update wakes for it.
    void SetCurrentVelocity(const C3DVector& velocity)
    {
        CurrentVelocity = velocity;
        SetNeedsUpdate(true);
    }
    const C3DVector& GetPreviousVelocity() const { return PreviousVelocity; }
    const C3DVector& GetPreviousPosition() const { return PreviousPosition; }
    const CQuaternion& GetTargetRotation() const { return TargetRotation; }
    bool GetHasTargetRotation() const { return HasTargetRotation; }
    bool GetHasSteering() const { return HasSteering; }
    const C3DVector& GetNetworkPosition() const { return NetworkPosition; }
    bool GetHasNetworkPosition() const { return HasNetworkPosition; }
    float GetRotationSpeed() const { return RotationSpeed; }
    bool IsAxisAligned() const { return AxisAligned; }
    bool IsAffectedByGravity() const { return AffectedByGravity; }
    void SetAffectedByGravity(bool affected) { AffectedByGravity = affected; }
    bool GetBlocksPathBuilding() const { return BlocksPathBuilding; }
    // The step rule in the body's own units: a mover climbs an edge whose top lies up to StepHeight above where its
    // bottom would be, and is lifted StepLift clear of the top.
    float GetStepHeight() const { return StepHeight; }
    float GetStepLift() const { return StepLift; }
    CResourceObject_PhysicsMaterial* GetPhysicsMaterial() const;

    // When set, the owner takes the latest such component as its physics component.
    bool GetIsDefault() const { return IsDefault; }
    void SetIsDefault(bool isDefault) { IsDefault = isDefault; }
    bool IsStatic() const { return Static; }
    void SetStatic(bool isStatic) { Static = isStatic; }
    const CString& GetPhysicsGroup() const { return PhysicsGroup; }
    void SetPhysicsGroup(const CString& group) { PhysicsGroup = group; }

    // The requested move target (a script's MovePosition); activation sets it to the owner's position.
    void SetMoveTarget(const C3DVector& target)
    {
        MoveTarget = target;
        HasMoveTarget = true;
    }
    const C3DVector& GetMoveTarget() const { return MoveTarget; }
    bool IsMoveTargetSet() const { return HasMoveTarget; }

    // [SECTION] Touches and events
    // A listener registered twice is held once; the component never deletes one. Told in address order.
    void RegisterEventListener(CPhysicsEventListener& listener);
    void UnregisterEventListener(CPhysicsEventListener& listener);
    bool HasEventListener(CPhysicsEventListener& listener) const;
    bool HasEventListeners() const { return !EventListeners.empty(); }
    bool IsTouching(const CObjectComponent_Physics& other) const;
    // Ends a recorded touch: every listener hears OnTouchEnd, then the entry goes. Nothing for an unknown one.
    void NotifyTouchEnd(CObjectComponent_Physics& other);
    // Delivers one update's contacts to both sides, ends the touches not renewed and keeps the new list.
    void ProcessCollisions(std::vector<CCollisionRecord>& collisions);
    // Live touchers only: one destroyed while touching never ends its touch, and must not count.
    size_t GetNumTouchingComponents() const;
    // The touches as recorded; an entry whose component died reads null.
    const std::vector<CWeakPointer<CObjectComponent_Physics> >& GetTouchingComponents() const
    {
        return TouchingComponents;
    }

    // [SECTION] Network messages
    // Applies a physics message received for the owner (ids 10 to 12, already checked for size); a message 10 for an
    // object without physics moves it directly. asClient tells a client's reading from the host's;
    // remotePlayerObject is whether the object is the world object of a player that is not local.
    static void ApplyNetworkMessage(CWorldObjectBase& object, const unsigned char* data, unsigned int size,
                                    bool asClient, bool remotePlayerObject);
    // The body size of a physics message id; 0 for other ids.
    static unsigned int GetNetworkMessageSize(unsigned char id);
    // Whether a physics message is whole and every float in it is finite; ApplyNetworkMessage ignores one that is not.
    static bool IsNetworkMessageFinite(const unsigned char* data, unsigned int size);

protected:
    // The game's physics system game component; null without a game or one.
    static CGameComponent_PhysicsSystem* PhysicsSystemOf(CGameFramework* game);
    // Clears the instantaneous forces of the movers with ResetPhysics.
    static void ReleaseForces(std::vector<C3DVector>& forces);
    // The own bounds of the first primitive when the first slot holds a box; false otherwise.
    bool GetFirstBoxPrimitiveBounds(C3DBox& bounds) const;
    // A move truncated toward zero to a multiple of 0.01 in each component.
    static C3DVector TruncateMove(const C3DVector& move);
    // A steep solid element met head-on whose top a box swept down from StepHeight above p finds: the lift that
    // climbs it. shift carries a box position from the owner's to the swept box's centre.
    bool FindStepUp(const CPhysicsElementBase& element, const C3DVector& p, const C3DVector& shift,
                    const C3DVector& halfExtents, C3DVector& lift) const;
    // A hit no later than this is a box in contact with the element where the move starts.
    static constexpr float StartContactTime = 1e-5f;
    // How far a box may lie from a face, or sink below its top, and still only touch it.
    static constexpr float ContactTolerance = 1e-3f;
    // What a solid hit is to a mover that keeps to the surfaces it lies on: a hit, a box that starts inside the
    // element, a face the box lies on and moves along or away from (nothing), or a face it lies on and moves into
    // (the move slides along it, unless the face is a step's).
    enum class ESurfaceContact
    {
        Hit,
        Inside,
        Graze,
        Resting
    };
    // Whether the sweep tells surfaces the box lies on from the elements it meets (ClassifyContact).
    virtual bool KeepsToSurfaces() const { return false; }
    // A solid hit of the sweep from the previous position to p, classified; for a surface the box lies on, face is
    // the normal of the face it touches.
    ESurfaceContact ClassifyContact(const CPhysicsElementBase& element, const C3DVector& p, const C3DVector& shift,
                                    const C3DVector& halfExtents, const CRayCastResult& hit, C3DVector& face) const;
    // The box swept down from StepHeight above p onto the element.
    bool CastStepDown(const CPhysicsElementBase& element, const C3DVector& p, const C3DVector& shift,
                      const C3DVector& halfExtents, CRayCastResult& hit) const;
    // The push-out from a hit at time f with normal h of the move m: blended between backing off along the path
    // (slidiness 0) and sliding along the surface (1), never shorter than 0.005.
    static C3DVector SlideResponse(const C3DVector& move, const C3DVector& normal, float time, float slidiness);
    // What one collision pass of a mover's sweep found: the nearest solid element, its normal and time, and the
    // adjustment to the target position.
    struct CSweepPass
    {
        CObjectComponent_Physics* Best = nullptr;
        C3DVector BestNormal;
        float BestTime = 1.1f;
        C3DVector Adjustment;
    };
    // One pass of a swept box from the previous position to p: touch-only elements met are recorded, a solid one is
    // climbed when it is a step, else OnSlide answers. skipOwnersElements leaves out every element of the owner,
    // else only this component's own. drawHits draws the bounds of every element met.
    void SweepPass(CPhysicsWorldBase& world, const C3DVector& p, const C3DVector& queryCentre, float radius,
                   const C3DVector& shift, const C3DVector& halfExtents, bool skipOwnersElements, bool drawHits,
                   std::vector<CCollisionRecord>& records, CSweepPass& pass);
    // A solid element hit at time f with normal h that is not a step: sets the adjustment when the mover takes one.
    virtual void OnSlide(const C3DVector& /*move*/, const C3DVector& /*normal*/, float /*time*/,
                         const C3DVector& /*p*/, C3DVector& /*adjustment*/)
    {
    }
    // [SECTION] What the movers' steps share
    // The physics world to step in: null unless the owner is in a level of a running game that has one.
    CPhysicsWorldBase* SteppingWorld();
    // The length of v's horizontal part; 0 when it has none.
    static float HorizontalSpeed(const C3DVector& v) { return v.IsZero2D() ? 0.0f : v.GetMagnitude2D(); }
    // The unit vector along v's horizontal part; zero when it has none.
    static C3DVector HorizontalUnit(const C3DVector& v) { return C3DVector(v.X, v.Y, 0.0f).GetUnitOrZero(); }
    // The heading a step moves along: the desired velocity's, or the current one's while none is desired.
    C3DVector SteeringDirection() const
    {
        return HorizontalUnit(DesiredVelocity.IsZero2D() ? CurrentVelocity : DesiredVelocity);
    }
    // Adds the queued forces to v, one by one in order.
    static void AddForces(C3DVector& v, const std::vector<C3DVector>& forces);
    // The owner's turn toward TargetRotation, in Euler angles: where it faces and what is left.
    struct CTurnStep
    {
        CEulerRotation Current;
        CEulerRotation Delta;
        // At most 0.001 counts as facing the target.
        float DeltaSquared() const { return Delta.Yaw * Delta.Yaw + Delta.Pitch * Delta.Pitch + Delta.Roll * Delta.Roll; }
        // The rotation a share gain of what is left further on.
        CQuaternion Turned(float gain) const
        {
            return CQuaternion(CEulerRotation(Current.Yaw + gain * Delta.Yaw, Current.Pitch + gain * Delta.Pitch,
                                              Current.Roll + gain * Delta.Roll));
        }
    };
    CTurnStep TurnTowardTarget(const CWorldObjectBase& owner) const;

    // The XML child "Flags": the one there, or a new one.
    static CXmlElement& FlagsChild(CXmlElement& element);
    // Gives a mover's contact list and the list ProcessCollisions reuses their room up front (see TouchRoom).
    void ReserveCollisionLists(std::vector<CCollisionRecord>& collisions);
    // Appends a record unless one for that component is there already.
    static void AddCollisionRecord(std::vector<CCollisionRecord>& records, CObjectComponent_Physics* component,
                                   const C3DVector& normal);

    CQuaternion RelativeRotation;
    C3DVector RelativeTranslation;
    C3DVector Scale = C3DVector(1.0f, 1.0f, 1.0f);
    float RotationSpeed = 20.0f;
    float StepHeight = 20.0f;
    float StepLift = 5.0f;
    C3DVector DesiredVelocity;
    C3DVector CurrentVelocity;
    C3DVector PreviousVelocity;
    C3DVector PreviousPosition;
    CQuaternion TargetRotation;
    C3DVector NetworkPosition;
    bool HasNetworkPosition = false;
    bool HasTargetRotation = false;
    bool PreviousPositionValid = false;
    // Sorted by address; a vector, so a listener that leaves and comes back (a kept projectile fired again) takes no
    // block.
    std::vector<CPhysicsEventListener*> EventListeners;
    std::vector<CWeakPointer<CObjectComponent_Physics> > TouchingComponents;
    CSmartPointer<CPhysicsElementBase> PhysicsElement;
    CWeakPointer<CResourceObject_PhysicsMaterial> PhysicsMaterial;
    CWeakPointer<CPhysicsWorldBase> PhysicsWorld;
    bool BlocksPathBuilding = true;
    bool AxisAligned = false;
    bool AffectedByGravity = false;
    bool IsDefault = true;
    float Steering = 0.0f;
    bool HasSteering = false;
    bool Static = true;
    CString PhysicsGroup;
    C3DVector MoveTarget;
    bool HasMoveTarget = false;

private:
    // The "Step" element: each value taken when it is sound, else warned about.
    void ReadStepRule(const CXmlElement& step);

    // Reused by ProcessCollisions, so delivering a warm update's contacts allocates nothing.
    std::vector<CWeakPointer<CObjectComponent_Physics> > ProcessedOthers;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Physics)
