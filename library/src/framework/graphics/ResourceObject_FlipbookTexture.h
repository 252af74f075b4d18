#pragma once
// An animated texture: frames, each a page texture and the frame's rectangle on it, with the playback settings. The
// flip-book has no current frame; whoever draws it takes an instance (CreateInstance), which plays on its own.

#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/math/Vector.h"

#include <atomic>
#include <vector>

class CResourceObject_FlipbookTextureInstance;

enum EFlipbookLoopMode
{
    FLIPBOOK_Manual = 0,
    FLIPBOOK_Loop = 1,
    FLIPBOOK_PingPong = 2,
    FLIPBOOK_Once = 3,
};

class CEnumClass_EFlipbookLoopMode
{
public:
    static const unsigned int NumValues = 4;
    static const CString& GetString(EFlipbookLoopMode value);
    // "Manual", "Loop" or "PingPong" ignoring ASCII case; any other text is "Once".
    static EFlipbookLoopMode GetEnumFromString(const CString& text);
    static EFlipbookLoopMode GetEnumFromString(const CWString& text);
};

class CResourceObject_FlipbookTexture : public CResourceObject_Texture
{
public:
    DECLARE_OBJECT_CLASS()

    struct CFlipbookFrame
    {
        CSmartPointer<CResourceObject_Texture> Texture;
        C2DVector UVPos = C2DVector(0.0f, 0.0f);
        C2DVector UVSize = C2DVector(1.0f, 1.0f);
    };

    CResourceObject_FlipbookTexture();
    explicit CResourceObject_FlipbookTexture(const CString& resourceName);
    // Lets go of the pages; each page's device texture goes with the page.
    ~CResourceObject_FlipbookTexture() override;

    using CResourceObject_Texture::GetHeight;
    using CResourceObject_Texture::GetNumMips;
    using CResourceObject_Texture::GetWidth;
    using CResourceObject_Texture::GetFormat;
    using CResourceObject_Texture::SetImageData;

    unsigned int GetNumFrames() const { return static_cast<unsigned int>(Frames.size()); }
    // Grows the list to frame + 1 when needed (negative frames are ignored), then sets the frame's page.
    void SetImageData(int frame, CResourceObject_Texture& page);
    // An existing frame's page takes the pixels; otherwise a new page named after the flip-book and the frame is
    // appended as one new frame. Four channels are RGBA, any other count RGB.
    void SetImageData(int frame, std::vector<CImageData>& levels, unsigned int width, unsigned int height,
                      unsigned int channels, bool owns);
    // A missing frame is ignored.
    void SetFrameUVData(unsigned int frame, const C2DVector& pos, C2DVector size);
    C2DVector GetFrameUVPos(unsigned int frame) const;
    C2DVector GetFrameUVSize(unsigned int frame) const;
    // The frame's page; null for a missing frame.
    CResourceObject_Texture* GetTexture(int frame) const;

    // The page's levels; the flip-book's own (empty) levels for a missing frame or page.
    std::vector<CImageData>& GetImageData(int frame);
    const std::vector<CImageData>& GetImageData(int frame) const;
    std::vector<CImageData>& GetImageData() override { return GetImageData(0); }
    const std::vector<CImageData>& GetImageData() const override { return GetImageData(0); }
    // The page's device texture; a frame past the end is reported. Null for a missing frame or page.
    CTexture* GetClientTexture(int frame);
    CTexture* GetClientTexture() override { return GetClientTexture(0); }
    // The flip-book's own level count; the frame is not used.
    virtual unsigned int GetNumMips(unsigned int frame) const;
    // The page's size and format; 0 for a missing frame or page.
    virtual unsigned int GetWidth(unsigned int frame) const;
    virtual unsigned int GetHeight(unsigned int frame) const;
    virtual EPixelFormat GetFormat(unsigned int frame) const;
    // Uploads every page once.
    void InitTexture();
    // Every page drops its device texture; the next use uploads again.
    void Invalidate() override;
    void Invalidate(int frame);

    // A new playing instance, registered with the frame manager; the caller keeps its own owning pointer.
    CResourceObject_FlipbookTextureInstance* CreateInstance();

    void GetDebugText(std::vector<CString>& lines) const override;
    bool WriteToFile(const CFile& file) const override;

    float Interval = 1.0f;
    float IntervalRange = 0.0f;
    bool AutoUpdate = false;
    EFlipbookLoopMode LoopMode = FLIPBOOK_Loop;

    // Numbers the instances of every flip-book; instances are made on loader threads too.
    static std::atomic<unsigned int> InstanceCount;

private:
    const CResourceObject_Texture* FindPage(unsigned int frame) const;

    std::vector<CFlipbookFrame> Frames;
    bool PagesUploaded = false;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_FlipbookTexture)
