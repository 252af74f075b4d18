#pragma once
// One GL texture: made from a chain of image levels (RGB or RGBA bytes, or PVRTC levels), with the missing mip levels
// built here, its five sampler states cached so only changed ones reach GL, bound to a unit on demand. The GL name
// belongs to the context that made it: after a context change the texture answers as one without a GL texture until
// it is made again, and its old name is never deleted or bound in the new context.

#include "framework/core/SharedObject.h"
#include "framework/graphics/ImageData.h"

#include <vector>

enum ESamplerState
{
    SS_AddressU = 0,
    SS_AddressV = 1,
    SS_MagFilter = 2,
    SS_MinFilter = 3,
    SS_MipFilter = 4,
    SS_NumSamplerStates = 5,
};

enum ESamplerStateAddress
{
    ADDRESS_Wrap = 0,
    ADDRESS_Clamp = 1,
    ADDRESS_Mirror = 2, // no GLES2 mode: the wrap call is skipped and the previous mode stays
};

enum ESamplerStateFilter
{
    FILTER_Disabled = 0,
    FILTER_Nearest = 1,
    FILTER_Linear = 2,
};

class CTexture : public CSharedObject
{
public:
    // The widest top level sent to GL.
    static const unsigned int MaxTopLevelWidth = 2048;

    CTexture() = default;
    // A copy starts without a GL texture.
    CTexture(const CTexture&) : CSharedObject() {}
    CTexture& operator=(const CTexture&);
    // Tells the renderer, then deletes the GL texture.
    ~CTexture() override;

    // Makes the GL texture from the level chain (level 0 first). RGB and RGBA chains go down to 1 x 1, missing levels
    // averaged from the one above (mip mode bit 0 set: allocated only); PVRTC sends the given levels only, or, where GL
    // has no PVRTC, decodes them and goes on as RGBA; grey formats get a name and no image. Nothing for an empty chain
    // or a zero size.
    void InitTexture(unsigned int width, unsigned int height, EPixelFormat format,
                     const std::vector<CImageData>& levels, unsigned int mipMode);
    // Replaces one level of an RGB or RGBA texture; other formats are ignored.
    void SetImageData(unsigned int width, unsigned int height, unsigned int level, EPixelFormat format,
                      const CImageData& image);

    // Without a GL texture: nothing, and 0.
    void SetSamplerState(ESamplerState state, unsigned int value);
    unsigned int GetSamplerState(ESamplerState state) const;
    // Sends the changed sampler states.
    void FlushSamplerStates();

    // Binds the texture to the unit (made active). Without a GL texture of the current context, unbinds the unit.
    void Activate(unsigned int unit);
    // The pixels may be dropped once uploaded: a new context reloads them.
    bool NeedsDuplicateTextureData() const { return false; }
    void DestroyTexture();

    // True when the GL texture exists in the current context.
    bool HasGLTexture() const;
    // The GL name, 0 without one.
    unsigned int GetGLName() const;
    unsigned int GetWidth() const { return Width; }
    unsigned int GetHeight() const { return Height; }

private:
    struct CGLRecord
    {
        unsigned int Name = 0;
        unsigned int Generation = 0;
        // All bits set at first, so any value the draw path sets differs and is sent.
        unsigned int SamplerStates[SS_NumSamplerStates] = {~0u, ~0u, ~0u, ~0u, ~0u};
        unsigned int DirtyMask = 0;
    };

    void UploadCompressed(EPixelFormat format, const std::vector<CImageData>& levels);
    // PVRTC where GL lacks the format: decoded levels uploaded as RGBA.
    void UploadDecoded(EPixelFormat format, const std::vector<CImageData>& levels, unsigned int mipMode);
    void UploadChain(EPixelFormat format, const std::vector<CImageData>& levels, unsigned int mipMode);

    CGLRecord* GLRecord = nullptr;
    unsigned int Width = 0;
    unsigned int Height = 0;
};
