/*
 * Turns a chain of image levels into a GL texture and holds its sampler settings until they are
 * sent. InitTexture drops the old record, makes and binds a new name, then picks an upload path by
 * format; the PVRTC fallback decodes to RGBA and ends in the same chain upload as plain pixels.
 * The uploads read Width, Height and GLRecord, so these are set first. Sampler values gather in
 * the record with a dirty bit each and reach GL in FlushSamplerStates. The generation in the
 * record ties the name to its context, which HasGLTexture checks.
 */
#include "Platform/opengles/Texture.h"

#include "Platform/host/HostGL.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/RenderReport.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/TextureDecompression.h"
#include "framework/graphics/TextureUtil.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace
{
const unsigned int NoGLValue = ~0u;
// Indexed by address mode, so the order must follow ESamplerStateAddress; NoGLValue marks the mode
// the flush leaves out.
const unsigned int AddressModesOpenGL[3] = {GL_REPEAT, GL_CLAMP_TO_EDGE, NoGLValue};

// Any format but RGBA8888 counts as three bytes, so callers let only RGB888 and RGBA8888 get this
// far.
unsigned int BytesPerPixel(EPixelFormat format)
{
    return format == PF_RGBA8888 ? 4 : 3;
}

GLenum GLFormat(EPixelFormat format)
{
    return format == PF_RGBA8888 ? GL_RGBA : GL_RGB;
}

size_t LevelBytes(unsigned int width, unsigned int height, unsigned int bytesPerPixel)
{
    // Widening before the first multiplication keeps the product in size_t: 65536 x 65536 x 4
    // would wrap to 0 in 32-bit arithmetic and let a short image pass HoldsLevel.
    return static_cast<size_t>(width) * height * bytesPerPixel;
}

// A level holds the bytes its size needs; anything shorter would have GL read past it.
bool HoldsLevel(const CImageData& image, unsigned int width, unsigned int height, unsigned int bytesPerPixel)
{
    return image.Data != nullptr && image.Size >= LevelBytes(width, height, bytesPerPixel);
}

bool HasPVRTCExtension()
{
    const GLubyte* extensions = GHostGL.GetString(GL_EXTENSIONS);
    return extensions != nullptr &&
           std::strstr(reinterpret_cast<const char*>(extensions), "GL_IMG_texture_compression_pvrtc") != nullptr;
}

void LogName(const char* what, unsigned int name)
{
    CLogOutput::OutputString(CString(what) + CString(std::to_string(name).c_str()) + CString("\n"));
}
} // namespace

CTexture& CTexture::operator=(const CTexture&)
{
    DestroyTexture();
    Width = Height = 0;
    return *this;
}

CTexture::~CTexture()
{
    // The record still exists while the renderer is told; after DestroyTexture the name would
    // already read as 0.
    CClientRenderer::NotifyTextureDestroyed(*this);
    DestroyTexture();
}

bool CTexture::HasGLTexture() const
{
    return GLRecord != nullptr && CHostGLContext::IsCurrent(GLRecord->Generation);
}

unsigned int CTexture::GetGLName() const
{
    // The name comes back even when its context is gone; HasGLTexture tells whether it belongs to
    // the current one.
    return GLRecord != nullptr ? GLRecord->Name : 0;
}

void CTexture::InitTexture(unsigned int width, unsigned int height, EPixelFormat format,
                           const std::vector<CImageData>& levels, unsigned int mipMode)
{
    // Returning before DestroyTexture means a call with nothing to upload leaves an existing
    // texture as it was.
    if (levels.empty() || width == 0 || height == 0)
        return;
    // The sampler states go with the old record, so address modes set before this call have to be
    // set again afterwards.
    DestroyTexture();
    if (CHostGLContext::GetCurrentGeneration() == 0)
        return;
    CHostGLContext::DeleteQueuedNames();
    GLRecord = new CGLRecord();
    GLRecord->Generation = CHostGLContext::GetCurrentGeneration();
    // The upload methods take no size and compute each level from these two, so they are set
    // before the switch.
    Width = width;
    Height = height;
    GHostGL.GenTextures(1, &GLRecord->Name);
    GHostGL.BindTexture(GL_TEXTURE_2D, GLRecord->Name);
    LogName("glGenTextures produced ", GLRecord->Name);

    switch (format)
    {
    case PF_PVRTC4_RGB:
    case PF_PVRTC2_RGB:
    case PF_PVRTC4_RGBA:
    case PF_PVRTC2_RGBA:
        if (HasPVRTCExtension())
            UploadCompressed(format, levels);
        else
            UploadDecoded(format, levels, mipMode);
        break;
    case PF_RGBA8888:
    case PF_RGB888:
        UploadChain(format, levels, mipMode);
        break;
    default:
        break; // grey formats: a name, no image
    }
}

