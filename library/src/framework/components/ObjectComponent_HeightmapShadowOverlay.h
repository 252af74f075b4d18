#pragma once
// Blob shadows drawn onto a heightmap: a heightmap overlay whose fragments are the footprints of the blob shadows over
// its object. Without a material of its own it draws a shared, procedurally made disc.

#include "framework/components/ObjectComponent_HeightmapOverlay.h"

class CResourceObject_Texture;

class CObjectComponent_HeightmapShadowOverlay : public CObjectComponent_HeightmapOverlay
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_HeightmapShadowOverlay(const CIndexedString& name)
        : CObjectComponent_HeightmapOverlay(name)
    {
    }

    // The overlay's binding; an empty slot 0 then gets the shadow material (the shared disc, unlit, dark grey,
    // clamped). Either way the drawable is never culled.
    void InitHeightmapGraphicsObject() override;

    // The registered "DefaultShadowTexture", made and registered on first use: 64 x 64 RGB, white within 16 texels of
    // texel (32, 32), falling off to black at 32.
    static CResourceObject_Texture* GetShadowTexture();
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapShadowOverlay)
