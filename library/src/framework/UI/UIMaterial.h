#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_Material.h"

class CUIMaterial : public CResourceObject_Material
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIMaterial(const CString& resourceName) : CResourceObject_Material(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CUIMaterial)
