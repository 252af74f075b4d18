#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_DynamicTexture.h"

class CResourceObject_DynamicTexture_2DVectorGraphicsScene : public CResourceObject_DynamicTexture
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_DynamicTexture_2DVectorGraphicsScene(const CString& resourceName) : CResourceObject_DynamicTexture(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_DynamicTexture_2DVectorGraphicsScene)