void CTexture::UploadCompressed(EPixelFormat format, const std::vector<CImageData>& levels)
{
    static const GLenum formats[4] = {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
                                      GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG};
    // The table is indexed by distance from PF_PVRTC4_RGB, so the four PVRTC enumerators must stay
    // consecutive and in this order.
    const GLenum glFormat = formats[format - PF_PVRTC4_RGB];
    SetSamplerState(SS_MagFilter, FILTER_Linear);
    SetSamplerState(SS_MinFilter, FILTER_Linear);
    SetSamplerState(SS_MipFilter, FILTER_Linear);
    FlushSamplerStates();
    for (size_t level = 0; level < levels.size(); ++level)
    {
        if (levels[level].Data == nullptr)
            continue;
        // Shifting a 32-bit value by 32 or more is undefined, hence the cap at 31. The lower bound
        // of 1 covers the narrow side: 256 x 4 at level 3 is 32 x 1.
        const unsigned int shift = static_cast<unsigned int>(std::min<size_t>(level, 31));
        const GLsizei w = static_cast<GLsizei>(std::max(1u, Width >> shift));
        const GLsizei h = static_cast<GLsizei>(std::max(1u, Height >> shift));
        GHostGL.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), glFormat, w, h, 0,
                                     static_cast<GLsizei>(levels[level].Size), levels[level].Data);
    }
}

void CTexture::UploadDecoded(EPixelFormat format, const std::vector<CImageData>& levels, unsigned int mipMode)
{
    // Without the PVRTC extension (Mesa's software rasteriser) the given levels are decoded here and sent as RGBA; the
    // chain goes on from the last level that decoded.
    const int twoBit = (format == PF_PVRTC2_RGB || format == PF_PVRTC2_RGBA) ? 1 : 0;
    // Owns the pixels that the entries of decoded point to, so it has to outlive the UploadChain
    // call. Moving a unique_ptr into it does not move the pixels, so pointers taken earlier stay
    // valid.
    std::vector<std::unique_ptr<unsigned char[]>> buffers;
    std::vector<CImageData> decoded;
    // An entry's index in decoded is its level number, so the loop stops at the first level that
    // fails; skipping it would shift the later ones up by one.
    for (size_t level = 0; level < levels.size(); ++level)
    {
        const unsigned int shift = static_cast<unsigned int>(std::min<size_t>(level, 31));
        const unsigned int w = std::max(1u, Width >> shift);
        const unsigned int h = std::max(1u, Height >> shift);
        // The pixels are only made for a level whose bytes can hold it: a size from a file is not trusted.
        if (levels[level].Data == nullptr ||
            levels[level].Size < PVRTCDataSize(twoBit, w, h))
            break;
        std::unique_ptr<unsigned char[]> pixels(new unsigned char[LevelBytes(w, h, 4)]);
        if (!PVRTDecompressPVRTC(levels[level].Data, levels[level].Size, twoBit, static_cast<int>(w),
                                 static_cast<int>(h), pixels.get()))
            break;
        decoded.emplace_back(static_cast<unsigned int>(LevelBytes(w, h, 4)), pixels.get());
        buffers.push_back(std::move(pixels));
    }
    // UploadChain reads levels[0] without looking at the count, so it needs one entry even when
    // nothing decoded; the null data then fails its size check.
    if (decoded.empty())
        decoded.emplace_back(0, nullptr); // reported by the chain upload
    UploadChain(PF_RGBA8888, decoded, mipMode);
}

