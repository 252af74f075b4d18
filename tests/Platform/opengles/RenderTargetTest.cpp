// Render targets: descriptions of surfaces that bind nothing; the colour read-back of what was drawn.

#include "Platform/opengles/RenderTarget.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Tests how render targets are made, switched on and read back. A target holds a size, surfaces
// and flags, and creation returns null when the flags forbid the size. Activate answers according
// to a global switch, and CopyToTexture fetches the pixels already drawn in the framebuffer.
TEST(RenderTarget, PowerOfTwoFlagRefusesOtherSides)
{
    struct Case
    {
        float Width, Height;
        unsigned int Flags;
        bool Made;
    };
    // Flag 4 demands a power of two on both sides: 256 x 100 with flags 5 (4 and 1) fails on the
    // 100, and 0 x 0 fails too. Without it the size is not checked, so even -3 x 8 is made.
    const Case cases[] = {{100, 60, 4, false}, {100, 60, 1, true}, {256, 128, 4, true}, {256, 100, 5, false},
                          {-3, 8, 1, true},    {0, 0, 4, false}};
    for (const Case& c : cases)
    {
        std::unique_ptr<CRenderTarget> target(ClientRenderTargets::CreateRenderTarget(
            C2DVector(c.Width, c.Height), ANTIALIAS_None, 15, c.Flags));
        EXPECT_EQ(target != nullptr, c.Made) << c.Width << "x" << c.Height << " flags " << c.Flags;
    }
    std::unique_ptr<CRenderTarget> target(
        ClientRenderTargets::CreateRenderTarget(C2DVector(100, 60), ANTIALIAS_None, 15, 1));
    // The cast is unchecked and relies on CreateRenderTarget making this class.
    const CRenderTargetOpenGL& made = static_cast<const CRenderTargetOpenGL&>(*target);
    EXPECT_EQ(made.GetWidth(), 100u);
    EXPECT_EQ(made.GetHeight(), 60u);
    EXPECT_EQ(made.GetSurfaces(), 15u);
    EXPECT_EQ(made.GetFlags(), 1u);
}

TEST(RenderTarget, ActivateFollowsTheEnabledSwitchAndReadsLeaveOutputsAlone)
{
    std::unique_ptr<CRenderTarget> target(
        ClientRenderTargets::CreateRenderTarget(C2DVector(64, 64), ANTIALIAS_None, 15, 1));
    // The switch is global and expected to be off at the start, so it is turned off again below.
    EXPECT_FALSE(target->Activate(SURFACE_Color));
    ClientRenderTargets::EnableRenderTargets(true);
    EXPECT_TRUE(target->Activate(SURFACE_RenderID));
    ClientRenderTargets::EnableRenderTargets(false);
    EXPECT_FALSE(target->Activate(SURFACE_Color));

    // The 7 is a marker: the read leaves the vector as it was, neither clearing nor resizing it.
    std::vector<unsigned int> ids = {7};
    target->GetSurfaceRenderIDData(C2DBounds(), ids);
    EXPECT_EQ(ids, std::vector<unsigned int>{7});
    EXPECT_TRUE(ClientRenderTargets::BlitRenderTarget(*target, C2DBounds(), *target, C2DBounds(), 0));
}
class RenderTargetReadBack : public GLTest
{
};

TEST_F(RenderTargetReadBack, CopiesTheDrawnPixelsIntoTheTextureBottomRowFirst)
{
    GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Clears obey the colour mask as well as the scissor box, so both are opened before the whole
    // surface is made red.
    GHostGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GHostGL.Disable(GL_SCISSOR_TEST);
    GHostGL.ClearColor(1, 0, 0, 1);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);
    // The upper half blue: GL counts rows from the bottom.
    GHostGL.Enable(GL_SCISSOR_TEST);
    // The box starts at row 32 and is 32 rows high, so rows 32 to 63 turn blue and rows 0 to 31
    // stay red.
    GHostGL.Scissor(0, 32, 64, 32);
    GHostGL.ClearColor(0, 0, 1, 1);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT);
    GHostGL.Disable(GL_SCISSOR_TEST);

    std::unique_ptr<CRenderTarget> target(
        ClientRenderTargets::CreateRenderTarget(C2DVector(64, 64), ANTIALIAS_None, 15, 1));
    CSmartPointer<CResourceObject_Texture> texture = new CResourceObject_Texture(CString("ScreenCapture"));
    // The texture starts with a name only and takes its 64 x 64 size from the target. The pixels
    // were drawn before the target existed, so they come from the framebuffer.
    target->CopyToTexture(*texture);
    ASSERT_EQ(texture->GetWidth(), 64u);
    ASSERT_EQ(texture->GetHeight(), 64u);
    // Row 5 is in the red lower half and row 60 in the blue upper one, so row 0 of the texture is
    // the bottom of the picture.
    EXPECT_EQ(texture->GetPixel(10, 5), CColor(1, 0, 0, 1));
    EXPECT_EQ(texture->GetPixel(10, 60), CColor(0, 0, 1, 1));
}
} // namespace
