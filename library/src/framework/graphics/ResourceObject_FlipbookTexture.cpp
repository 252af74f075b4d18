/*
 * Keeps an ordered list of frames, pairing a page texture with a rectangle on it, and passes image
 * questions on to the page of the frame asked for. Pages go in first through SetImageData, then
 * the rectangles, since SetFrameUVData skips frames that do not exist yet. GetTexture and FindPage
 * turn a bad index or a frame without a page into null, which their callers turn into a neutral
 * answer. InitTexture and the full Invalidate share a flag that says the pages were uploaded.
 * Playback position lives in the instances made by CreateInstance.
 */
#include "framework/graphics/ResourceObject_FlipbookTexture.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/EnumText.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/io/FileReaders/FileReader_Flipbook.h"

namespace
{
const CString LoopModeNames[CEnumClass_EFlipbookLoopMode::NumValues] = {"Manual", "Loop", "PingPong", "Once"};
}

const CString& CEnumClass_EFlipbookLoopMode::GetString(EFlipbookLoopMode value)
{
    // The unsigned cast turns a negative value into a large one, so a single comparison guards
    // both ends of the table: a value of 4 gives "Once".
    return LoopModeNames[static_cast<unsigned int>(value) < NumValues ? value : FLIPBOOK_Once];
}

IMPLEMENT_ENUM_FROM_STRING(EFlipbookLoopMode, LoopModeNames)

std::atomic<unsigned int> CResourceObject_FlipbookTexture::InstanceCount{0};

CResourceObject_FlipbookTexture::CResourceObject_FlipbookTexture() : CResourceObject_Texture(CString::EmptyString) {}

CResourceObject_FlipbookTexture::CResourceObject_FlipbookTexture(const CString& resourceName)
    : CResourceObject_Texture(resourceName)
{
}

CResourceObject_FlipbookTexture::~CResourceObject_FlipbookTexture() = default;

void CResourceObject_FlipbookTexture::SetImageData(int frame, std::vector<CImageData>& levels, unsigned int width,
                                                   unsigned int height, unsigned int channels, bool owns)
{
    // Null both for an index past the end and for a frame without a page. Either way one frame is
    // added at the end: with 2 frames, a call for frame 5 fills index 2.
    CResourceObject_Texture* page = GetTexture(frame);
    if (!page)
    {
        page = new CResourceObject_Texture(GetName().GetString() + CString::Printf("_%2u", static_cast<unsigned int>(frame)));
        CFlipbookFrame added;
        // The frame takes its hold before the pixels are set, so the raw page pointer stays valid
        // for the call below.
        added.Texture = page;
        Frames.push_back(added);
    }
    page->SetImageData(levels, width, height, channels == 4 ? PF_RGBA8888 : PF_RGB888, owns);
}

void CResourceObject_FlipbookTexture::SetImageData(int frame, CResourceObject_Texture& page)
{
    if (frame < 0)
        return;
    // Frames added to fill a gap have no page and cover the whole page area: setting frame 4 in a
    // list of 2 gives 5 frames, with 2 and 3 still without a page.
    if (static_cast<size_t>(frame) >= Frames.size())
        Frames.resize(static_cast<size_t>(frame) + 1);
    Frames[frame].Texture = &page;
}

void CResourceObject_FlipbookTexture::SetFrameUVData(unsigned int frame, const C2DVector& pos, C2DVector size)
{
    if (frame >= Frames.size())
        return;
    Frames[frame].UVPos = pos;
    Frames[frame].UVSize = size;
}

C2DVector CResourceObject_FlipbookTexture::GetFrameUVPos(unsigned int frame) const
{
    // A missing frame gets the same rectangle as a new one, position (0, 0) and size (1, 1), so
    // callers need no special case.
    return frame < Frames.size() ? Frames[frame].UVPos : C2DVector(0.0f, 0.0f);
}

C2DVector CResourceObject_FlipbookTexture::GetFrameUVSize(unsigned int frame) const
{
    return frame < Frames.size() ? Frames[frame].UVSize : C2DVector(1.0f, 1.0f);
}

