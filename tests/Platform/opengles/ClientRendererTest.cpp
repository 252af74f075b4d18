// The renderer facade: start-up on the GL context, the default texture, the state setters, context changes and
// release.

#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/Texture.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// GHostGL holds plain function pointers, which cannot carry captured values, so the replacement
// functions read their answers from these variables. StartWith fills them before each start-up;
// FakeUnits at 0 means that the driver is asked.
const char* FakeVendor = "";
const char* FakeRenderer = "";
const char* FakeVersion = nullptr;
GLint FakeUnits = 0;

const GLubyte* FakeGetString(GLenum name)
{
    // Every name other than vendor and renderer gets the version text. A null version passes
    // through the cast unchanged, so the renderer sees a null string just as GL returns one on an
    // error.
    const char* text = name == GL_VENDOR ? FakeVendor : name == GL_RENDERER ? FakeRenderer : FakeVersion;
    return reinterpret_cast<const GLubyte*>(text);
}

void FakeGetIntegerv(GLenum name, GLint* values)
{
    // Only the unit count is replaced. Other queries go to CHostGL::Driver() and not to GHostGL,
    // whose entry points at this very function while it is installed and would recurse without
    // end.
    if (name == GL_MAX_TEXTURE_IMAGE_UNITS && FakeUnits > 0)
        *values = FakeUnits;
    else
        CHostGL::Driver().GetIntegerv(name, values);
}

class ClientRendererTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The renderer's state is static and may be left running by another test, so each test
        // begins with it released and starts it when it needs to.
        CClientRenderer::ReleaseClientRenderer();
    }
    void TearDown() override
    {
        // The driver's own table comes back first, so that the release below speaks to the real GL
        // even if a test stopped halfway.
        GHostGL = CHostGL::Driver();
        CClientRenderer::ReleaseClientRenderer();
        // The renderer holds a pointer to the view, and the views in these tests are locals that
        // are gone by now.
        CClientRenderer::SetClientView(nullptr);
        CClientRenderer::ClearShaderVariables();
    }

    // Starts the renderer on faked GL strings; what it logged.
    std::string StartWith(const char* renderer, const char* version, GLint units = 0)
    {
        FakeVendor = "Fake Vendor";
        FakeRenderer = renderer;
        FakeVersion = version;
        FakeUnits = units;
        GHostGL.GetString = FakeGetString;
        GHostGL.GetIntegerv = FakeGetIntegerv;
        // CreateClientRenderer does nothing while the renderer runs, so without this release the
        // new strings would not be read.
        CClientRenderer::ReleaseClientRenderer();
        const std::string log = CaptureStdoutOf([] { CClientRenderer::CreateClientRenderer(); });
        // The replacements last only for start-up. What a test does afterwards, releasing
        // included, goes to the driver.
        GHostGL = CHostGL::Driver();
        return log;
    }
};

TEST_F(ClientRendererTest, StartUpLogsTheGLStringsOnceAndLimitsTheStages)
{
    const std::string log = StartWith("Fake GPU", "OpenGL ES 2.0 Fake", 16);
    EXPECT_NE(log.find("OpenGL Info:\nVendor:Fake Vendor\nRenderer:Fake GPU\nVersion:OpenGL ES 2.0 Fake\n"),
              std::string::npos);
    EXPECT_TRUE(CClientRenderer::IsClientRendererInitialized());
    // The stage count is the smaller of the reported units and 8: 16 units give 8, and the 3 units
    // reported below give 3.
    EXPECT_EQ(CClientRenderer::GetMaxTextureStages(), 8);
    EXPECT_EQ(CClientRenderer::GetMaxLights(), 4);
    EXPECT_EQ(CClientRenderer::GetShaderPlatform(), CString("opengl"));
    // A second start of a running renderer is silent, which shows that it did not run the start-up
    // again.
    EXPECT_EQ(CaptureStdoutOf([] { CClientRenderer::CreateClientRenderer(); }), "");

    StartWith("Fake GPU", "OpenGL ES 2.0 Fake", 3);
    EXPECT_EQ(CClientRenderer::GetMaxTextureStages(), 3);
}