void CTexture::UploadChain(EPixelFormat format, const std::vector<CImageData>& levels, unsigned int mipMode)
{
    const unsigned int bpp = BytesPerPixel(format);
    const GLenum glFormat = GLFormat(format);
    SetSamplerState(SS_MagFilter, FILTER_Linear);
    SetSamplerState(SS_MinFilter, FILTER_Linear);
    SetSamplerState(SS_MipFilter, FILTER_Linear);
    FlushSamplerStates();
    // RGB rows are packed: a row 5 pixels wide takes 15 bytes, and with GL's default alignment of
    // 4 it would step 16 and skew the image.
    GHostGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    if (!RENDER_CHECK(HoldsLevel(levels[0], Width, Height, bpp), "ImageData[0].Size >= Width * Height * BytesPerPixel"))
        return;
    unsigned int w = Width;
    unsigned int h = Height;
    const unsigned char* current = levels[0].Data;
    // The level sent last when it was made here; freed once the next one is made from it.
    std::unique_ptr<unsigned char[]> made;
    bool useGivenLevels = true;
    // Only the width is tested. For 4096 x 1024 the halving gives 2048 x 512; a height of 2048 or
    // more gives a 2048 x 2048 top level.
    if (w > MaxTopLevelWidth)
    {
        unsigned int nw = MaxTopLevelWidth;
        unsigned int nh = MaxTopLevelWidth;
        if (h < MaxTopLevelWidth)
        {
            // Keep the shape: halve both sides until the width fits.
            nw = w;
            nh = h;
            while (nw > MaxTopLevelWidth)
            {
                nw = std::max(1u, nw / 2);
                nh = std::max(1u, nh / 2);
            }
        }
        unsigned char* reduced = nullptr;
        // Always averaged, whatever mipMode says, because this result is the visible top level.
        CTextureUtil::CreateMipMapData(current, reduced, w, h, nw, nh, bpp, CTextureUtil::MIPGEN_Averaged);
        made.reset(reduced);
        current = reduced;
        w = nw;
        h = nh;
        // Given levels were made for the sizes below the original top level.
        useGivenLevels = false;
    }
    GHostGL.TexImage2D(GL_TEXTURE_2D, 0, glFormat, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, glFormat,
                       GL_UNSIGNED_BYTE, current);

    // GLES2 samples an incomplete chain as black: every level down to 1 x 1 is sent.
    const auto generation = static_cast<CTextureUtil::EMipGenerationMode>(mipMode & 1);
    // Each side halves, rounding down, and stops at 1 on its own: 8 x 2 is followed by 4 x 1, 2 x
    // 1 and 1 x 1.
    for (unsigned int level = 1; w > 1 || h > 1; ++level)
    {
        const unsigned int nw = std::max(1u, w / 2);
        const unsigned int nh = std::max(1u, h / 2);
        // Decided level by level: a missing or short level is made from the one just sent, and a
        // later given level that is large enough is used again.
        if (useGivenLevels && level < levels.size() && HoldsLevel(levels[level], nw, nh, bpp))
        {
            current = levels[level].Data;
            made.reset();
        }
        else
        {
            unsigned char* next = nullptr;
            CTextureUtil::CreateMipMapData(current, next, w, h, nw, nh, bpp, generation);
            // current may point into the buffer that reset frees, so this has to come after
            // CreateMipMapData has read it.
            made.reset(next);
            current = next;
        }
        w = nw;
        h = nh;
        GHostGL.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), glFormat, static_cast<GLsizei>(w),
                           static_cast<GLsizei>(h), 0, glFormat, GL_UNSIGNED_BYTE, current);
    }
}

void CTexture::SetImageData(unsigned int width, unsigned int height, unsigned int level, EPixelFormat format,
                            const CImageData& image)
{
    if ((format != PF_RGBA8888 && format != PF_RGB888) || !HasGLTexture())
        return;
    if (!RENDER_CHECK(HoldsLevel(image, width, height, BytesPerPixel(format)),
                      "ImageData.Size >= Width * Height * BytesPerPixel"))
        return;
    // TexImage2D acts on whatever is bound to the active unit, so the texture is bound first and
    // stays bound afterwards. Width and Height are not changed here.
    GHostGL.BindTexture(GL_TEXTURE_2D, GLRecord->Name);
    GHostGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GHostGL.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GLFormat(format), static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height), 0, GLFormat(format), GL_UNSIGNED_BYTE, image.Data);
}

