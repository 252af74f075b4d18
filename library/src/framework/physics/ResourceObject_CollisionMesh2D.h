#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"
#include "framework/core/ResourceObject.h"

class CResourceObject_CollisionMesh2D : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_CollisionMesh2D(const CString& resourceName) : CResourceObject(resourceName) {}
    // The converter's constructor: the new resource carries the source's resource name.
    explicit CResourceObject_CollisionMesh2D(const CResourceObject_2DVectorGraphicsScene& scene) : CResourceObject(scene.GetResourceName()) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_CollisionMesh2D)
