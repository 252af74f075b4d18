#pragma once
// The material of UI widgets: read from and written to "mat" files as every material is. What it adds comes with the
// widgets.

#include "framework/graphics/ResourceObject_Material.h"

class CUIMaterial : public CResourceObject_Material
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIMaterial(const CString& resourceName) : CResourceObject_Material(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CUIMaterial)