CResourceObject_Texture* CResourceObject_FlipbookTexture::GetTexture(int frame) const
{
    // The sign is tested before the cast, because -1 as a size_t would be the largest index.
    return frame >= 0 && static_cast<size_t>(frame) < Frames.size() ? Frames[frame].Texture.Get() : nullptr;
}

const CResourceObject_Texture* CResourceObject_FlipbookTexture::FindPage(unsigned int frame) const
{
    return frame < Frames.size() ? Frames[frame].Texture.Get() : nullptr;
}

std::vector<CImageData>& CResourceObject_FlipbookTexture::GetImageData(int frame)
{
    CResourceObject_Texture* page = GetTexture(frame);
    return page ? page->GetImageData() : CResourceObject_Texture::GetImageData();
}

const std::vector<CImageData>& CResourceObject_FlipbookTexture::GetImageData(int frame) const
{
    const CResourceObject_Texture* page = GetTexture(frame);
    return page ? page->GetImageData() : CResourceObject_Texture::GetImageData();
}

CTexture* CResourceObject_FlipbookTexture::GetClientTexture(int frame)
{
    // The count is cast to int so that a negative frame compares as negative; it raises no report
    // and simply ends as null below.
    RQWarning(frame < static_cast<int>(Frames.size()), "frame<(int)Frames.size()",
              "library/src/framework/graphics/ResourceObject_FlipbookTexture", __LINE__, "Assert!");
    CResourceObject_Texture* page = GetTexture(frame);
    return page ? page->GetClientTexture() : nullptr;
}

unsigned int CResourceObject_FlipbookTexture::GetNumMips(unsigned int) const
{
    // The qualified call avoids this class's override, which would answer with the levels of frame
    // 0's page.
    return static_cast<unsigned int>(CResourceObject_Texture::GetImageData().size());
}

unsigned int CResourceObject_FlipbookTexture::GetWidth(unsigned int frame) const
{
    const CResourceObject_Texture* page = FindPage(frame);
    return page ? page->GetWidth() : 0;
}

unsigned int CResourceObject_FlipbookTexture::GetHeight(unsigned int frame) const
{
    const CResourceObject_Texture* page = FindPage(frame);
    return page ? page->GetHeight() : 0;
}

EPixelFormat CResourceObject_FlipbookTexture::GetFormat(unsigned int frame) const
{
    const CResourceObject_Texture* page = FindPage(frame);
    return page ? page->GetFormat() : PF_Unknown;
}

void CResourceObject_FlipbookTexture::InitTexture()
{
    if (PagesUploaded)
        return;
    PagesUploaded = true;
    for (CFlipbookFrame& frame : Frames)
        if (frame.Texture)
            frame.Texture->InitTexture();
}

void CResourceObject_FlipbookTexture::Invalidate()
{
    // Cleared so that the next InitTexture goes through the pages again instead of returning
    // early.
    PagesUploaded = false;
    // Counts by index and reads the size again on every pass, so the loop stays valid if a page's
    // reload changes the frame list.
    for (size_t i = 0; i < Frames.size(); ++i)
        Invalidate(static_cast<int>(i));
}

void CResourceObject_FlipbookTexture::Invalidate(int frame)
{
    // Held while it reloads: what the reload runs may let go of the flip-book's hold.
    CSmartPointer<CResourceObject_Texture> page = GetTexture(frame);
    if (page)
        page->Invalidate();
}

CResourceObject_FlipbookTextureInstance* CResourceObject_FlipbookTexture::CreateInstance()
{
    // fetch_add returns the value before the increment, so two threads cannot draw the same
    // number; the first instance of the program ends in "_0".
    const CString name = GetName().GetString() + CString::Printf("_%u", InstanceCount.fetch_add(1));
    return new CResourceObject_FlipbookTextureInstance(this, name);
}

void CResourceObject_FlipbookTexture::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    lines.push_back(CString::Printf("Frames: %u", GetNumFrames()));
    // Interval is the seconds per frame, so 0.04 is shown as about 25.
    lines.push_back(CString::Printf("Fps: %f", 1.0f / Interval));
}

bool CResourceObject_FlipbookTexture::WriteToFile(const CFile& file) const
{
    return CFileReader_Flipbook::WriteFile(file, this);
}
