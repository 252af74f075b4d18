#pragma once
// A spawn pool placed in a level on a world object, so that several spawners draw from it and share its limits. Its
// element holds the pool's "ObjectTemplate" and "Spawning" children.

#include "framework/components/SpawnerPool.h"
#include "framework/core/ObjectComponentBase.h"

class CObjectComponent_SpawnerPool : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Named from the object component record's counter, whatever name it is offered; the data may rename it.
    explicit CObjectComponent_SpawnerPool(const CIndexedString& name);

    // Replaces the items; the limits and the spawned count stay unless the element gives them.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    CSpawnerPool& GetPool() { return Pool; }
    const CSpawnerPool& GetPool() const { return Pool; }

private:
    CSpawnerPool Pool;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_SpawnerPool)
