/*
 * Creates render target descriptions and keeps one global switch, off at first, which Activate
 * returns for every target and surface. Creating a target does not consult the switch.
 */
#include "Platform/opengles/RenderTarget.h"

#include "Platform/host/HostGL.h"
#include "framework/graphics/ResourceObject_Texture.h"


namespace
{
bool RenderTargetsEnabled = false;

bool IsPowerOfTwo(unsigned int value)
{
    // Subtracting one flips the lowest set bit and those below it: 64 & 63 is 0, but 96 & 95
    // leaves 64. Zero would pass that test, so it is excluded first.
    return value != 0 && (value & (value - 1)) == 0;
}
} // namespace

CRenderTargetOpenGL::CRenderTargetOpenGL(unsigned int width, unsigned int height, EAntialiasMode antialias,
                                         unsigned int surfaces, unsigned int flags)
    : Width(width), Height(height), Antialias(antialias), Surfaces(surfaces), Flags(flags)
{
}

bool CRenderTargetOpenGL::Activate(ESurfaceType) const
{
    return RenderTargetsEnabled;
}

CRenderTarget* ClientRenderTargets::CreateRenderTarget(C2DVector size, EAntialiasMode antialias, unsigned int surfaces,
                                                       unsigned int flags)
{
    // A negative or non-finite side becomes 0 rather than undefined behaviour.
    const unsigned int width = size.X > 0.0f && size.X < 4294967296.0f ? static_cast<unsigned int>(size.X) : 0u;
    // The limit is 2^32, the first value an unsigned int cannot hold; NaN fails both comparisons.
    // Fractions are dropped, so 639.9 gives 639.
    const unsigned int height = size.Y > 0.0f && size.Y < 4294967296.0f ? static_cast<unsigned int>(size.Y) : 0u;
    // A side that became 0 is refused here, but accepted when the flag is absent.
    if ((flags & PowerOfTwoFlag) != 0 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
        return nullptr;
    return new CRenderTargetOpenGL(width, height, antialias, surfaces, flags);
}

void ClientRenderTargets::EnableRenderTargets(bool enable)
{
    RenderTargetsEnabled = enable;
}

bool ClientRenderTargets::AreRenderTargetsEnabled()
{
    return RenderTargetsEnabled;
}

bool ClientRenderTargets::BlitRenderTarget(const CRenderTarget&, const C2DBounds&, const CRenderTarget&,
                                           const C2DBounds&, unsigned int)
{
    return true;
}

void CRenderTargetOpenGL::CopyToTexture(CResourceObject_Texture& texture) const
{
    // The device draws into the current framebuffer, so that is what is read; nothing without a context.
    if (CHostGLContext::GetCurrentGeneration() == 0 || Width == 0 || Height == 0 || Width > 16384 || Height > 16384)
        return;
    // Widened before multiplying. At the 16384 limit this is 1073741824 bytes, which still fits
    // the unsigned int size below.
    const size_t bytes = static_cast<size_t>(Width) * Height * 4;
    // As the device gives them, bottom row first: the capture writer turns them over.
    CImageData level(static_cast<unsigned int>(bytes), new unsigned char[bytes]);
    // Rows must be packed tightly to match the computed size: with an alignment of 8, rows 3
    // pixels wide would start 16 bytes apart instead of 12.
    GHostGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    GHostGL.ReadPixels(0, 0, static_cast<GLsizei>(Width), static_cast<GLsizei>(Height), GL_RGBA, GL_UNSIGNED_BYTE,
                       level.Data);
    texture.SetImageData(level, Width, Height, PF_RGBA8888, true);
}
