/*
 * Converts between flip-book XML and a flip-book texture. ReadFlipbook, called through the shared
 * XML loader, takes the playback settings and then appends frames in document order, each one a
 * page texture plus a UV rectangle on it. A grid page is expanded into one frame per cell.
 * WriteFile works from the frames alone, so a grid comes back out as single "Texture" elements
 * with their rectangles.
 */
#include "framework/io/FileReaders/FileReader_Flipbook.h"

#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/io/XmlElement.h"

#include <cmath>

namespace
{
// Gives null both for an empty path and for a texture that is not found. The callers skip the
// element then, so the frames that follow close up without a gap.
CResourceObject_Texture* LoadPage(const CXmlElement& element)
{
    const CString& path = element.getStringAttribute("resource", CString::EmptyString);
    if (path.empty())
        return nullptr;
    return static_cast<CResourceObject_Texture*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Texture, true));
}

void ReadFlipbook(CResourceObject& resource, const CXmlElement& root)
{
    auto& flipbook = static_cast<CResourceObject_FlipbookTexture&>(resource);
    flipbook.AutoUpdate = root.getBoolAttribute("AutoUpdate", true);
    // The default passes through its string form, so a missing attribute and a written "loop" mode
    // are decoded by the same call.
    flipbook.LoopMode = CEnumClass_EFlipbookLoopMode::GetEnumFromString(
        root.getStringAttribute("loop_mode", CEnumClass_EFlipbookLoopMode::GetString(FLIPBOOK_Loop)));
    flipbook.Interval = root.getFloatAttribute("interval", 0.1f);
    flipbook.IntervalRange = root.getFloatAttribute("intervalrange", 0.0f);
    for (const CXmlElement* child = root.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Texture"))
        {
            CResourceObject_Texture* page = LoadPage(*child);
            if (!page)
                continue;
            // Taken once, before SetImageData, and used for both calls, so that the image and its
            // rectangle land on the same new frame.
            const unsigned int frame = flipbook.GetNumFrames();
            flipbook.SetImageData(static_cast<int>(frame), *page);
            flipbook.SetFrameUVData(frame, child->getV2Attribute("UVPos", C2DVector(0.0f, 0.0f)),
                                    child->getV2Attribute("UVSize", C2DVector(1.0f, 1.0f)));
        }
        else if (child->hasTagName("TexturePage"))
        {
            const int across = child->getIntAttribute("NumFramesX", 1);
            const int down = child->getIntAttribute("NumFramesY", 1);
            // The product is formed in 64 bits because 65536 x 65536 would overflow an int. A grid
            // of 256 x 256 just fits the limit, while 256 x 257 is skipped. The test stands before
            // LoadPage, so a refused grid loads no texture.
            if (across < 1 || down < 1 ||
                static_cast<long long>(across) * down > CFileReader_Flipbook::MaxFramesPerPage)
            {
                CLogOutput::OutputString(CString::Printf(
                    "WARNING: flip-book %s skips a page of %d x %d frames\n", flipbook.GetResourceName().c_str(),
                    across, down));
                continue;
            }
            CResourceObject_Texture* page = LoadPage(*child);
            if (!page)
                continue;
            // Cells are numbered along a row first, then row by row. In a grid of 4 x 2, the cell
            // i = 1, j = 1 is the sixth frame of the page, at (0.25, 0.5) with size (0.25, 0.5).
            // All cells share the one page texture.
            for (int i = 0; i < down; ++i)
            {
                for (int j = 0; j < across; ++j)
                {
                    const unsigned int frame = flipbook.GetNumFrames();
                    flipbook.SetImageData(static_cast<int>(frame), *page);
                    // The casts to float matter: dividing the integers would put every cell at 0.
                    flipbook.SetFrameUVData(frame,
                                            C2DVector(static_cast<float>(j) / across, static_cast<float>(i) / down),
                                            C2DVector(1.0f / across, 1.0f / down));
                }
            }
        }
    }
}
} // namespace

CFileReader_Flipbook::CFileReader_Flipbook()
{
    AddSupportedReadFormat("flip");
    AddOutputClass(Class_CResourceObject_FlipbookTexture);
}

CResourceObject* CFileReader_Flipbook::ReadFile(const CFile& file) const
{
    static const SXmlResourceFormat format = {"Warning: CFileReader_Flipbook attempting to read '",
                                              "', which is not a valid flipbook texture file\n", nullptr, false};
    return ReadXmlResource<CResourceObject_FlipbookTexture>(file, format, ReadFlipbook);
}

bool CFileReader_Flipbook::WriteFile(const CFile& file, const CResourceObject_FlipbookTexture* flipbook)
{
    if (!flipbook)
        return false;
    CXmlElement root(CString("object"));
    root.setAttribute("class", flipbook->GetClass().GetName());
    root.setAttribute("AutoUpdate", flipbook->AutoUpdate);
    root.setAttribute("interval", flipbook->Interval);
    root.setAttribute("intervalrange", flipbook->IntervalRange);
    root.setAttribute("loop_mode", CEnumClass_EFlipbookLoopMode::GetString(flipbook->LoopMode));
    for (unsigned int frame = 0; frame < flipbook->GetNumFrames(); ++frame)
    {
        CXmlElement* child = new CXmlElement(CString("Texture"));
        const CResourceObject_Texture* page = flipbook->GetTexture(static_cast<int>(frame));
        // A frame without a texture still writes an element, with the placeholder path, so the
        // number of elements matches the number of frames.
        child->setAttribute("Resource", (page ? page->GetFileSource() : CFile::NonExistant).GetRelativePathName(false));
        // A frame covering its whole page needs no rectangle.
        const C2DVector position = flipbook->GetFrameUVPos(frame);
        const C2DVector size = flipbook->GetFrameUVSize(frame);
        // The position has a tiny tolerance, while the size must be exactly 1. The left half of a
        // page sits at (0, 0) but has width 0.5, so its rectangle is written. An omitted one is
        // restored by the reader's defaults.
        if (std::fabs(position.X) + std::fabs(position.Y) >= 2e-8f || size.X != 1.0f || size.Y != 1.0f)
        {
            child->setAttribute("UVPos", position);
            child->setAttribute("UVSize", size);
        }
        root.addChildElement(child);
    }
    return WriteXmlFile(file, root);
}
