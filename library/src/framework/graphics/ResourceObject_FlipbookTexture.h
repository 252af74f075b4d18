#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/ResourceObject_Texture.h"

class CResourceObject_FlipbookTexture : public CResourceObject_Texture
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_FlipbookTexture(const CString& resourceName) : CResourceObject_Texture(resourceName) {}
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_FlipbookTexture)
