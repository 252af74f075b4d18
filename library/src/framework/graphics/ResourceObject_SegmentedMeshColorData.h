#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_MeshColorData.h"
#include "framework/graphics/ResourceObject_SkeletalMeshBase.h"

class CResourceObject_SegmentedMeshColorData : public CResourceObject_SkeletalMeshBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_SegmentedMeshColorData(const CString& resourceName) : CResourceObject_SkeletalMeshBase(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_SegmentedMeshColorData)