TEST_F(ClientRendererTest, VersionAndRendererNamesSetShaderModelAndOffsetFlip)
{
    // Text starting with letters leaves the numbers as they were (0 at program start).
    const int major = CClientRenderer::GetShaderModelMajor();
    // The numbers are static and may have been set by an earlier test, so the check below compares
    // with what was there and not with 0.
    const int minor = CClientRenderer::GetShaderModelMinor();
    StartWith("llvmpipe", "OpenGL ES 3.2 Mesa");
    EXPECT_EQ(CClientRenderer::GetShaderModelMajor(), major);
    EXPECT_EQ(CClientRenderer::GetShaderModelMinor(), minor);

    // Only one digit after the point is read: 2.11 gives major 2 and minor 1, and the 1.8 later in
    // the text plays no part. The log keeps the full text beside the shortened number.
    const std::string log = StartWith("PowerVR SGX 544MP", "2.11 build 1.8");
    EXPECT_EQ(CClientRenderer::GetShaderModelMajor(), 2);
    EXPECT_EQ(CClientRenderer::GetShaderModelMinor(), 1);
    EXPECT_NE(log.find("GLSL ShaderModel: Version: 2.1 <- 2.11 build 1.8\n"), std::string::npos);
    EXPECT_TRUE(CClientRenderer::GetFlipPolygonOffset());

    // The name is matched with its case, so the same chip in small letters does not turn the
    // offset flip on.
    StartWith("powervr sgx 544mp", "2.11");
    EXPECT_FALSE(CClientRenderer::GetFlipPolygonOffset());
    // A null version string gives an empty name and no version line.
    EXPECT_EQ(StartWith("x", nullptr).find("GLSL ShaderModel"), std::string::npos);
    EXPECT_EQ(CClientRenderer::GetGPUVersionName(), CString(""));
}

TEST_F(ClientRendererTest, DefaultTextureIsAGreyChecker)
{
    const std::vector<unsigned char> image = CClientRenderer::MakeDefaultTextureImage();
    ASSERT_EQ(image.size(), 768u);
    // The image has 16 by 16 texels of three bytes, which makes the 768 above; this reads a
    // texel's first byte. The squares are four texels wide and light where x / 4 + y / 4 is even:
    // (4, 4) gives 2 and 200, (15, 3) gives 3 and 64.
    const auto texel = [&image](int x, int y) { return image[static_cast<size_t>((y * 16 + x) * 3)]; };
    EXPECT_EQ(texel(0, 0), 200);
    EXPECT_EQ(texel(4, 0), 64);
    EXPECT_EQ(texel(4, 4), 200);
    EXPECT_EQ(texel(15, 3), 64);
    EXPECT_EQ(texel(3, 15), 64);

    // The window's notice and start-up each add an image: the texture is made with two levels.
    CClientRenderer::NotifyContextCreated();
    CClientRenderer::CreateClientRenderer();
    ASSERT_EQ(CClientRenderer::GetDefaultTextureImage().size(), 2u);
    CTexture& texture = CClientRenderer::GetDefaultTexture();
    ASSERT_TRUE(texture.HasGLTexture());

    // The texels as GL holds them, read through a framebuffer.
    GLuint framebuffer = 0;
    // OpenGL ES 2.0 cannot read a texture back directly, so the texture is attached to a
    // framebuffer and the pixels are read from that.
    GHostGL.GenFramebuffers(1, &framebuffer);
    GHostGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GHostGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.GetGLName(), 0);
    ASSERT_EQ(GHostGL.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    const std::vector<unsigned char> pixels = CHostWindow::ReadPixels(0, 0, 16, 16);
    GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GHostGL.DeleteFramebuffers(1, &framebuffer);
    // Pixels read back have four bytes each, unlike the three of the source image, hence the
    // different stride.
    const auto read = [&pixels](int x, int y) { return pixels[static_cast<size_t>((y * 16 + x) * 4)]; };
    EXPECT_EQ(read(0, 0), 200);
    EXPECT_EQ(read(4, 0), 64);
    EXPECT_EQ(read(4, 4), 200);

    // The reference taken above stays usable: release drops the GL texture and the images, not the
    // texture object itself.
    CClientRenderer::ReleaseClientRenderer();
    EXPECT_TRUE(CClientRenderer::GetDefaultTextureImage().empty());
    EXPECT_FALSE(texture.HasGLTexture());
}

