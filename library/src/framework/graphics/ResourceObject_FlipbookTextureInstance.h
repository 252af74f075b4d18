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
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_FlipbookTextureInstance)
