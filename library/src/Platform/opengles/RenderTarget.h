#pragma once
// A surface the renderer draws into: the window's back buffer or an off-screen target.

#include "framework/core/SharedObject.h"

class CResourceObject_Texture;

class CRenderTarget : public CSharedObject
{
public:
    ~CRenderTarget() override = default;
    // Copies the colour buffer into the texture's image (bottom row first). Does nothing until the device can read
    // pixels back.
    virtual void CopyToTexture(CResourceObject_Texture& texture) const;
};