void CTexture::SetSamplerState(ESamplerState state, unsigned int value)
{
    if (GLRecord == nullptr)
        return;
    if (!RENDER_CHECK(state >= 0 && state < SS_NumSamplerStates, "state >= 0 && state < SS_NumSamplerStates"))
        return;
    // An unchanged value sets no dirty bit and so costs no GL call at the next flush.
    if (GLRecord->SamplerStates[state] == value)
        return;
    GLRecord->SamplerStates[state] = value;
    // Only the record is needed here, not a current context; the bit waits until
    // FlushSamplerStates runs with one.
    GLRecord->DirtyMask |= 1u << state;
}

unsigned int CTexture::GetSamplerState(ESamplerState state) const
{
    if (GLRecord == nullptr)
        return 0;
    if (!RENDER_CHECK(state >= 0 && state < SS_NumSamplerStates, "state >= 0 && state < SS_NumSamplerStates"))
        return 0;
    return GLRecord->SamplerStates[state];
}

void CTexture::FlushSamplerStates()
{
    if (!HasGLTexture() || GLRecord->DirtyMask == 0)
        return;
    GHostGL.BindTexture(GL_TEXTURE_2D, GLRecord->Name);
    const unsigned int* states = GLRecord->SamplerStates;
    const unsigned int dirty = GLRecord->DirtyMask;
    const GLenum wrapNames[2] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    // The axis number doubles as state index and dirty bit, since SS_AddressU is 0 and SS_AddressV
    // is 1. The range check stands before the table lookup so that a bad value never indexes
    // AddressModesOpenGL.
    for (int axis = 0; axis < 2; ++axis)
        if ((dirty & (1u << axis)) &&
            RENDER_CHECK(states[axis] <= ADDRESS_Mirror, "new_value >= ADDRESS_Wrap && new_value <= ADDRESS_Mirror") &&
            AddressModesOpenGL[states[axis]] != NoGLValue)
            GHostGL.TexParameteri(GL_TEXTURE_2D, wrapNames[axis], static_cast<GLint>(AddressModesOpenGL[states[axis]]));
    if (dirty & (1u << SS_MagFilter))
    {
        const unsigned int mag = states[SS_MagFilter];
        RENDER_CHECK(mag <= FILTER_Linear, "mag_filter >= FILTER_Disabled && mag_filter <= FILTER_Linear");
        GHostGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag == FILTER_Linear ? GL_LINEAR : GL_NEAREST);
    }
    // GL has one parameter for minification and mip filtering together, so a change to either
    // state sends the pair.
    if (dirty & ((1u << SS_MinFilter) | (1u << SS_MipFilter)))
    {
        const unsigned int min = states[SS_MinFilter];
        unsigned int mip = states[SS_MipFilter];
        RENDER_CHECK(min <= FILTER_Linear, "min_filter >= FILTER_Disabled && min_filter <= FILTER_Linear");
        // mip picks a table row, so a value out of range, such as the initial one when only the
        // min filter was set, falls back to no mipmapping.
        if (!RENDER_CHECK(mip <= FILTER_Linear, "mip_filter >= FILTER_Disabled && mip_filter <= FILTER_Linear"))
            mip = FILTER_Disabled;
        // Rows follow the mip filter and columns say whether the min filter is linear: min
        // FILTER_Linear with mip FILTER_Nearest reads filters[1][1], GL_LINEAR_MIPMAP_NEAREST.
        static const GLint filters[3][2] = {{GL_NEAREST, GL_LINEAR},
                                            {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST},
                                            {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR}};
        GHostGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filters[mip][min == FILTER_Linear ? 1 : 0]);
    }
    GLRecord->DirtyMask = 0;
}

void CTexture::Activate(unsigned int unit)
{
    // BindTexture affects the active unit, so the unit is selected first. Pending sampler states
    // are not sent here; that takes a FlushSamplerStates call.
    CClientRenderStateManager::SetActiveTexture(unit);
    GHostGL.BindTexture(GL_TEXTURE_2D, RENDER_CHECK(HasGLTexture(), "GLRecord != NULL") ? GLRecord->Name : 0);
}

void CTexture::DestroyTexture()
{
    if (GLRecord == nullptr)
        return;
    if (CHostGLContext::IsGenerationAlive(GLRecord->Generation))
        LogName("Destroy texture ", GLRecord->Name);
    // The generation goes along with the name because a later context can give the same number to
    // another texture.
    CHostGLContext::ReleaseName(CHostGLContext::Name_Texture, GLRecord->Generation, GLRecord->Name);
    delete GLRecord;
    GLRecord = nullptr;
}
