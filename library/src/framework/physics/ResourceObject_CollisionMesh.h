#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/core/ResourceObject.h"

class CResourceObject_CollisionMesh : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_CollisionMesh(const CString& resourceName) : CResourceObject(resourceName) {}
    // The converter's constructor: the new resource carries the source's resource name.
    explicit CResourceObject_CollisionMesh(const CResourceObject_RawSegmentedMesh& rawMesh) : CResourceObject(rawMesh.GetResourceName()) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_CollisionMesh)
