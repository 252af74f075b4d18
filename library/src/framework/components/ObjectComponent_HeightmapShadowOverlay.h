#pragma once
// Blob shadows drawn onto a heightmap: a heightmap overlay whose fragments are the footprints of the blob shadows over
// its object. Without a material of its own it draws a shared, procedurally made disc.

#include "framework/components/ObjectComponent_BlobShadow.h"
#include "framework/components/ObjectComponent_HeightmapOverlay.h"

class CResourceObject_Texture;

class CObjectComponent_HeightmapShadowOverlay : public CObjectComponent_HeightmapOverlay,
                                                 public CInterface_BlobShadowReceiver
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_HeightmapShadowOverlay(const CIndexedString& name)
        : CObjectComponent_HeightmapOverlay(name)
    {
    }

    // The overlay's activation; then the owner is registered with the game's blob-shadow manager (made when the game
    // has none) so that blob shadows find it.
    void OnActivate() override;
    // The shape's deactivation; the owner leaves the manager, if the game has one.
    void OnDeactivate() override;

    // One fragment per shadow, keyed by the shadow, over its footprint; a shadow already present keeps its box.
    void AddShadow(CObjectComponent_BlobShadow& shadow) override;
    void RemoveShadow(CObjectComponent_BlobShadow& shadow) override;
    // The drawable rebuilt from the fragments at once.
    void RefreshShadows() override;

    // The overlay's binding; an empty slot 0 then gets the shadow material (the shared disc, unlit, dark grey,
    // clamped). Either way the drawable is never culled.
    void InitHeightmapGraphicsObject() override;

    // The registered "DefaultShadowTexture", made and registered on first use: 64 x 64 RGB, white within 16 texels of
    // texel (32, 32), falling off to black at 32.
    static CResourceObject_Texture* GetShadowTexture();
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HeightmapShadowOverlay)
