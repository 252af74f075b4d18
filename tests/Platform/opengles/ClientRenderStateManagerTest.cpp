// The render-state cache: what each state sends to GL, what it leaves alone, and the enumeration names.

#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using RS = CClientRenderStateManager;

// GL leaves the value alone when it refuses a query, so the -1 shows up as a mismatch against the
// enumerations and flags compared below.
GLint GetInt(GLenum name)
{
    GLint value = -1;
    GHostGL.GetIntegerv(name, &value);
    return value;
}

class RenderStateTest : public GLTest
{
protected:
    void SetUp() override
    {
        // The context has to exist first, because starting the renderer makes GL calls.
        GLTest::SetUp();
        CClientRenderer::CreateClientRenderer();
    }
    // Stores the three states that together describe blending. Nothing reaches GL until
    // FlushRenderStates, so each caller flushes before it looks at GL.
    void SetBlend(unsigned int source, unsigned int destination, unsigned int operation)
    {
        RS::SetRenderState(RS_BlendSrcFactor, source);
        RS::SetRenderState(RS_BlendDestFactor, destination);
        RS::SetRenderState(RS_BlendOp, operation);
    }
};

TEST_F(RenderStateTest, BlendStatesEnableOrDisableBlending)
{
    SetBlend(RSBLEND_SrcAlpha, RSBLEND_OneMinusSrcAlpha, RSBLENDOP_Add);
    RS::FlushRenderStates(false);
    EXPECT_TRUE(GHostGL.IsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    // The alpha factors do not follow the colour factors: zero times the source plus one times the
    // destination keeps the alpha already in the target, whatever is drawn over it.
    EXPECT_EQ(GetInt(GL_BLEND_SRC_ALPHA), GL_ZERO);
    EXPECT_EQ(GetInt(GL_BLEND_DST_ALPHA), GL_ONE);
    EXPECT_EQ(GetInt(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);

    // One times the source plus zero times the destination is a plain overwrite, so this
    // combination switches blending off instead of sending factors.
    SetBlend(RSBLEND_One, RSBLEND_Zero, RSBLENDOP_Add);
    RS::FlushRenderStates(false);
    EXPECT_FALSE(GHostGL.IsEnabled(GL_BLEND));
}

// Factors and operations GLES2 lacks skip the call that would carry them: the previous setting stays, no GL error.
TEST_F(RenderStateTest, BlendValuesWithoutGLValueKeepThePreviousSetting)
{
    SetBlend(RSBLEND_DestColor, RSBLEND_Zero, RSBLENDOP_Subtract);
    RS::FlushRenderStates(false);
    // GL keeps an error until it is read. Draining them here means that the check below sees only
    // what the second flush caused.
    while (GHostGL.GetError() != GL_NO_ERROR)
    {
    }
    // The source factor and the operation are the values that are held back; the checks below find
    // the DestColor and Subtract of the first flush. Blending itself stays on, since this is not
    // the One, Zero, Add overwrite.
    SetBlend(RSBLEND_ConstantColor, RSBLEND_One, RSBLENDOP_Max);
    RS::FlushRenderStates(false);
    EXPECT_EQ(GHostGL.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(GHostGL.IsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), GL_DST_COLOR);
    EXPECT_EQ(GetInt(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
}

TEST_F(RenderStateTest, CullDepthAndStencilStatesReachGL)
{
    RS::SetRenderState(RS_CullMode, RSCULL_CW);
    RS::SetRenderState(RS_ZTestFunc, RSZTEST_GEqual);
    RS::SetRenderState(RS_StencilOp, ERenderStateStencilOp_IncWrap);
    RS::SetRenderState(RS_StencilFunc, RSZTEST_NotEqual);
    RS::SetRenderState(RS_ZWrite, RSZWRITE_On);
    RS::FlushRenderStates(false);
    EXPECT_TRUE(GHostGL.IsEnabled(GL_CULL_FACE));
    // The culled side stays GL_BACK and the winding of the front face is what changes. To drop
    // clockwise triangles the front is set to counter-clockwise; RSCULL_CCW below turns that round
    // to GL_CW.
    EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CCW);
    EXPECT_TRUE(GHostGL.IsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_GEQUAL);
    EXPECT_EQ(GetInt(GL_STENCIL_PASS_DEPTH_PASS), GL_INCR);
    EXPECT_EQ(GetInt(GL_STENCIL_FAIL), GL_KEEP);
    // Setting a stencil function is enough to switch the stencil test on; no separate enabling
    // state is set in this test.
    EXPECT_TRUE(GHostGL.IsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(GetInt(GL_STENCIL_FUNC), GL_NOTEQUAL);
    EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_TRUE);

    RS::SetRenderState(RS_CullMode, RSCULL_CCW);
    RS::SetRenderState(RS_ZWrite, RSZWRITE_Off);
    RS::FlushRenderStates(false);
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_FALSE);
    RS::SetRenderState(RS_CullMode, RSCULL_None);
    RS::FlushRenderStates(false);
    EXPECT_FALSE(GHostGL.IsEnabled(GL_CULL_FACE));
}

TEST_F(RenderStateTest, UnchangedAndStoredOnlyStatesMakeNoGLCall)
{
    // This first flush brings GL and the cache to the same value, so that setting it again below
    // is no change. The recorder is made afterwards and does not see this call.
    RS::SetRenderState(RS_ZTestFunc, RSZTEST_LEqual);
    RS::FlushRenderStates(false);
    CGLCallRecorder recorder;
    RS::SetRenderState(RS_ZTestFunc, RSZTEST_LEqual);
    // The atom mode and the alpha threshold are kept for whoever asks for them and have no GL call
    // of their own, so even a changed value leaves the recorder empty.
    RS::SetRenderState(RS_SceneAtomMode, 2);
    RS::SetAlphaTestThreshhold(0.25f);
    RS::FlushRenderStates(false);
    EXPECT_TRUE(recorder.GetCalls().empty());
    EXPECT_EQ(RS::GetRenderState(RS_SceneAtomMode), 2u);
    EXPECT_EQ(RS::GetAlphaTestThreshhold(), 0.25f);
}

TEST_F(RenderStateTest, ForcedFlushSendsEveryState)
{
    // Sends whatever is still pending, so the calls counted below come from the forced flush alone
    // and not from changes left by earlier tests.
    RS::FlushRenderStates(false);
    CGLCallRecorder recorder;
    RS::FlushRenderStates(true);
    EXPECT_EQ(recorder.Count("glDepthFunc"), 1u);
    EXPECT_EQ(recorder.Count("glStencilOp"), 1u);
    EXPECT_EQ(recorder.Count("glDepthMask"), 1u);
    EXPECT_EQ(recorder.Count("glBindBuffer"), 2u); // the renderer's cached bindings are reset first
}

TEST_F(RenderStateTest, NothingIsSentBeforeTheRendererStarts)
{
    // With the renderer released even a forced flush sends nothing, but the stored value must not
    // be marked as sent. The ordinary flush after start-up then delivers GL_ALWAYS.
    CClientRenderer::ReleaseClientRenderer();
    RS::SetRenderState(RS_ZTestFunc, RSZTEST_Always);
    {
        CGLCallRecorder recorder;
        RS::FlushRenderStates(true);
        EXPECT_TRUE(recorder.GetCalls().empty());
    }
    CClientRenderer::CreateClientRenderer();
    RS::FlushRenderStates(false);
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_ALWAYS);
}

TEST_F(RenderStateTest, OutOfRangeIndicesAndValuesAreReported)
{
    RS::FlushRenderStates(false);
    // An index past the last state is reported once for the write and once for the read, which
    // gives the two reports. The read answers 0 instead of reaching outside the table.
    std::string output = CaptureStdoutOf([] {
        RS::SetRenderState(static_cast<ERenderState>(11), 1);
        EXPECT_EQ(RS::GetRenderState(static_cast<ERenderState>(11)), 0u);
    });
    EXPECT_EQ(CountReports(output), 2u);

    // Past a table: reported and nothing sent. Cull 3 acts as 1; depth write 2 turns writes off. Each state starts
    // from a valid value, so none of the bad ones below is the cached value (which would send and report nothing).
    RS::SetRenderState(RS_ZTestFunc, RSZTEST_Less);
    RS::SetRenderState(RS_BlendSrcFactor, RSBLEND_One);
    RS::SetRenderState(RS_CullMode, RSCULL_None);
    RS::SetRenderState(RS_ZWrite, RSZWRITE_On);
    RS::FlushRenderStates(false);
    CGLCallRecorder recorder;
    // One report is expected for each of the four values, and they come from the flush or the set
    // alike, since both run inside the capture.
    output = CaptureStdoutOf([] {
        RS::SetRenderState(RS_ZTestFunc, 8);
        RS::SetRenderState(RS_BlendSrcFactor, 15);
        RS::SetRenderState(RS_CullMode, 3);
        RS::SetRenderState(RS_ZWrite, 2);
        RS::FlushRenderStates(false);
    });
    EXPECT_EQ(CountReports(output), 4u);
    EXPECT_EQ(recorder.Count("glDepthFunc"), 0u);
    EXPECT_EQ(recorder.Count("glBlendFuncSeparate"), 0u);
    // GL still holds the Less sent before the recorder was made. Cull 3 did reach GL and gives the
    // same front face as RSCULL_CCW.
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_FALSE);
    // The bad values are still cached, so valid ones are put back and flushed to keep them from
    // reaching a later test.
    RS::SetRenderState(RS_BlendSrcFactor, RSBLEND_One);
    RS::SetRenderState(RS_ZTestFunc, RSZTEST_Less);
    RS::SetRenderState(RS_CullMode, RSCULL_None);
    RS::SetRenderState(RS_ZWrite, RSZWRITE_On);
    RS::FlushRenderStates(false);
}

