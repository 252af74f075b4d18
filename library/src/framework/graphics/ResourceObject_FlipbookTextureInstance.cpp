/*
 * Plays one flip-book by holding a frame number and its timing, while the pixels and device
 * textures stay with the shared flip-book. SetTime and SetPercentComplete work out a frame, clamp
 * it and hand it to SetFrame, which also chooses how long that frame lasts. The image queries look
 * up the current frame's page on every call, so a frame change shows at once with nothing copied.
 * InitTexture and Invalidate act on the shared pages and so affect the other instances of the same
 * flip-book too.
 */
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/math/RandomFraction.h"

#include <cstdlib>

CFlipBookMgr CResourceObject_FlipbookTextureInstance::FlipBookMgr;

CResourceObject_FlipbookTextureInstance::CResourceObject_FlipbookTextureInstance(
    CResourceObject_FlipbookTexture* flipbook, const CString& resourceName)
    : CResourceObject_Texture(resourceName), Flipbook(flipbook)
{
    if (flipbook)
    {
        // Frame 0 starts with the plain interval; the random spread comes in with the first
        // SetFrame that changes the frame.
        Remaining = flipbook->Interval;
        FrameDelay = flipbook->Interval;
    }
    // Registered last, when the timing is already set, since the manager advances the instances it
    // holds.
    FlipBookMgr.Register(this);
}

CResourceObject_FlipbookTextureInstance::CResourceObject_FlipbookTextureInstance(const CString& resourceName)
    : CResourceObject_Texture(resourceName)
{
}

void CResourceObject_FlipbookTextureInstance::SetFrame(int frame)
{
    if (frame == Frame)
        return;
    Frame = frame;
    if (!Flipbook)
        return;
    const float interval = Flipbook->Interval;
    float range = Flipbook->IntervalRange;
    // A fraction from 0 to 1 less 0.5 spreads the delay evenly around the interval: interval 0.1
    // and range 0.1 give 0.05 to 0.15. The upper limit on the range keeps the shortest delay above
    // zero.
    if (range > 0.0f && range < 2.0f * interval)
        range *= ::RandomFraction() - 0.5f;
    FrameDelay = interval + range;
}

namespace
{
// Seconds to an unsigned frame: negative values give 0, values past the range the largest.
unsigned int FrameOfSeconds(double frames)
{
    // Written as a negated test so that NaN, such as 0 seconds over an interval of 0, also gives
    // 0.
    if (!(frames > 0.0))
        return 0;
    // Converting a double beyond the unsigned range is undefined in C++, so the limit is applied
    // before the cast.
    if (frames >= 4294967295.0)
        return 4294967295u;
    return static_cast<unsigned int>(frames);
}
} // namespace

void CResourceObject_FlipbookTextureInstance::SetTime(float seconds)
{
    if (!Flipbook)
        return;
    unsigned int frame = FrameOfSeconds(static_cast<double>(seconds) / Flipbook->Interval);
    const unsigned int count = Flipbook->GetNumFrames();
    // The count is tested first because count - 1 would wrap for an empty flip-book. With 12
    // frames of 0.25 seconds, 1.1 seconds gives frame 4, and 5 seconds gives 20, cut to 11.
    if (count > 0 && frame > count - 1)
        frame = count - 1;
    SetFrame(static_cast<int>(frame));
}

void CResourceObject_FlipbookTextureInstance::SetPercentComplete(float fraction)
{
    const unsigned int count = Flipbook ? Flipbook->GetNumFrames() : 0;
    unsigned int frame = 0;
    if (count > 0)
    {
        frame = FrameOfSeconds(static_cast<double>(count) * fraction);
        // A fraction of 1 lands one past the end: of 8 frames, 0.5 gives frame 4 and 1.0 gives 8,
        // cut to 7.
        if (frame > count - 1)
            frame = count - 1;
    }
    SetFrame(static_cast<int>(frame));
}

CResourceObject_Texture* CResourceObject_FlipbookTextureInstance::GetCurrentPage() const
{
    return Flipbook ? Flipbook->GetTexture(Frame) : nullptr;
}

std::vector<CImageData>& CResourceObject_FlipbookTextureInstance::GetImageData()
{
    return Flipbook ? Flipbook->GetImageData(Frame) : CResourceObject_Texture::GetImageData();
}

const std::vector<CImageData>& CResourceObject_FlipbookTextureInstance::GetImageData() const
{
    // Taken as a pointer to const so that the flip-book's const overload is the one called.
    const CResourceObject_FlipbookTexture* flipbook = Flipbook.Get();
    return flipbook ? flipbook->GetImageData(Frame) : CResourceObject_Texture::GetImageData();
}

unsigned int CResourceObject_FlipbookTextureInstance::GetWidth() const
{
    // GetTexture accepts a negative frame but this overload takes an unsigned one, so the sign is
    // checked before the cast.
    return Flipbook && Frame >= 0 ? Flipbook->GetWidth(static_cast<unsigned int>(Frame)) : 0;
}

unsigned int CResourceObject_FlipbookTextureInstance::GetHeight() const
{
    return Flipbook && Frame >= 0 ? Flipbook->GetHeight(static_cast<unsigned int>(Frame)) : 0;
}

EPixelFormat CResourceObject_FlipbookTextureInstance::GetFormat() const
{
    return Flipbook && Frame >= 0 ? Flipbook->GetFormat(static_cast<unsigned int>(Frame)) : PF_Unknown;
}

unsigned int CResourceObject_FlipbookTextureInstance::GetBitsPerPixel() const
{
    const CResourceObject_Texture* page = GetCurrentPage();
    return page ? page->GetBitsPerPixel() : CResourceObject_Texture::GetBitsPerPixel();
}

bool CResourceObject_FlipbookTextureInstance::IsAlphaFormat() const
{
    const CResourceObject_Texture* page = GetCurrentPage();
    return page ? page->IsAlphaFormat() : CResourceObject_Texture::IsAlphaFormat();
}

bool CResourceObject_FlipbookTextureInstance::IsCompressed() const
{
    const CResourceObject_Texture* page = GetCurrentPage();
    return page ? page->IsCompressed() : CResourceObject_Texture::IsCompressed();
}

void CResourceObject_FlipbookTextureInstance::Decompress(CImageData& out, unsigned int level)
{
    // Without a page, out is left as the caller passed it.
    if (CResourceObject_Texture* page = GetCurrentPage())
        page->Decompress(out, level);
}

CTexture* CResourceObject_FlipbookTextureInstance::GetClientTexture()
{
    // Checking the page first keeps a frame past the end from reaching the flip-book's lookup,
    // which would report it on every call.
    if (GetCurrentPage())
        return Flipbook->GetClientTexture(Frame);
    // A device texture without a GL texture, as a texture without pixels has.
    return &EmptyClientTexture;
}

void CResourceObject_FlipbookTextureInstance::InitTexture()
{
    if (Flipbook)
        Flipbook->InitTexture();
}

void CResourceObject_FlipbookTextureInstance::Invalidate()
{
    // The instance's own file names its flip-book, whose pages reload themselves: nothing of its own to read.
    if (Flipbook)
        Flipbook->Invalidate();
}

void CResourceObject_FlipbookTextureInstance::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    lines.push_back(CString("FlipBook: ") + (Flipbook ? Flipbook->GetName().GetString() : CString()));
}
