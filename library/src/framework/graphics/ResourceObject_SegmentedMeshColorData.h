#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_MeshColorData.h"

class CResourceObject_SegmentedMeshColorData : public CResourceObject_MeshColorData
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_SegmentedMeshColorData(const CString& resourceName) : CResourceObject_MeshColorData(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_SegmentedMeshColorData)
