#pragma once
// The collision body of one physics component: a list of primitives in local space, placed in the world by a
// position and a rotation. It keeps its bounds in both spaces, follows its world's grid when it moves, carries the
// flags rays filter on and answers ray casts with the nearest hit in world space.

#include "framework/core/Interface_SizeAndPosition.h"
#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"

#include <vector>

class CMatrix4;
class CObjectComponent_Physics;
class CPhysicsPrimitiveBase;
class CPhysicsRayBase;
class CPhysicsWorldBase;
class CQuaternion;
class CRayCastResult;
class CSceneGraph;

class CPhysicsElementBase : public CObjectBase, public CInterface_SizeAndPosition
{
public:
    DECLARE_OBJECT_CLASS()

    // Bits of the element's flags word.
    enum EFlags
    {
        Flag_Blocking = 1,
        Flag_BlocksCamera = 2,
        Flag_BlocksPathBuilding = 4
    };

    explicit CPhysicsElementBase(CIndexedString const& name);
    // Deletes every primitive it holds.
    ~CPhysicsElementBase() override;

    CPhysicsElementBase(CPhysicsElementBase const&) = delete;
    CPhysicsElementBase& operator=(CPhysicsElementBase const&) = delete;

    C3DVector const& GetPosition() const override = 0;
    void SetPosition(C3DVector const& position) override = 0;
    CQuaternion const& GetRotation() const override = 0;
    void SetRotation(CQuaternion const& rotation) override = 0;
    virtual void Move(C3DVector const& position, CQuaternion const& rotation) = 0;
    // Every primitive applies the scale; then the bounds, and the element's place in its world, follow. The element
    // keeps no scale of its own.
    virtual void Scale(C3DVector const& scale);
    // The primitives' bounds after the element's transform.
    C3DBox const& GetBounds() const override { return WorldBounds; }
    virtual C3DBox const& GetLocalBounds() const { return LocalBounds; }
    // A bare ray of the default flags from start to end.
    virtual bool RayCast(C3DVector const& start, C3DVector const& end, CRayCastResult& result) const = 0;
    // The nearest hit of the ray on the primitives, in world space; read the result only after a true answer.
    virtual bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const = 0;
    virtual void RenderDebug(CSceneGraph&) const {}
    virtual CMatrix4 const& GetTransform() const = 0;
    // Overwrites the world bounds (the grid follows).
    void SetBounds(C3DBox const& bounds) override = 0;
    virtual void CalculateBounds() {}

    // Only the physics world sets it.
    void SetPhysicsWorld(CPhysicsWorldBase* world) { PhysicsWorld = world; }
    CPhysicsWorldBase* GetPhysicsWorld() const { return PhysicsWorld; }
    // Weak: the component owns its element, so a strong reference back would keep both alive for ever. Null once
    // the component is gone.
    void SetOwnerComponent(CObjectComponent_Physics* component);
    CObjectComponent_Physics* GetOwnerComponent() const;
    unsigned int GetFlags() const { return Flags; }
    void SetFlags(unsigned int flags) { Flags = flags; }
    void SetFlag(EFlags flag, bool on) { Flags = on ? (Flags | flag) : (Flags & ~static_cast<unsigned int>(flag)); }
    bool IsBlocking() const { return (Flags & Flag_Blocking) != 0; }

    // Takes ownership; fills the first empty slot, else appends. The bounds and the element's place in its world
    // follow, as they do for the calls below.
    void AddPrimitive(CPhysicsPrimitiveBase& primitive);
    // Takes ownership of the primitive (null empties the slot) and deletes the one it replaces; the list grows with
    // empty slots to reach the index.
    void SetPrimitive(unsigned int index, CPhysicsPrimitiveBase* primitive);
    // Empties the slot, which stays; nothing for an index past the list.
    void RemovePrimitive(unsigned int index);
    // The slots; an empty one is null.
    std::vector<CPhysicsPrimitiveBase*> const& GetPrimitives() const { return Primitives; }

protected:
    // New bounds from the primitives, and the world told.
    void PrimitivesChanged();
    // Whether a ray of these flags may test this element.
    bool IsSeenBy(unsigned int rayFlags) const;

    std::vector<CPhysicsPrimitiveBase*> Primitives;
    C3DBox WorldBounds;
    C3DBox LocalBounds;

private:
    CPhysicsWorldBase* PhysicsWorld = nullptr;
    CWeakPointer<CObjectComponent_Physics> OwnerComponent;
    unsigned int Flags = Flag_Blocking;
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsElementBase)
