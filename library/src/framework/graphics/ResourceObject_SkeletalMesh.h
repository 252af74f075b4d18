#pragma once
// The skeletal mesh base under the name the skinned drawables refer to meshes by; it adds nothing of its own.

#include "framework/graphics/ResourceObject_SkeletalMeshBase.h"

class CResourceObject_SkeletalMesh : public CResourceObject_SkeletalMeshBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_SkeletalMesh(const CString& resourceName) : CResourceObject_SkeletalMeshBase(resourceName) {}
    // The resource part and the skeleton, default pose and materials of another skeletal mesh.
    explicit CResourceObject_SkeletalMesh(const CResourceObject_SkeletalMeshBase& other)
        : CResourceObject_SkeletalMeshBase(other)
    {
    }
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_SkeletalMesh)
