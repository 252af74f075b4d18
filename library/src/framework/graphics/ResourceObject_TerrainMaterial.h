#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ResourceObject.h"

class CResourceObject_TerrainMaterial : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_TerrainMaterial(const CString& resourceName) : CResourceObject(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_TerrainMaterial)
