#pragma once
// One playing copy of a flip-book texture. The manager of every instance is global.

#include "framework/graphics/FlipBookMgr.h"

class CResourceObject_FlipbookTextureInstance
{
public:
    static CFlipBookMgr FlipBookMgr;
};
