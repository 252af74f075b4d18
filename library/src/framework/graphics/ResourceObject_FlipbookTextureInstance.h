#pragma once
// One playing copy of a flip-book texture. The manager of every instance is global. Registered and creatable by
// name already; what the class does comes with its subsystem.

#include "framework/graphics/FlipBookMgr.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"

class CResourceObject_FlipbookTextureInstance : public CResourceObject_FlipbookTexture
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_FlipbookTextureInstance(const CString& resourceName)
        : CResourceObject_FlipbookTexture(resourceName)
    {
    }

    static CFlipBookMgr FlipBookMgr;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_FlipbookTextureInstance)
