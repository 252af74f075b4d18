#pragma once
// A collision body as the physics world's grid sees it: world-space bounds, a ray test, the physics component it
// belongs to and the flags rays filter on.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"

class CObjectComponent_Physics;
class CPhysicsRayBase;
class CPhysicsWorldBase;
class CRayCastResult;

class CPhysicsElementBase : public CObjectBase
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
    ~CPhysicsElementBase() override;

    // The element's own world-space bounds.
    virtual C3DBox const& GetBounds() const { return WorldBounds; }
    // True on a hit, with the hit's time and contact normal in the result.
    virtual bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const = 0;

    // Only the physics world sets it.
    void SetPhysicsWorld(CPhysicsWorldBase* world) { PhysicsWorld = world; }
    CPhysicsWorldBase* GetPhysicsWorld() const { return PhysicsWorld; }
    // Weak: the component owns its element, so a strong reference back would keep both alive for ever.
    void SetOwnerComponent(CObjectComponent_Physics* component);
    CObjectComponent_Physics* GetOwnerComponent() const;
    unsigned int GetFlags() const { return Flags; }
    void SetFlags(unsigned int flags) { Flags = flags; }
    void SetFlag(EFlags flag, bool on) { Flags = on ? (Flags | flag) : (Flags & ~static_cast<unsigned int>(flag)); }
    bool IsBlocking() const { return (Flags & Flag_Blocking) != 0; }

protected:
    C3DBox WorldBounds;

private:
    CPhysicsWorldBase* PhysicsWorld = nullptr;
    CWeakPointer<CObjectComponent_Physics> OwnerComponent;
    unsigned int Flags = Flag_Blocking;
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsElementBase)
