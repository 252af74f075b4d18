/*
 * Keeps a texture's mip levels in memory and hands them to the device texture on request.
 * SetImageData replaces the levels and invalidates the device copy; GetClientTexture then uploads
 * the whole image once, and afterwards only levels named through NotifyImageDataChanged.
 * InitTexture may free the pixels after the upload, so code that reads them later needs
 * RestoreImageData first. OwnsImageData decides whether ReleaseImageData deletes the buffers, so
 * it has to change together with ImageData.
 */
#include "framework/graphics/ResourceObject_Texture.h"

#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderReport.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/TextureDecompression.h"
#include "framework/io/FileReaders/FileReader_PNG.h"
#include "framework/io/FileReaders/FileReader_TGA.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The class record is built by the central registration unit.

const CColor GColor_Black(0.0f, 0.0f, 0.0f, 0.0f);

namespace
{
// Allocates at least one byte, so even an empty level yields a distinct pointer that delete[]
// accepts. The caller owns the result.
unsigned char* CopyBytes(const CImageData& level)
{
    unsigned char* copy = new unsigned char[level.Size ? level.Size : 1];
    if (level.Data && level.Size)
        std::memcpy(copy, level.Data, level.Size);
    return copy;
}

// A component as a stored byte: times 255, truncated, low 8 bits. Converting a negative or out-of-range float to an
// unsigned integer is undefined, so it goes through a signed 64-bit value; negatives and NaN give 0.
unsigned char ComponentByte(float component)
{
    // Keeping the low 8 bits means values above 1 wrap instead of saturating: 0.5 gives 127, 1.0
    // gives 255, and 1.01 scales to 257 and gives 1.
    const double scaled = static_cast<double>(component) * 255.0;
    if (!(scaled > 0.0))
        return 0;
    // Stays under 2^63, about 9.22e18, beyond which the 64-bit cast would be undefined. Infinity
    // ends here too.
    if (!(scaled < 9.0e18))
        return 255;
    return static_cast<unsigned char>(static_cast<int64_t>(scaled) & 0xFF);
}

// 0 marks formats whose pixels can't be addressed one by one, and callers test for it before
// computing offsets.
unsigned int BytesPerPixelOf(EPixelFormat format)
{
    switch (format)
    {
    case PF_RGBA8888: return 4;
    case PF_RGB888: return 3;
    case PF_Grey8: return 1;
    case PF_Grey16: return 2;
    default: return 0;
    }
}

bool IsPVRTC(EPixelFormat format)
{
    // Depends on the enum keeping the PVRTC formats together between these two values.
    return format >= PF_PVRTC4_RGB && format <= PF_PVRTC2_RGBA;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CResourceObject_Texture
// ---------------------------------------------------------------------------------------------------------------------

CResourceObject_Texture::CResourceObject_Texture(const CString& name) : CResourceObject(name)
{
}

CResourceObject_Texture::CResourceObject_Texture(const CString& name, unsigned int width, unsigned int height,
                                                 EPixelFormat format)
    : CResourceObject(name)
{
    // Four bytes per pixel for RGBA8888 and three for other formats. The bytes are not
    // initialised, so they need to be written before being read.
    const size_t size = static_cast<size_t>(width) * height * (format == PF_RGBA8888 ? 4 : 3);
    CImageData level(static_cast<unsigned int>(size), new unsigned char[size ? size : 1]);
    SetImageData(level, width, height, format, true);
}

// The copy starts with a device texture of its own; the assignment then duplicates the pixels, so
// the two objects share neither.
CResourceObject_Texture::CResourceObject_Texture(const CResourceObject_Texture& other)
    : CResourceObject(other), ClientTexture()
{
    *this = other;
}

CResourceObject_Texture& CResourceObject_Texture::operator=(const CResourceObject_Texture& other)
{
    if (this == &other)
        return *this;
    GenerateMips = other.GenerateMips;
    std::vector<CImageData> levels;
    const std::vector<CImageData>& source = other.GetImageData();
    // A level without data is copied with size 0, so its size doesn't promise bytes that are not
    // there.
    for (unsigned int i = 0; i < other.GetNumMips() && i < source.size(); ++i)
        levels.emplace_back(source[i].Data ? source[i].Size : 0, CopyBytes(source[i]));
    SetImageData(levels, other.GetWidth(), other.GetHeight(), other.GetFormat(), true);
    return *this;
}

CResourceObject_Texture::~CResourceObject_Texture()
{
    if (!ImageData.empty())
        ClientTexture.DestroyTexture();
    ReleaseImageData();
}

void CResourceObject_Texture::SetImageData(std::vector<CImageData>& levels, unsigned int width, unsigned int height,
                                           EPixelFormat format, bool owns)
{
    // Taken first: the levels may be this texture's own vector.
    std::vector<CImageData> taken(levels);
    // Frees the old buffers before the new levels are stored. Levels passed in another vector must
    // therefore not point at buffers this texture owns.
    if (&levels != &ImageData)
        ReleaseImageData();
    else
    {
        // Handing a texture its own levels again changes only who owns them.
        ImageData.clear();
        OwnsImageData = false;
    }
    // Set before the check below, because IsCompressed asks for the current format.
    Format = format;
    if (IsCompressed() && width != height)
    {
        RQAssert(false, "!IsCompressed() || ( size_x == size_y )", __FILE__, __LINE__,
                 "Compressed textures must be square");
        RQDebugBreak();
    }
    Width = width;
    Height = height;
    ImageData = taken;
    OwnsImageData = owns;
    BitsPerPixel = GetBitsPerPixelOfFormat(format);
    // Comes after the new levels are stored, because Invalidate tries to reload from the file when
    // it finds none.
    Invalidate();
    // Needed even after Invalidate, which puts the old flag back when there are no levels and the
    // reload brings none.
    Uploaded = false;
}

// Only the level's pointer and size are passed on, not a copy of the pixels. With owns set, the
// texture deletes the buffer later, so the caller must not.
void CResourceObject_Texture::SetImageData(CImageData& level, unsigned int width, unsigned int height,
                                           EPixelFormat format, bool owns)
{
    std::vector<CImageData> levels(1, level);
    SetImageData(levels, width, height, format, owns);
}

void CResourceObject_Texture::ReleaseImageData()
{
    // Borrowed buffers are merely forgotten; deleting them is left to their owner.
    if (OwnsImageData)
        for (CImageData& level : ImageData)
            delete[] level.Data;
    ImageData.clear();
    OwnsImageData = false;
}

bool CResourceObject_Texture::RestoreImageData()
{
    const std::vector<CImageData>& levels = GetImageData();
    if (!levels.empty() && levels[0].Data != nullptr)
        return true;
    // Without a file source there is nothing to load the pixels from.
    if (GetFileSource().GetFullPathName().compare(CFile::NonExistant.GetFullPathName(), true) == 0)
        return false;
    CResourceObject* loaded = ResourceManager.LoadResource(GetFileSource());
    const auto* texture = dynamic_cast<const CResourceObject_Texture*>(loaded);
    // Only the same image: the device texture was made from it and is kept.
    const bool same = texture != nullptr && !texture->GetImageData().empty() &&
                      texture->GetImageData()[0].Data != nullptr && texture->GetWidth() == GetWidth() &&
                      texture->GetHeight() == GetHeight() && texture->GetFormat() == GetFormat();
    if (same)
    {
        // The levels are replaced directly, since SetImageData would invalidate the device texture
        // that is to be kept. The bytes are copied because the loaded object is deleted below.
        ReleaseImageData();
        const std::vector<CImageData>& source = texture->GetImageData();
        for (size_t i = 0; i < source.size(); ++i)
            ImageData.emplace_back(source[i].Data ? source[i].Size : 0, CopyBytes(source[i]));
        OwnsImageData = true;
    }
    // Reached whether or not the image matched. Deleting null does nothing, so a failed load needs
    // no case of its own.
    delete loaded;
    return same;
}

// In bits, not bytes, because a PVRTC pixel takes only 4 or 2 bits.
unsigned int CResourceObject_Texture::GetBitsPerPixelOfFormat(EPixelFormat format)
{
    switch (format)
    {
    case PF_RGBA8888: return 32;
    case PF_RGB888: return 24;
    case PF_Grey8: return 8;
    case PF_Grey16: return 16;
    case PF_PVRTC4_RGB: return 4;
    case PF_PVRTC2_RGB: return 2;
    case PF_PVRTC4_RGBA: return 4;
    case PF_PVRTC2_RGBA: return 2;
    default:
        RQAssert(false, "false", __FILE__, __LINE__, "Unknown format");
        RQDebugBreak();
        return 0;
    }
}

bool CResourceObject_Texture::IsAlphaFormat() const
{
    const EPixelFormat format = GetFormat();
    return format == PF_RGBA8888 || format == PF_PVRTC4_RGBA || format == PF_PVRTC2_RGBA;
}

bool CResourceObject_Texture::IsCompressed() const
{
    const EPixelFormat format = GetFormat();
    // Wider than IsPVRTC: the grey formats count as compressed here as well, so SetImageData
    // expects them to be square and ResetImage leaves them alone.
    return format != PF_RGBA8888 && format != PF_RGB888;
}

CColor CResourceObject_Texture::GetPixel(unsigned int x, unsigned int y) const
{
    // Positions outside the image read as black with alpha 0.
    if (GetNumMips() == 0 || x >= GetWidth() || y >= GetHeight())
        return GColor_Black;
    return GetPixelUnchecked(x, y);
}

CColor CResourceObject_Texture::GetPixelUnchecked(unsigned int x, unsigned int y) const
{
    // Callers skip the size check, not the memory one: a texture whose pixels were dropped after the upload, or a
    // level shorter than its size, reads as black.
    const std::vector<CImageData>& levels = GetImageData();
    const unsigned int bytes = BytesPerPixelOf(GetFormat());
    if (levels.empty() || levels[0].Data == nullptr || bytes == 0)
        return GColor_Black;
    // Computed in 64 bits, since 40000 x 40000 pixels of 4 bytes already exceed the 32-bit range.
    const unsigned long long offset = (static_cast<unsigned long long>(y) * GetWidth() + x) * bytes;
    if (offset + bytes > levels[0].Size)
        return GColor_Black;
    const unsigned char* p = levels[0].Data + offset;
    switch (GetFormat())
    {
    case PF_RGBA8888: return CColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    case PF_RGB888: return CColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
    case PF_Grey8:
    {
        const float grey = p[0] / 255.0f;
        return CColor(grey, grey, grey, 1.0f);
    }
    // Only PF_Grey16 gets here, as the other formats left above or had 0 bytes per pixel.
    default:
    {
        uint16_t value;
        // Copied bytewise because the address may not be aligned for a 16-bit read. The value is
        // taken in the machine's byte order.
        std::memcpy(&value, p, sizeof(value));
        // The divisor is 65536, so the brightest value, 65535, ends just under 1.
        const float grey = static_cast<float>(value) * (1.0f / 65536.0f);
        return CColor(grey, grey, grey, 1.0f);
    }
    }
}

// Changes level 0 in memory only. Smaller levels keep their old content, and the device sees the
// edit after NotifyImageDataChanged(0) or a full upload.
void CResourceObject_Texture::SetPixel(unsigned int x, unsigned int y, const CColor& color)
{
    std::vector<CImageData>& levels = GetImageData();
    if (levels.empty() || levels[0].Data == nullptr || x >= GetWidth() || y >= GetHeight())
        return;
    const EPixelFormat format = GetFormat();
    if (format != PF_RGBA8888 && format != PF_RGB888)
    {
        RQWarning(false, "0", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
        return;
    }
    const unsigned int bytes = BytesPerPixelOf(format);
    const unsigned long long offset = (static_cast<unsigned long long>(y) * GetWidth() + x) * bytes;
    if (offset + bytes > levels[0].Size)
        return;
    unsigned char* p = levels[0].Data + offset;
    p[0] = ComponentByte(color.r);
    p[1] = ComponentByte(color.g);
    p[2] = ComponentByte(color.b);
    // RGB888 has no fourth byte, so alpha is dropped; writing it would overwrite the next pixel's
    // red.
    if (bytes == 4)
        p[3] = ComponentByte(color.a);
}

void CResourceObject_Texture::ResetImage(const CColor& color)
{
    // Testing the format once here avoids a warning from SetPixel for each pixel.
    if (ImageData.empty() || IsCompressed())
        return;
    for (unsigned int y = 0; y < Height; ++y)
        for (unsigned int x = 0; x < Width; ++x)
            SetPixel(x, y, color);
}

void CResourceObject_Texture::FlipVertically()
{
    const unsigned int bytes = BytesPerPixelOf(Format);
    if (ImageData.empty() || ImageData[0].Data == nullptr || bytes == 0)
        return;
    const size_t rowSize = static_cast<size_t>(Width) * bytes;
    // The row swaps below don't check bounds, so a level shorter than its stated size is left
    // untouched.
    if (ImageData[0].Size < rowSize * Height)
        return;
    unsigned char* data = ImageData[0].Data;
    // Swaps row i with its mirror. With Height 5, rows 0 and 4 and rows 1 and 3 change places and
    // row 2 stays. Working on raw bytes lets the grey formats flip too.
    for (unsigned int i = 0; i < Height / 2; ++i)
        std::swap_ranges(data + i * rowSize, data + (i + 1) * rowSize, data + (Height - 1 - i) * rowSize);
}

void CResourceObject_Texture::FlipHorizontally()
{
    for (unsigned int y = 0; y < Height; ++y)
        for (unsigned int x = 0; x < Width / 2; ++x)
        {
            // Saved because the next line overwrites it. Stopping at Width / 2 keeps pairs from
            // being swapped back and leaves the middle column of an odd width in place.
            const CColor left = GetPixel(x, y);
            SetPixel(x, y, GetPixel(Width - 1 - x, y));
            SetPixel(Width - 1 - x, y, left);
        }
}

void CResourceObject_Texture::Crop(unsigned int x0, unsigned int y0, unsigned int x1, unsigned int y1)
{
    const unsigned int bytes = BytesPerPixelOf(Format);
    if (IsPVRTC(Format) || bytes == 0 || ImageData.empty() || ImageData[0].Data == nullptr)
        return;
    if (static_cast<size_t>(ImageData[0].Size) < static_cast<size_t>(Width) * Height * bytes)
        return;
    // Corners may come in either order; x1 and y1 are exclusive once sorted. With Width 64, x0 =
    // 80 and x1 = 16 become 16 and 80, then 16 and 64, a crop 48 wide.
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    x0 = std::min(x0, Width);
    x1 = std::min(x1, Width);
    y0 = std::min(y0, Height);
    y1 = std::min(y1, Height);
    const unsigned int width = x1 - x0;
    const unsigned int height = y1 - y0;
    const size_t rowSize = static_cast<size_t>(width) * bytes;
    const size_t size = rowSize * height;
    CImageData level(static_cast<unsigned int>(size), new unsigned char[size ? size : 1]);
    // Copied row by row because source rows are Width pixels apart while the new rows are packed
    // at the cropped width.
    for (unsigned int y = 0; y < height; ++y)
        std::memcpy(level.Data + y * rowSize, ImageData[0].Data + ((static_cast<size_t>(y0) + y) * Width + x0) * bytes,
                    rowSize);
    // Called after the copying, since it frees the old buffers. The result has one level only, and
    // the device texture is invalidated.
    SetImageData(level, width, height, Format, true);
}

void CResourceObject_Texture::Decompress(CImageData& out, unsigned int level)
{
    if (level >= GetNumMips())
        return;
    const EPixelFormat format = GetFormat();
    const int twoBit = (format == PF_PVRTC2_RGB || format == PF_PVRTC2_RGBA) ? 1 : 0;
    const std::vector<CImageData>& levels = GetImageData();
    // Shifting a 32-bit value by 32 or more is undefined, hence the cap.
    const unsigned int shift = std::min(level, 31u);
    // Each level halves the size down to at least 1: a width of 64 gives 8 at level 3 and 1 at
    // level 7.
    const unsigned int width = std::max(1u, GetWidth() >> shift);
    const unsigned int height = std::max(1u, GetHeight() >> shift);
    // Sizes come from files: the buffer (level 0's size) is only made when level 0 and this level hold their bytes.
    if (IsPVRTC(format) &&
        !RENDER_CHECK(levels[0].Data && levels[0].Size >= PVRTCDataSize(twoBit, GetWidth(), GetHeight()) &&
                          levels[level].Data && levels[level].Size >= PVRTCDataSize(twoBit, width, height) &&
                          GetWidth() <= 0x7FFFFFFFu && GetHeight() <= 0x7FFFFFFFu,
                      "ImageData[level].Size >= PVRTCDataSize"))
        return;
    // Sized for level 0 at four bytes per pixel whichever level is asked for, so a caller can
    // reuse one buffer for all levels.
    const size_t needed = static_cast<size_t>(GetWidth()) * GetHeight() * 4;
    if (out.Data == nullptr || out.Size < needed)
    {
        // The caller's buffer must be null or come from new[], and the replacement belongs to the
        // caller.
        delete[] out.Data;
        out.Data = new unsigned char[needed ? needed : 1];
        out.Size = static_cast<unsigned int>(needed);
    }
    // For other formats the buffer may have been made, but nothing is written to it.
    if (!IsPVRTC(format))
        return;
    PVRTDecompressPVRTC(levels[level].Data, levels[level].Size, twoBit, static_cast<int>(width),
                        static_cast<int>(height), out.Data);
}

void CResourceObject_Texture::NotifyImageDataChanged(unsigned int level)
{
    // A level is listed once however often it is edited, so it is uploaded once. The upload itself
    // waits for the next GetClientTexture.
    if (std::find(ChangedLevels.begin(), ChangedLevels.end(), level) == ChangedLevels.end())
        ChangedLevels.push_back(level);
}

CTexture* CResourceObject_Texture::GetClientTexture()
{
    // Before the renderer is ready the device texture is returned without an upload, and the
    // pending levels stay listed for a later call.
    if (CClientRenderer::IsClientRendererInitialized())
    {
        if (!Uploaded)
            InitTexture();
        else
        {
            const std::vector<CImageData>& levels = GetImageData();
            // Levels beyond the list are passed over, as happens when the pixels were freed after
            // the upload.
            for (unsigned int level : ChangedLevels)
                if (level < levels.size())
                    ClientTexture.SetImageData(GetWidth(), GetHeight(), level, GetFormat(), levels[level]);
            ChangedLevels.clear();
        }
    }
    return &ClientTexture;
}

bool CResourceObject_Texture::InitTexture()
{
    // With nothing to upload the flag is left as it was and returned.
    if (GetNumMips() == 0 || GetWidth() == 0 || GetHeight() == 0 || GetFormat() == PF_Unknown)
        return Uploaded;
    CLogOutput::OutputString(CString("InitTexture :") + GetResourceName() + CString("\n"));
    ClientTexture.InitTexture(GetWidth(), GetHeight(), GetFormat(), GetImageData(), GenerateMips ? 0u : 1u);
    Uploaded = true;
    // The upload carries every level as it is now.
    ChangedLevels.clear();
    // Once the pixels are freed, GetPixel returns black until RestoreImageData or a reload brings
    // them back.
    if (!ForceResidentImageData() && !ClientTexture.NeedsDuplicateTextureData())
        ReleaseImageData();
    else if (!OwnsImageData)
    {
        // The pixels have to stay but belong to someone else, who may free them, so the texture
        // takes copies. The borrowed buffers are not deleted.
        for (CImageData& level : ImageData)
            level.Data = CopyBytes(level);
        OwnsImageData = true;
    }
    return Uploaded;
}

void CResourceObject_Texture::Invalidate()
{
    // No levels usually means they were freed after the upload, so the file has to supply them
    // before the device texture is given up.
    if (GetNumMips() == 0)
    {
        // Assigning the reloaded texture invalidates again: one reload at a time, or an empty file would recurse.
        if (Reloading)
            return;
        CLogOutput::OutputString(CString("Invalidate forcing reload of ") + GetFileSource().GetFullPathName() +
                                 CString("\n"));
        // Remembered because assigning an empty reloaded texture goes through SetImageData, which
        // clears the flag.
        const bool uploaded = Uploaded;
        ForceReload();
        if (GetNumMips() == 0)
        {
            // Left as it was, even when an empty texture was assigned.
            Uploaded = uploaded;
            // Its GL name belonged to the lost context: forgotten, so it draws with the default texture.
            if (!ClientTexture.HasGLTexture())
                ClientTexture.DestroyTexture();
            return;
        }
    }
    // After a successful reload, the nested call made by SetImageData has already come through
    // here; the outer call repeats it and leaves the texture waiting for an upload.
    ClientTexture.DestroyTexture();
    Uploaded = false;
}

void CResourceObject_Texture::ForceReload()
{
    // Stays set during the assignment below, which calls Invalidate again through SetImageData.
    Reloading = true;
    CResourceObject* loaded = ResourceManager.LoadResource(GetFileSource());
    // A failed load or a resource of another class leaves this texture as it was. The assignment
    // copies the pixels, so the loaded object can be deleted afterwards.
    if (auto* texture = dynamic_cast<CResourceObject_Texture*>(loaded))
        *this = *texture;
    delete loaded;
    Reloading = false;
}

void CResourceObject_Texture::InvalidateAllTextures()
{
    CLogOutput::OutputString("Invalidating textures\n");
    // Gathered first: a reload makes and deletes objects, and what it calls may delete textures too.
    std::vector<CWeakPointer<CResourceObject_Texture>> textures;
    {
        // Held only while the list is walked, and released before the reloads below, which create
        // and delete objects themselves.
        CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection);
        for (CObjectBase* object = CObjectBase::GlobalObjectList; object; object = object->GetNextObject())
            if (object->GetClass().IsA(Class_CResourceObject_Texture))
                if (auto* texture = dynamic_cast<CResourceObject_Texture*>(object))
                    textures.emplace_back(texture);
    }
    // Weak pointers let the loop skip a texture that was deleted while an earlier one was being
    // invalidated.
    for (CWeakPointer<CResourceObject_Texture>& texture : textures)
        if (texture.Get())
            texture->Invalidate();
}

bool CResourceObject_Texture::WriteToFile(const CFile& file) const
{
    // The extension alone picks the writer; one that is neither tga nor png returns false and
    // writes nothing.
    const CString extension = file.GetFileNameExtension();
    if (CFileReader::SameExtension(extension, "tga"))
        return CFileReader_TGA::WriteFile(file, *this);
    if (CFileReader::SameExtension(extension, "png"))
        return CFileReader_PNG::WriteFile(file, *this);
    return false;
}

void CResourceObject_Texture::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    lines.push_back(CString::Printf("Width: %d Height: %d depth: %d", GetWidth(), GetHeight(), GetBitsPerPixel()));
}