TEST_F(ClientRendererTest, LightSlotsComeWithStartUp)
{
    // There are no light slots until the renderer starts, so a light asked for too early gets -1,
    // the same answer as when all four are taken.
    EXPECT_EQ(CClientRenderer::AddLight(), -1);
    CClientRenderer::CreateClientRenderer();
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(CClientRenderer::AddLight(), slot);
    EXPECT_EQ(CClientRenderer::AddLight(), -1);
    EXPECT_EQ(CClientRenderer::GetLights()[2].Diffuse, CColor(0, 0, 0, 1));

    CClientRenderer::RemoveLight(2);
    // Describing a light does not claim its slot. The type is stored although slot 2 was just
    // freed, InUse stays false, and so the next AddLight hands out slot 2 again.
    CClientRenderer::SetPointLight(2, C3DVector(1, 2, 3), 10.0f, 0.5f, CColor(1, 0, 0, 1), CColor());
    EXPECT_EQ(CClientRenderer::GetLights()[2].Type, 2);
    EXPECT_FALSE(CClientRenderer::GetLights()[2].InUse);
    EXPECT_EQ(CClientRenderer::AddLight(), 2);

    // This is a copy, so it can be compared after the calls below. Slots 7, -1 and 4 all lie
    // outside 0 to 3 and must change nothing.
    const std::vector<LightInfo> before = CClientRenderer::GetLights();
    CClientRenderer::SetPointLight(7, C3DVector(9, 9, 9), 1.0f, 1.0f, CColor(1, 1, 1, 1), CColor());
    CClientRenderer::SetSpotLight(-1, C3DVector(9, 9, 9), C3DVector(), 1, 1, 1, 1, CColor(), CColor());
    CClientRenderer::RemoveLight(4);
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(CClientRenderer::GetLights()[i].Position.X, before[i].Position.X);
        EXPECT_EQ(CClientRenderer::GetLights()[i].InUse, before[i].InUse);
    }
}

TEST_F(ClientRendererTest, ClientViewAndScissorSetTheBox)
{
    CClientRenderer::CreateClientRenderer();
    CClientView view;
    view.SetViewportRect(0.0f, 0.0f, 1279.0f, 719.0f);
    CClientRenderer::SetClientView(&view);
    EXPECT_EQ(CClientRenderer::GetClientView(), &view);
    EXPECT_TRUE(CClientRenderer::IsScissorEnabled());
    EXPECT_TRUE(CClientRenderer::IsScissorDirty());
    // The pointer leads to the renderer's own box and not to a copy, so the later checks through
    // it see each change without asking again.
    const int* box = CClientRenderer::GetScissorBox();
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{0, 0, 1279, 719}));

    // Switching the scissor off puts the box that came from the view back to 0, 0, 1, 1. A box
    // given through SetScissorBox survives the same call, as the next lines show.
    CClientRenderer::EnableScissor(false);
    EXPECT_FALSE(CClientRenderer::IsScissorEnabled());
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{0, 0, 1, 1}));
    CClientRenderer::SetScissorBox(5, 6, 7, 8);
    CClientRenderer::EnableScissor(false);
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{5, 6, 7, 8}));

    // A null view clears the view only.
    CClientRenderer::EnableScissor(true);
    CClientRenderer::SetClientView(nullptr);
    EXPECT_EQ(CClientRenderer::GetClientView(), nullptr);
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(ClientRendererTest, ClipPlanesMarkOnlyRealChanges)
{
    const CPlane plane(0.0f, 0.0f, 1.0f, 2.0f);
    CClientRenderer::SetUserClipPlane(1, plane);
    ASSERT_TRUE(CClientRenderer::GetUserClipPlane(1)->Changed);
    // The flag is cleared by hand, since nothing is drawn here. Otherwise it would still be set
    // from the first call and the check below could not tell whether setting an equal plane marks
    // it again.
    const_cast<CUserClipPlane*>(CClientRenderer::GetUserClipPlane(1))->Changed = false;
    CClientRenderer::SetUserClipPlane(1, plane);
    EXPECT_FALSE(CClientRenderer::GetUserClipPlane(1)->Changed);
    CClientRenderer::EnableUserClipPlane(1, true);
    EXPECT_TRUE(CClientRenderer::GetUserClipPlane(1)->Changed);
    // Index 4 is past the planes: both calls are ignored and the getter answers null, so a caller
    // with an unchecked index has to test the pointer.
    CClientRenderer::SetUserClipPlane(4, plane);
    CClientRenderer::EnableUserClipPlane(4, true);
    EXPECT_EQ(CClientRenderer::GetUserClipPlane(4), nullptr);
}

