#pragma once
// A texture resource: a chain of image levels in memory (level 0 first) with its pixel format and size, and the device
// texture made from it the first time it is drawn. An ordinary texture drops its pixels once uploaded and reads them
// from its file again when a new GL context needs them; subclasses that draw into their pixels keep them resident.
// Rows are kept in memory order, top row first.
//
// [SECTION] CResourceObject_Texture

#include "Platform/opengles/Texture.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/ImageData.h"
#include "framework/math/Color.h"

#include <vector>

// The colour of pixels that cannot be read.
extern const CColor GColor_Black;

// [SECTION] CResourceObject_Texture

class CResourceObject_Texture : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // Empty: no levels, format 0.
    explicit CResourceObject_Texture(const CString& name);
    // One owned level of width x height x 4 bytes for RGBA, x 3 for any other format; its bytes are not set.
    CResourceObject_Texture(const CString& name, unsigned int width, unsigned int height, EPixelFormat format);
    CResourceObject_Texture(const CResourceObject_Texture& other);
    // Copies every level of the other texture into owned buffers.
    CResourceObject_Texture& operator=(const CResourceObject_Texture& other);
    ~CResourceObject_Texture() override;

    // Takes over the levels' bytes (freed with the texture when owned). A compressed image that is not square is
    // reported and kept.
    void SetImageData(std::vector<CImageData>& levels, unsigned int width, unsigned int height, EPixelFormat format,
                      bool owns);
    void SetImageData(CImageData& level, unsigned int width, unsigned int height, EPixelFormat format, bool owns);
    // Frees owned levels and empties the chain.
    void ReleaseImageData();
    // For readers of the pixels on the CPU (a bake): pixels dropped after the upload are read from the file again and
    // kept from then on; the device texture stays as it is. Whether level 0 holds its pixels.
    bool RestoreImageData();

    virtual std::vector<CImageData>& GetImageData() { return ImageData; }
    virtual const std::vector<CImageData>& GetImageData() const { return ImageData; }
    // GColor_Black outside the image or without pixels.
    virtual CColor GetPixel(unsigned int x, unsigned int y) const;
    // Level 0 at x + y x width, for the formats 1 to 4; GColor_Black where level 0 holds no such pixel.
    virtual CColor GetPixelUnchecked(unsigned int x, unsigned int y) const;
    // RGB and RGBA only; each component x 255, truncated, low 8 bits kept (negative gives 0, above 1 is not clamped).
    virtual void SetPixel(unsigned int x, unsigned int y, const CColor& color);
    virtual unsigned int GetNumMips() const { return static_cast<unsigned int>(ImageData.size()); }
    virtual unsigned int GetWidth() const { return Width; }
    virtual unsigned int GetHeight() const { return Height; }
    virtual unsigned int GetBitsPerPixel() const { return BitsPerPixel; }
    virtual EPixelFormat GetFormat() const { return Format; }
    virtual bool IsAlphaFormat() const;
    // Every format but RGB and RGBA, so the grey formats count as compressed.
    virtual bool IsCompressed() const;
    // Decodes a PVRTC level into RGBA 8888. out's buffer (from new[], owned by the caller) is made, or replaced when
    // smaller, to hold width x height x 4 bytes first; nothing for a level past the last.
    virtual void Decompress(CImageData& out, unsigned int level);
    // The device texture, uploaded first when the renderer runs and it is not yet (or changed levels sent).
    virtual CTexture* GetClientTexture();
    // Forgets the device texture; a texture without pixels first reads them from its file again.
    virtual void Invalidate();
    // Whether the pixels stay in memory after the upload.
    virtual bool ForceResidentImageData() const { return false; }

    void GetDebugText(std::vector<CString>& lines) const override;
    void ForceReload() override;
    // "tga" and "png" (any letter case) through their writers; nothing and false for any other extension.
    bool WriteToFile(const CFile& file) const override;

    // Fills level 0 of an RGB or RGBA texture with the colour.
    void ResetImage(const CColor& color);
    void FlipVertically();
    void FlipHorizontally();
    // Keeps the rectangle x0..x1-1, y0..y1-1 of level 0 (corners ordered, then clamped to the image); PVRTC is left.
    void Crop(unsigned int x0, unsigned int y0, unsigned int x1, unsigned int y1);
    // The level is sent again on the next GetClientTexture.
    void NotifyImageDataChanged(unsigned int level);
    // Uploads the levels; whether the device texture is made.
    bool InitTexture();
    bool IsUploaded() const { return Uploaded; }

    // Invalidates every texture resource; the renderer calls it for a new GL context.
    static void InvalidateAllTextures();
    // 32, 24, 8, 16, 4, 2, 4, 2 for the formats 1 to 8; any other value is reported and gives 0.
    static unsigned int GetBitsPerPixelOfFormat(EPixelFormat format);

private:
    std::vector<CImageData> ImageData;
    EPixelFormat Format = PF_Unknown;
    unsigned int BitsPerPixel = 0;
    unsigned int Width = 0;
    unsigned int Height = 0;
    CTexture ClientTexture;
    bool Uploaded = false;
    bool OwnsImageData = false;
    bool GenerateMips = true;
    // Set while ForceReload assigns the reloaded texture.
    bool Reloading = false;
    std::vector<unsigned int> ChangedLevels;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Texture)
