#pragma once
// Placed on one object of a level to give the level's collision world its physics material when activated.

#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/physics/ResourceObject_PhysicsMaterial.h"

class CObjectComponent_WorldPhysicsSettings : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_WorldPhysicsSettings(const CIndexedString& name) : CObjectComponentBase(name) {}

    // Hands the material (null too) to the collision world of the owner's level, when the game has a physics system
    // and the level a collision world. Deactivation leaves it there.
    void OnActivate() override;
    // Each "PhysicsMaterial" child's "resource" in turn: a path loads the material (null when it cannot), an empty
    // one clears it.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    CSmartPointer<CResourceObject_PhysicsMaterial> PhysicsMaterial;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_WorldPhysicsSettings)