TEST_F(ClientRendererTest, ShaderVariablesKeepOneEntryPerName)
{
    const CIndexedString fog("ObjectFogFactor", CIndexedString::NoNumber);
    CClientRenderer::SetShaderVariable(fog, C4DVector(1, 2, 3, 4));
    // The name and its number together make the key, so ObjectFogFactor with number 2 is an entry
    // of its own. The next call finds the plain name again and replaces its value in place, which
    // is why entry 0 holds 5, 6, 7, 8.
    CClientRenderer::SetShaderVariable(CIndexedString("ObjectFogFactor", 2), C4DVector(7, 7, 7, 7));
    CClientRenderer::SetShaderVariable(fog, C4DVector(5, 6, 7, 8));
    ASSERT_EQ(CClientRenderer::GetShaderVariables().size(), 2u);
    EXPECT_EQ(CClientRenderer::GetShaderVariables()[0].Value, C4DVector(5, 6, 7, 8));
    CClientRenderer::ClearShaderVariables();
    EXPECT_TRUE(CClientRenderer::GetShaderVariables().empty());
}

TEST_F(ClientRendererTest, DestroyedTextureLeavesEveryUnit)
{
    CTexture other;
    {
        // The texture dies at the end of this block while two units still point at it. Both must
        // be emptied, not just the first one found, and the other texture on unit 1 must stay.
        CTexture texture;
        CClientRenderer::SetActiveTexture(0, &texture);
        CClientRenderer::SetActiveTexture(1, &other);
        CClientRenderer::SetActiveTexture(3, &texture);
    }
    EXPECT_EQ(CClientRenderer::GetActiveTexture(0), nullptr);
    EXPECT_EQ(CClientRenderer::GetActiveTexture(1), &other);
    EXPECT_EQ(CClientRenderer::GetActiveTexture(3), nullptr);
    CClientRenderer::SetActiveTexture(1, nullptr);
}

TEST_F(ClientRendererTest, BonesPastTheTableAreReportedAndIgnored)
{
    CMatrix4 moved;
    moved.SetTranslation(C3DVector(1, 2, 3));
    CClientRenderer::SetBoneMatrix(moved, 70);
    // Row 3 of the matrix holds the translation, so M[3][1] is the y of (1, 2, 3).
    EXPECT_EQ(CClientRenderer::GetBoneMatrix(70).M[3][1], 2.0f);
    // The shift leaves only bit 63 of the dirty flags. Bone 70 lies beyond the last bit, and
    // setting it must not mark the last bone that has one.
    EXPECT_EQ(CClientRenderer::GetBoneMatrixDirtyFlags() >> 63, 0u);
    // Bone 70 goes back to zero here. The loop at the end looks for a y of 2 in every bone and
    // would otherwise find the one set above.
    CClientRenderer::SetBoneMatrix(CMatrix4::ZeroMatrix, 70);
    EXPECT_EQ(CClientRenderer::GetBoneMatrix(64).M[0][0], 0.0f);
    EXPECT_EQ(CClientRenderer::GetBoneMatrix(3).M[0][0], 1.0f);

    const std::string output = CaptureStdoutOf(
        [&moved]
        {
            CClientRenderer::SetBoneMatrix(moved, 200);
            // This overload returns a matrix to write into. For a bone past the table it returns
            // one outside the table, so a caller that ignores the report still cannot overwrite a
            // real bone.
            CMatrix4& scratch = CClientRenderer::SetBoneMatrix(128);
            scratch = moved;
        });
    EXPECT_NE(output.find("Assert!"), std::string::npos);
    for (int bone = 0; bone < CClientRenderer::MaxBones; ++bone)
        EXPECT_NE(CClientRenderer::GetBoneMatrix(static_cast<unsigned char>(bone)).M[3][1], 2.0f) << bone;
}

