// Render targets: descriptions of surfaces that bind nothing.

#include "Platform/opengles/RenderTarget.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(RenderTarget, PowerOfTwoFlagRefusesOtherSides)
{
    struct Case
    {
        float Width, Height;
        unsigned int Flags;
        bool Made;
    };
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
    EXPECT_FALSE(target->Activate(SURFACE_Color));
    ClientRenderTargets::EnableRenderTargets(true);
    EXPECT_TRUE(target->Activate(SURFACE_RenderID));
    ClientRenderTargets::EnableRenderTargets(false);
    EXPECT_FALSE(target->Activate(SURFACE_Color));

    std::vector<unsigned int> ids = {7};
    target->GetSurfaceRenderIDData(C2DBounds(), ids);
    EXPECT_EQ(ids, std::vector<unsigned int>{7});
    EXPECT_TRUE(ClientRenderTargets::BlitRenderTarget(*target, C2DBounds(), *target, C2DBounds(), 0));
}
} // namespace
