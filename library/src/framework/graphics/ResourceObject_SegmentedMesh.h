#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/ResourceObject_SkeletalMesh.h"

class CResourceObject_SegmentedMesh : public CResourceObject_SkeletalMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_SegmentedMesh(const CString& resourceName) : CResourceObject_SkeletalMesh(resourceName) {}
    // The converter's constructor: the new resource carries the source's resource name.
    explicit CResourceObject_SegmentedMesh(const CResourceObject_RawSegmentedMesh& rawMesh) : CResourceObject_SkeletalMesh(rawMesh.GetResourceName()) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_SegmentedMesh)