TEST_F(ClientRendererTest, NewContextRebuildsGPUObjectsAndKeepsTheState)
{
    CClientRenderer::CreateClientRenderer();
    ASSERT_EQ(CClientRenderer::AddLight(), 0);
    CMatrix4 world;
    world.SetTranslation(C3DVector(4, 5, 6));
    CClientRenderer::SetWorldMatrix(world);
    CClientRenderer::SetScissorBox(1, 2, 3, 4);

    // The buffer gets room for three vertices between Lock and Unlock, and by the time Activate
    // returns it has its GL buffers. It is the object whose GL names have to be dropped below.
    CVertexBuffer vertices(CVertexFormat(2), VBOTYPE_Static);
    vertices.Lock();
    vertices.Reallocate(3);
    vertices.Unlock();
    vertices.Activate();
    ASSERT_TRUE(vertices.GetGLBuffers().HasBuffers());
    {
        CGLCallRecorder recorder;
        // The window's context has not really changed here, so the old texture can still be
        // deleted and the delete is counted. When the old context is gone no such call is made, as
        // the release test at the end shows.
        CClientRenderer::NotifyContextCreated();
        // The old default texture goes, a new one is made, the draw-path bindings are forgotten.
        ASSERT_EQ(recorder.Count("glDeleteTextures"), 1u);
        EXPECT_EQ(recorder.Named("glGenTextures").size(), 1u);
        EXPECT_EQ(recorder.Count("glDepthRangef"), 1u);
        EXPECT_EQ(recorder.Named("glDisableVertexAttribArray").size(),
                  3u + static_cast<size_t>(CClientRenderer::GetMaxTextureStages()));
    }
    EXPECT_NE(CClientRenderer::GetDefaultTexture().GetGLName(), 0u);
    // The GL names are dropped because a new context would not know them. Lights, matrices and the
    // scissor box live in ordinary memory and are kept.
    EXPECT_FALSE(vertices.GetGLBuffers().HasBuffers());
    EXPECT_TRUE(CClientRenderer::GetLights()[0].InUse);
    EXPECT_EQ(CClientRenderer::GetWorldMatrix().M[3][2], 6.0f);
    EXPECT_EQ(CClientRenderer::GetScissorBox()[3], 4);
}

