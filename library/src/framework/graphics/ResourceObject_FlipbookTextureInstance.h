#pragma once
// One playing copy of a flip-book texture: its current frame, the time spent in it and the playback state. The one
// frame manager holds every instance made from a flip-book and advances them once per frame.

#include "framework/graphics/FlipBookMgr.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"

class CResourceObject_FlipbookTextureInstance : public CResourceObject_Texture
{
public:
    DECLARE_OBJECT_CLASS()

    // Holds the flip-book, starts on frame 0 with a whole interval spent and registers with the frame manager.
    CResourceObject_FlipbookTextureInstance(CResourceObject_FlipbookTexture* flipbook, const CString& resourceName);
    // No flip-book, not registered; a negative Remaining keeps it still.
    explicit CResourceObject_FlipbookTextureInstance(const CString& resourceName);

    // A new frame draws the frame's duration; the same frame changes nothing.
    void SetFrame(int frame);
    // Both clamp to the last frame and leave the timing alone.
    void SetTime(float seconds);
    void SetPercentComplete(float fraction);

    CResourceObject_FlipbookTexture* GetFlipbook() const { return Flipbook.Get(); }
    // The current frame's page; null without a flip-book or page.
    CResourceObject_Texture* GetCurrentPage() const;

    // Image questions are answered from the current frame's page. Without a flip-book, or on a frame that is
    // missing or has no page, the instance answers as a texture without pixels.
    std::vector<CImageData>& GetImageData() override;
    const std::vector<CImageData>& GetImageData() const override;
    unsigned int GetNumMips() const override { return static_cast<unsigned int>(GetImageData().size()); }
    unsigned int GetWidth() const override;
    unsigned int GetHeight() const override;
    unsigned int GetBitsPerPixel() const override;
    EPixelFormat GetFormat() const override;
    bool IsAlphaFormat() const override;
    bool IsCompressed() const override;
    void Decompress(CImageData& out, unsigned int level) override;
    CTexture* GetClientTexture() override;
    // Uploads the flip-book's pages.
    void InitTexture();
    // The flip-book's pages drop their device textures.
    void Invalidate() override;

    void GetDebugText(std::vector<CString>& lines) const override;

    CSmartPointer<CResourceObject_FlipbookTexture> Flipbook;
    int Frame = 0;
    float Remaining = -1.0f;
    bool Paused = false;
    float Speed = 1.0f;
    bool PlaysWhenPaused = true;
    float FrameDelay = 0.5f;
    int EndOverride = 0;
    bool Forward = true;
    // Set once a step length that cannot advance was reported, so the report is not repeated every frame.
    bool BadStepReported = false;

    static CFlipBookMgr FlipBookMgr;

private:
    CTexture EmptyClientTexture;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_FlipbookTextureInstance)
