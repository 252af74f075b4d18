#pragma once
// The physics object component: a world object's body in the physics world. What the rest of the engine needs of it
// so far: whether the owner caches it as its physics component, a ray test against its physics element, and what the
// world's script ray cast reads (whether it is static and its physics group).

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/physics/PhysicsElementBase.h"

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

private:
    CSmartPointer<CPhysicsElementBase> PhysicsElement;
    bool IsDefault = true;
    bool Static = true;
    CString PhysicsGroup;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Physics)