// A new context starts at unit 0 with blending off: what the caches believed was sent is sent again.
TEST_F(ClientRendererTest, NewContextForgetsTheActiveUnitAndTheSentRenderStates)
{
    const auto getInt = [](GLenum name)
    {
        GLint value = -1;
        GHostGL.GetIntegerv(name, &value);
        return value;
    };
    const auto blendOn = []
    {
        CClientRenderStateManager::SetRenderState(RS_BlendSrcFactor, RSBLEND_SrcAlpha);
        CClientRenderStateManager::SetRenderState(RS_BlendDestFactor, RSBLEND_OneMinusSrcAlpha);
        CClientRenderStateManager::SetRenderState(RS_BlendOp, RSBLENDOP_Add);
        CClientRenderStateManager::FlushRenderStates(false);
    };
    CClientRenderer::CreateClientRenderer();
    // Unit 2 and these blend states are chosen so that the new context differs from them. The same
    // values are asked for again after the switch, and a cache that was not reset would skip them
    // as unchanged.
    CClientRenderStateManager::SetActiveTexture(2);
    blendOn();
    ASSERT_TRUE(GHostGL.IsEnabled(GL_BLEND));

    std::unique_ptr<CHostWindow> other = CHostWindow::Create(16, 16, "other");
    ASSERT_NE(other, nullptr);
    CClientRenderer::NotifyContextCreated();
    CTexture& texture = CClientRenderer::GetDefaultTexture();
    // If the cache still believed that unit 2 was active, no glActiveTexture would be sent and the
    // texture would be bound on unit 0 of the new context.
    texture.Activate(2);
    EXPECT_EQ(getInt(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.GetGLName()));
    blendOn();
    EXPECT_TRUE(GHostGL.IsEnabled(GL_BLEND));
    EXPECT_EQ(getInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);

    // The renderer is released while the second context is still there, so its GL objects can be
    // deleted before the window goes.
    CClientRenderer::ReleaseClientRenderer();
    other.reset();
    // Destroying the second window leaves its context unusable, so the fixture's own must be made
    // current before the renderer is told of it and before anything else calls GL.
    ASSERT_TRUE(GetWindow()->MakeCurrent());
    CClientRenderer::NotifyContextCreated();
    // With the operation still at Add, One and Zero mean no blending, so the next flush does not
    // carry this test's blending into another test.
    CClientRenderStateManager::SetRenderState(RS_BlendSrcFactor, RSBLEND_One);
    CClientRenderStateManager::SetRenderState(RS_BlendDestFactor, RSBLEND_Zero);
}

// A context switched back to without a word to the renderer: the checker of the context that went is made again.
TEST_F(ClientRendererTest, DefaultTextureOfAContextThatWentIsMadeAgainInTheCurrentOne)
{
    std::unique_ptr<CHostWindow> other = CHostWindow::Create(16, 16, "other");
    ASSERT_NE(other, nullptr);
    // The second window was made first, so its context is the current one and start-up makes the
    // default texture there.
    CClientRenderer::CreateClientRenderer();
    other.reset();
    ASSERT_TRUE(GetWindow()->MakeCurrent());
    // Nobody has told the renderer of the change. Asking for the texture is what notices that its
    // context is gone and makes it again in the current one.
    CTexture& texture = CClientRenderer::GetDefaultTexture();
    EXPECT_TRUE(texture.HasGLTexture());
    GLint bound = -1;
    texture.Activate(0);
    GHostGL.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Having a GL name is not enough, since a stale number would pass too; the current context
    // must also report that name as bound after Activate.
    EXPECT_EQ(bound, static_cast<GLint>(texture.GetGLName()));
}

TEST_F(ClientRendererTest, ReleaseIsSafeTwiceAndWithoutAContextAndThenCallsNoGL)
{
    CClientRenderer::CreateClientRenderer();
    CClientRenderer::ReleaseClientRenderer();
    // The recorder starts after the first release, whose GL calls are expected. The second
    // release, the reset and the refused light must leave it empty.
    CGLCallRecorder recorder;
    CClientRenderer::ReleaseClientRenderer();
    CClientRenderer::ResetRenderer();
    EXPECT_EQ(CClientRenderer::AddLight(), -1);
    EXPECT_TRUE(recorder.GetCalls().empty());

    // A context that is gone: its default texture is forgotten, never deleted in another.
    std::unique_ptr<CHostWindow> other = CHostWindow::Create(16, 16, "other");
    ASSERT_NE(other, nullptr);
    CClientRenderer::NotifyContextCreated();
    CClientRenderer::CreateClientRenderer();
    other.reset();
    // Clears what start-up in the second context recorded, so that only the two releases are
    // judged. Texture names are plain numbers, and deleting a dead context's number in another
    // could remove an unrelated texture.
    recorder.Clear();
    CClientRenderer::ReleaseClientRenderer();
    CClientRenderer::ReleaseClientRenderer();
    EXPECT_TRUE(recorder.GetCalls().empty());
    EXPECT_FALSE(CClientRenderer::IsClientRendererInitialized());
    // The fixture's context is made current again, because the second window took its place and
    // the clean-up that follows expects a live one.
    ASSERT_TRUE(GetWindow()->MakeCurrent());
}
} // namespace
