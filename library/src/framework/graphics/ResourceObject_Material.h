#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/core/ResourceObject.h"

class CResourceObject_Material : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_Material(const CString& resourceName) : CResourceObject(resourceName) {}
    // The converter's constructor: the new resource carries the source's resource name.
    explicit CResourceObject_Material(const CResourceObject_Texture& texture) : CResourceObject(texture.GetResourceName()) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Material)
