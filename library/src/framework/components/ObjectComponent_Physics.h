#pragma once
// The physics object component: a world object's body in the physics world. What the rest of the engine needs of it
// so far: whether the owner caches it as its physics component, a ray test against its physics element, and what the
// world's script ray cast reads (whether it is static and its physics group), the listeners told of collisions and
// touches, the velocity set from outside, the measured velocity and the move target.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"
#include "framework/physics/PhysicsElementBase.h"

#include <set>

class CPhysicsEventListener;
class CPhysicsRayBase;
class CRayCastResult;

class CObjectComponent_Physics : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Physics(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_Physics() override;

    // "Flags" ("blocking", "IsDefault", "Static"; the blocking bit only when there is an element) and "PhysicsGroup"
    // ("name").
    void ReadFromXML(const CXmlElement& element) override;
    // The move target starts at the owner's position.
    void OnActivate() override;

    // When set, the owner takes the latest such component as its physics component.
    bool GetIsDefault() const { return IsDefault; }
    void SetIsDefault(bool isDefault) { IsDefault = isDefault; }

    // Whether the ray hits this component's physics element; false without one.
    virtual bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const;

    // The component owns its element and becomes its owner component.
    void SetPhysicsElement(CPhysicsElementBase* element);
    CPhysicsElementBase* GetPhysicsElement() const { return PhysicsElement.Get(); }

    bool IsStatic() const { return Static; }
    void SetStatic(bool isStatic) { Static = isStatic; }
    const CString& GetPhysicsGroup() const { return PhysicsGroup; }
    void SetPhysicsGroup(const CString& group) { PhysicsGroup = group; }

    // A listener registered twice is held once.
    void RegisterEventListener(CPhysicsEventListener& listener) { Listeners.insert(&listener); }
    void UnregisterEventListener(CPhysicsEventListener& listener) { Listeners.erase(&listener); }
    bool HasEventListener(CPhysicsEventListener& listener) const { return Listeners.count(&listener) != 0; }

    // A collision with another component: the first of a contact records the touch and tells every listener
    // OnTouch, then every collision tells them OnPhysicsCollision. The point is not passed on.
    void OnCollision(CObjectComponent_Physics& other, const C3DVector& point);
    // Ends a recorded touch: every listener hears OnTouchEnd. Nothing for a touch that was not recorded.
    void NotifyTouchEnd(CObjectComponent_Physics& other);

    virtual void ResetPhysics();
    // The velocity others ask the object to have (what a script's SetVelocity sets and GetFacing reads).
    virtual void SetVelocity(const C3DVector& velocity) { Velocity = velocity; }
    const C3DVector& GetVelocity() const { return Velocity; }
    // The velocity the movers measured in their last step.
    const C3DVector& GetMeasuredVelocity() const { return MeasuredVelocity; }
    void SetMeasuredVelocity(const C3DVector& velocity) { MeasuredVelocity = velocity; }

    // Movers that honour it take the object there with collision.
    void SetMoveTarget(const C3DVector& target)
    {
        MoveTarget = target;
        HasMoveTarget = true;
    }
    const C3DVector& GetMoveTarget() const { return MoveTarget; }
    bool IsMoveTargetSet() const { return HasMoveTarget; }

private:
    CSmartPointer<CPhysicsElementBase> PhysicsElement;
    bool IsDefault = true;
    bool Static = true;
    CString PhysicsGroup;
    std::set<CPhysicsEventListener*> Listeners;
    // Components met and not yet parted from; compared by address only.
    std::set<const CObjectComponent_Physics*> Touching;
    C3DVector Velocity;
    C3DVector MeasuredVelocity;
    C3DVector MoveTarget;
    bool HasMoveTarget = false;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Physics)