TEST_F(RenderStateTest, ActiveTextureUnitIsSentOnlyWhenItChanges)
{
    // Unit 2 is chosen before the recorder exists, so of the three calls only the change to unit 0
    // can be counted.
    RS::SetActiveTexture(2);
    CGLCallRecorder recorder;
    RS::SetActiveTexture(2);
    RS::SetActiveTexture(0);
    ASSERT_EQ(recorder.Count("glActiveTexture"), 1u);
    EXPECT_EQ(recorder.Named("glActiveTexture")[0].Args[0], GL_TEXTURE0);
}

TEST_F(RenderStateTest, InitializeKeepsFourStagesWhateverGLReports)
{
    // The replaced query answers 8 to any question, and the stage count still comes out as 4. The
    // driver's table is put back before the checks, so a failure cannot leave the replacement in
    // place.
    GHostGL.GetIntegerv = [](GLenum, GLint* value) { *value = 8; };
    RS::Initialize();
    GHostGL = CHostGL::Driver();
    EXPECT_EQ(RS::GetMaxTextureStages(), 4);
    RS::Initialize();
    EXPECT_EQ(RS::GetMaxTextureStages(), 4);
}

TEST(RenderStateFogTest, LinearFogFactorIsClampedBetweenStartAndEnd)
{
    // The factor is (distance - 10) / (20 - 10): distance 15 gives 0.5, while 5 would give -0.5
    // and 30 would give 2, which are held to 0 and 1.
    RS::SetGlobalFogDistances(10.0f, 20.0f);
    EXPECT_EQ(RS::GetFogFactorAtDistance(5.0f), 0.0f);
    EXPECT_EQ(RS::GetFogFactorAtDistance(15.0f), 0.5f);
    EXPECT_EQ(RS::GetFogFactorAtDistance(30.0f), 1.0f);
    EXPECT_EQ(RS::GetGlobalFogColor(), CColor(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(RenderStateNamesTest, NamesIgnoreCaseAndUnknownTextGivesTheLastValue)
{
    EXPECT_EQ(CEnumClass_ERenderStateZTest::GetEnumFromString(CString("leQual")), RSZTEST_LEqual);
    EXPECT_EQ(CEnumClass_ERenderStateZTest::GetEnumFromString(CString("LEQUAL")), RSZTEST_LEqual);
    // Text that matches no name is not reported as a failure: it gives the enumeration's last
    // value. So bogus becomes Never, the empty text becomes Max for the blend operation, and Wire
    // becomes Unlit.
    EXPECT_EQ(CEnumClass_ERenderStateZTest::GetEnumFromString(CString("bogus")), RSZTEST_Never);
    EXPECT_EQ(CEnumClass_ERenderStateZTest::GetEnumFromString(CWString(L"greater")), RSZTEST_Greater);
    EXPECT_EQ(CEnumClass_ERenderStateStencilOp::GetEnumFromString(CString("IncWrap")),
              ERenderStateStencilOp_IncWrap);
    EXPECT_EQ(CEnumClass_ERenderStateBlendFactor::GetEnumFromString(CString("oneminussrcalpha")),
              RSBLEND_OneMinusSrcAlpha);
    EXPECT_EQ(CEnumClass_ERenderStateBlendOp::GetEnumFromString(CString("")), RSBLENDOP_Max);
    EXPECT_EQ(CEnumClass_EWorldBasis::GetEnumFromString(CString("y_up")), Y_Up);
    EXPECT_EQ(CEnumClass_EProjectionType::GetEnumFromString(CString("PERSPECTIVE")), PROJECTION_Perspective);
    EXPECT_EQ(CEnumClass_EViewMode::GetEnumFromString(CString("Wire")), VIEWMODE_Unlit);
    EXPECT_STREQ(CEnumClass_ERenderStateBlendFactor::GetString(RSBLEND_SrcAlphaSaturate).c_str(),
                 "SrcAlphaSaturate");
    // In the other direction, a value past the last name gives an empty string.
    EXPECT_STREQ(CEnumClass_EViewMode::GetString(static_cast<EViewMode>(4)).c_str(), "");
}
} // namespace
