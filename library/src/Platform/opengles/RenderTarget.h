#pragma once
// A surface views draw into. The device draws straight into the window's surface: a target here is only the
// description of one (size, antialias mode, surfaces, flags), and drawing operations on it do nothing.
//
// [SECTION] CRenderTarget
// [SECTION] CRenderTargetOpenGL
// [SECTION] ClientRenderTargets

#include "framework/core/SharedObject.h"
#include "framework/math/Frustum.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_Texture;

enum EAntialiasMode
{
    ANTIALIAS_None = 0,
};

// Surface bits a target may hold and Activate selects.
enum ESurfaceType
{
    SURFACE_Color = 1,
    SURFACE_Depth = 2,
    SURFACE_Stencil = 4,
    SURFACE_RenderID = 8,
};

// [SECTION] CRenderTarget

class CRenderTarget : public CSharedObject
{
public:
    ~CRenderTarget() override = default;
    virtual void SwapBuffers() = 0;
    virtual void GetSurfaceColorData(const C2DBounds& bounds, std::vector<CColor>& out) = 0;
    virtual void GetSurfaceRenderIDData(const C2DBounds& bounds, std::vector<unsigned int>& out) = 0;
    // Makes the surface the one drawn into; whether it can be.
    virtual bool Activate(ESurfaceType surface) const = 0;
    // Copies the colour buffer into the texture's image (bottom row first).
    virtual void CopyToTexture(CResourceObject_Texture& texture) const = 0;
    virtual void CopyFromTexture(CResourceObject_Texture& texture) = 0;
    // Pixels.
    virtual unsigned int GetWidth() const = 0;
    virtual unsigned int GetHeight() const = 0;
    // The ESurfaceType bits the target holds.
    virtual unsigned int GetSurfaces() const { return 0; }
};

// [SECTION] CRenderTargetOpenGL

class CRenderTargetOpenGL : public CRenderTarget
{
public:
    CRenderTargetOpenGL(unsigned int width, unsigned int height, EAntialiasMode antialias, unsigned int surfaces,
                        unsigned int flags);

    void SwapBuffers() override {}
    void Resolve() {}
    void GetSurfaceColorData(const C2DBounds&, std::vector<CColor>&) override {}
    void GetSurfaceRenderIDData(const C2DBounds&, std::vector<unsigned int>&) override {}
    // True only once render targets are enabled; binds nothing.
    bool Activate(ESurfaceType surface) const override;
    void CopyToTexture(CResourceObject_Texture&) const override {}
    void CopyFromTexture(CResourceObject_Texture&) override {}

    unsigned int GetWidth() const override { return Width; }
    unsigned int GetHeight() const override { return Height; }
    EAntialiasMode GetAntialiasMode() const { return Antialias; }
    unsigned int GetSurfaces() const override { return Surfaces; }
    unsigned int GetFlags() const { return Flags; }

private:
    unsigned int Width;
    unsigned int Height;
    EAntialiasMode Antialias;
    unsigned int Surfaces;
    unsigned int Flags;
    unsigned int Handles[5] = {0, 0, 0, 0, 0};
    unsigned int Reserved = 0;
};

// [SECTION] ClientRenderTargets

namespace ClientRenderTargets
{
// Flag 4 asks for power-of-two sides.
static const unsigned int PowerOfTwoFlag = 4;

// Null when flags hold PowerOfTwoFlag and a side is not a power of two. The caller owns the target.
CRenderTarget* CreateRenderTarget(C2DVector size, EAntialiasMode antialias, unsigned int surfaces, unsigned int flags);
void EnableRenderTargets(bool enable);
bool AreRenderTargetsEnabled();
bool BlitRenderTarget(const CRenderTarget& source, const C2DBounds& sourceBounds, const CRenderTarget& target,
                      const C2DBounds& targetBounds, unsigned int flags);
} // namespace ClientRenderTargets
