// The draw path: draw calls and vertex attributes, the matrix flush, CPU skinning, triangle depth sorting and
// clearing, on the shared headless context.

#include "Platform/host/HostWindow.h"
#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"
#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Two triangles covering clip space.
const float QuadStrip[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};

// The type of a component sits in its own bit field of the format flags, so it is shifted into
// place. VFT_None in the colour field means the vertices carry no colour, which the cases further
// down rely on.
const unsigned int PositionColour = VFF_Position | (VFT_UByte << VFF_ColorTypeShift);

// A buffer of that format holding count vertices, the positions taken in order from the list (the rest zero).
void Fill(CVertexBuffer& buffer, unsigned int count, const float* positions = nullptr)
{
    // Storage is resized and written between Lock and Unlock, and the raw pointer is fetched after
    // Reallocate so that it points at room for count vertices.
    buffer.Lock();
    buffer.Reallocate(count);
    const int size = buffer.GetFormat().GetVertexSize();
    // Zeroing goes by the format's vertex size, so the same helper serves formats with colours,
    // normals or weights: whatever is not a position starts as zero bytes.
    std::memset(buffer.GetRawVertexPtr(), 0, static_cast<size_t>(size) * count);
    // The list must hold 3 x count floats, so QuadStrip with its 12 serves a count of up to 4.
    // Each position is copied to the very start of its vertex, which presumes the position leads
    // the layout. Without a list all vertices lie at the origin, enough for tests that look at
    // calls and not at pixels.
    if (positions != nullptr)
        for (unsigned int v = 0; v < count; ++v)
            std::memcpy(buffer.GetRawVertexPtr() + v * static_cast<size_t>(size), positions + 3 * v,
                        3 * sizeof(float));
    buffer.Unlock();
}

// Replaces the whole contents of the buffer. Indices are 16 bits wide, which is why the draws
// below expect GL_UNSIGNED_SHORT and two bytes per index in offsets.
void FillIndices(CIndexBuffer& buffer, const std::vector<uint16_t>& indices)
{
    buffer.Lock();
    buffer.Reallocate(static_cast<unsigned int>(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        *buffer.GetIndexPtr(static_cast<unsigned int>(i)) = indices[i];
    buffer.Unlock();
}

// Fixture for tests of the renderer's static interface. As that state belongs to no test object,
// SetUp builds a fresh renderer with known settings and TearDown takes back whatever a test may
// have bound, so that the order of the tests does not matter.
class DrawPathTest : public GLTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines after it already create a renderer and call GL.
        GLTest::SetUp();
        // Released before being created, so a renderer that an earlier test left behind is not
        // carried over.
        CClientRenderer::ReleaseClientRenderer();
        CClientRenderer::CreateClientRenderer();
        // Right and bottom are inclusive: 0 to 63 makes a view of 64 by 64 pixels, the size the
        // pixel tests read back. In the same way 1279 and 719 below give a viewport of 1280 by
        // 720.
        View.SetViewportRect(0, 0, 63, 63);
        // Positions are given in clip space: no projection.
        View.SetProjectionMatrix(CMatrix4());
        // The renderer is handed the address of a fixture member, so TearDown must take it away
        // again before the fixture is destroyed.
        CClientRenderer::SetClientView(&View);
        CClientRenderer::SetScreenRotation(0);
        // Tests compare the counters with absolute numbers, so counting has to start from zero
        // here.
        CClientRenderer::ResetRenderStats();
        // Whatever earlier tests left: draw into the window, every fragment passing.
        GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
        GHostGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // No culling and a depth test that passes everything mean neither winding nor leftover
        // depth can hide a triangle. Source factor one with destination factor zero makes a
        // fragment replace what was there, so a pixel read back is the colour the shader wrote.
        CClientRenderStateManager::SetRenderState(RS_CullMode, RSCULL_None);
        CClientRenderStateManager::SetRenderState(RS_ZTestFunc, RSZTEST_Always);
        CClientRenderStateManager::SetRenderState(RS_BlendSrcFactor, RSBLEND_One);
        CClientRenderStateManager::SetRenderState(RS_BlendDestFactor, RSBLEND_Zero);
        // Flushed now so that these changes are not still waiting when a test starts to record GL
        // calls.
        CClientRenderStateManager::FlushRenderStates(true);
    }
    void TearDown() override
    {
        // A test may have replaced entries of the table, as the PowerVR test does with GetString.
        // The driver's own functions go back first, since the clean-up below and the next test may
        // call GL. This also covers a test that stopped early at a failed ASSERT.
        GHostGL = CHostGL::Driver();
        // The buffers a test bound are mostly locals of its body, which has returned by now. The
        // renderer must not carry their addresses into the next test.
        CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
        CClientRenderer::SetIndexBuffer(nullptr);
        CClientRenderer::SetColorBuffer(nullptr);
        CClientRenderer::SetClientView(nullptr);
        CClientRenderer::SetScreenRotation(0);
        // The hard skinning test changes the mode, and the skinned draw test sets none of its own,
        // so the mode is put back to the one that test expects.
        CClientRenderer::SetSkinningMode(SKINNING_SoftCPU);
        CClientRenderer::ReleaseClientRenderer();
    }

    // The renderer works on this object itself: the light test switches its view mode without
    // calling SetClientView again and expects the next draw to follow.
    CClientView View;
};

// [SECTION] Materials

// Sources of a technique: positions through the matrices, texture coordinates and colour passed on.
const char* const MaterialVertex = "attribute vec3 InputPosition;\n"
                                   "attribute vec4 InputColor;\n"
                                   "attribute vec2 InputTexCoord0;\n"
                                   "uniform mat4 WorldViewProjectionMatrix;\n"
                                   "varying vec4 Colour;\n"
                                   "varying vec2 UV;\n"
                                   "void main() {\n"
                                   "  gl_Position = WorldViewProjectionMatrix * vec4(InputPosition, 1.0);\n"
                                   "  Colour = InputColor; UV = InputTexCoord0;\n"
                                   "}\n";

// The expression becomes the whole right side of the assignment to gl_FragColor, so it must be a
// vec4. All uniforms are declared whether used or not; a GLSL compiler may drop the ones an
// expression leaves out, and their location is then -1. A test that reads a uniform back must
// therefore use it in the expression.
std::string FragmentWriting(const std::string& expression)
{
    return "precision mediump float;\nvarying vec4 Colour;\nvarying vec2 UV;\nuniform sampler2D texture0;\n"
           "uniform vec4 MaterialParams;\nuniform vec4 AmbientLight;\n"
           "struct Light { vec3 Position; vec3 Direction; vec3 Color; int Type; };\nuniform Light Lights[4];\n"
           "void main() { gl_FragColor = " +
           expression + "; }\n";
}

// A programmable technique for one slot, whose fragment writes the expression.
std::string TechniqueXml(const std::string& slot, const std::string& expression, int stages = 0,
                         const char* vertex = MaterialVertex)
{
    // The slot becomes the object's name, by which the renderer picks a technique, for example
    // "Default", "DefaultLOD2" or "RenderID". Both sources go into the XML unescaped, so neither
    // may contain '<' or '&'. The stage count is what FlushMaterial later compares with the
    // textures of the pass.
    return "<object class=\"CPixelShaderTechnique_Programmable\" name=\"" + slot +
           "\" Platform=\"opengl\" num_textures=\"" + std::to_string(stages) +
           "\"><source type=\"vertex\">" + vertex + "</source><source type=\"fragment\">" +
           FragmentWriting(expression) + "</source></object>";
}

// Builds a shader resource from XML text the way a file would be read. The switches are placed
// ahead of the techniques under the root, and several techniques can be joined into one string to
// fill several slots.
CSmartPointer<CResourceObject_Shader> MakeShader(const std::string& techniques, const std::string& switches = "")
{
    // The readers have to be registered before ReadFromXML meets the class names in the text.
    RegisterFrameworkReaders();
    CSmartPointer<CResourceObject_Shader> shader = new CResourceObject_Shader(CString("test.shd"));
    const auto root = ParseXml("<object class=\"CResourceObject_Shader\">" + switches + techniques + "</object>");
    // What the reader prints is captured and dropped. A technique that fails to build therefore
    // gives no message here and shows up later as wrong pixels or a uniform without a location.
    CaptureStdoutOf([&] { shader->ReadFromXML(*root); });
    return shader;
}

// A material of one pass drawn with the shader.
CSmartPointer<CResourceObject_Material> MakeMaterial(CResourceObject_Shader* shader, unsigned int passes = 1)
{
    // The material is created without a usable pass; it is the calls in the loop that give it
    // some. The test with a material lacking the pass depends on this by skipping them.
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("test.mat"));
    for (unsigned int pass = 0; pass < passes; ++pass)
    {
        // Each pass gets the same shader, so a test with two passes sees the same technique drawn
        // twice.
        material->SetShaderResource(shader, pass);
        // Culling is a setting of the pass too, so turning it off in the fixture alone would not
        // be enough to make the quad independent of its winding.
        material->EnableBackfaceCulling(false, pass);
    }
    return material;
}

// Position and one set of texture coordinates, (0, 0) to (1, 1) over the quad.
const unsigned int TexturedFormat =
    VFF_Position | (1u << VFF_TexCoordCountShift) | (VFT_Float << VFF_TexCoordTypeShift);
// Five floats a vertex: x, y, z, u, v. The first vertex, -1, -1, 0, 0, 0, is the bottom left
// corner with coordinates (0, 0). The array is copied into a buffer in one piece, so it must match
// TexturedFormat exactly.
const float TexturedQuad[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, -1, 1, 0, 0, 1, 1, 1, 0, 1, 1};

// Adds a bound textured quad, a way to draw it with a material and read the pixels, and a reader
// for uniforms. The state it touches beyond the base fixture (ID rendering, LOD, lights) is taken
// back in its own TearDown.
class MaterialDrawTest : public DrawPathTest
{
protected:
    void SetUp() override
    {
        // The base creates the renderer anew, so the settings below have to follow it.
        DrawPathTest::SetUp();
        // The view's own scissor box leaves out its last row and column.
        CClientRenderer::EnableScissor(false);
        // With an identity world matrix and no projection, the corners of the quad land on the
        // corners of clip space and it fills the view.
        CClientRenderer::SetWorldMatrix(CMatrix4());
        Quad.Lock();
        Quad.Reallocate(4);
        // One copy of 80 bytes fills all four vertices, which holds as long as a vertex of this
        // format is 5 floats, 20 bytes, without padding.
        std::memcpy(Quad.GetRawVertexPtr(), TexturedQuad, sizeof(TexturedQuad));
        Quad.Unlock();
        // Stays bound for the whole test: tests that set no vertex buffer of their own draw this
        // quad.
        CClientRenderer::SetVertexBuffer(&Quad, 0, 0, -1);
    }
    void TearDown() override
    {
        // These settings are taken back while the renderer still exists; the base TearDown
        // releases it. A render ID or LOD left on would make later materials take another
        // technique slot.
        CClientRenderer::EnableIDRendering(false);
        CClientRenderer::SetRenderID(0);
        CClientRenderer::SetShaderLOD(0);
        // Goes over all slots and not just those in use, so a test can stop at any point and leave
        // no light behind.
        for (int slot = 0; slot < CClientRenderer::MaxLightSlots; ++slot)
            CClientRenderer::RemoveLight(slot);
        DrawPathTest::TearDown();
    }

    // Clears to black and draws the quad with the material; the pixels read back, RGBA rows from the bottom.
    std::vector<unsigned char> DrawQuad(const CResourceObject_Material& material)
    {
        // Clears through GL directly, so the result does not depend on ClearCurrentView, which has
        // tests of its own.
        GHostGL.ClearColor(0, 0, 0, 1);
        // GL ignores a depth clear while depth writes are masked, and a material drawn earlier may
        // have left them off.
        GHostGL.DepthMask(GL_TRUE);
        GHostGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Setting the material does not yet make its program current; that happens when the
        // primitive is drawn.
        CClientRenderer::SetMaterial(material);
        // As the scene graph does before every atom: a program made current since the last flush gets matrices.
        CClientRenderer::SetWorldMatrix(CMatrix4());
        // Two triangles as a strip use the four vertices of the quad.
        CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2);
        // 64 x 64 pixels of 4 bytes. Pixel (x, y), counted from the bottom left, starts at (y x 64
        // + x) x 4, so (24, 8) is at byte 2144. A row is 256 bytes, a multiple of GL's default
        // pack alignment of 4, so rows follow without gaps.
        std::vector<unsigned char> pixels(64 * 64 * 4);
        GHostGL.ReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // A uniform of the current program.
    static std::vector<float> Uniform(const char* name)
    {
        // Asks GL for the program the last draw left current, so this is to be called after a
        // draw.
        GLint program = 0;
        GHostGL.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        // Room for a mat4, the largest uniform that could be asked for by a plain name, so that GL
        // cannot write past the end. The -1 marks values GL did not fill: a name without a
        // location comes back as four times -1, and a vec3 has -1 as its fourth value.
        std::vector<float> value(16, -1.0f);
        const GLint location = GHostGL.GetUniformLocation(static_cast<GLuint>(program), name);
        if (location != -1)
            GHostGL.GetUniformfv(static_cast<GLuint>(program), location, value.data());
        value.resize(4);
        return value;
    }

    // A member and not a local, so it is still alive when TearDown unbinds it.
    CVertexBuffer Quad{CVertexFormat(TexturedFormat)};
};

// The colour bytes follow from 255 x 0.2 = 51, 255 x 0.4 = 102 and 255 x 0.6 = 153, with one step
// allowed either way for the shader's precision and rounding.
TEST_F(MaterialDrawTest, DrawPrimitive_FixedColourTechniqueColoursEveryPixelOfTheView)
{
    const auto shader = MakeShader(TechniqueXml("Default", "vec4(0.2, 0.4, 0.6, 1.0)"));
    const auto material = MakeMaterial(shader.Get());
    const std::vector<unsigned char> pixels = DrawQuad(*material);
    // Walks all 4096 pixels including the last row and column, which are drawn because SetUp
    // switched scissoring off. The ASSERT stops at the first bad pixel instead of printing
    // thousands.
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        ASSERT_NEAR(pixels[i], 51, 1) << "pixel " << i / 4;
        ASSERT_NEAR(pixels[i + 1], 102, 1);
        ASSERT_NEAR(pixels[i + 2], 153, 1);
    }
    // Entry 0 of the statistics counts draws and entry 1 counts primitives: one strip of two
    // triangles.
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 1u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 2u);
}

TEST_F(MaterialDrawTest, DrawPrimitive_AStageWithoutATextureSamplesTheDefaultChecker)
{
    // The technique announces one stage, but the material is given no texture for it.
    const auto shader = MakeShader(TechniqueXml("Default", "texture2D(texture0, UV)", 1));
    const auto material = MakeMaterial(shader.Get());
    // Nearest filtering keeps the sampled values exact; blending between texels could give values
    // between 200 and 64.
    material->SetFilterMode(FILTER_Nearest, FILTER_Disabled, FILTER_Nearest, 0, 0);
    const std::vector<unsigned char> pixels = DrawQuad(*material);
    // Squares of 16 pixels: 200 at the first, 64 beside it and above it.
    EXPECT_EQ(pixels[(8 * 64 + 8) * 4], 200);
    // Pixel (24, 8) lies in the second square of the bottom row, and the next check, at (8, 24),
    // in the square above the first. Together they show that the pattern alternates in both
    // directions.
    EXPECT_EQ(pixels[(8 * 64 + 24) * 4], 64);
    EXPECT_EQ(pixels[(24 * 64 + 8) * 4], 64);
    EXPECT_EQ(CClientRenderer::GetActiveTexture(0), &CClientRenderer::GetDefaultTexture());
}

// Draws one material twice with different textures, so the second draw also shows that the texture
// bound by the first one does not linger.
TEST_F(MaterialDrawTest, FlushMaterial_ATextureWithoutAGLTextureOfThisContextBindsTheDefault)
{
    const auto shader = MakeShader(TechniqueXml("Default", "texture2D(texture0, UV)", 1));
    const auto material = MakeMaterial(shader.Get());
    // A texture with pixels is bound as itself.
    CSmartPointer<CResourceObject_Texture> red = new CResourceObject_Texture(CString("red"), 4, 4, PF_RGBA8888);
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 4; ++x)
            red->SetPixel(x, y, CColor(1, 0, 0, 1));
    material->SetTexture(red.Get(), 0, 0);
    std::vector<unsigned char> pixels = DrawQuad(*material);
    // Compared by address: the unit must hold the client texture that belongs to this resource,
    // not merely one that looks alike.
    EXPECT_EQ(CClientRenderer::GetActiveTexture(0), red->GetClientTexture());
    EXPECT_EQ(pixels[(8 * 64 + 8) * 4], 255);
    EXPECT_EQ(pixels[(8 * 64 + 8) * 4 + 1], 0);

    // One that never had an image: the default texture, not an unbound unit.
    CSmartPointer<CResourceObject_Texture> empty = new CResourceObject_Texture(CString("empty"));
    // Replaces the red texture in the same pass and stage of the same material.
    material->SetTexture(empty.Get(), 0, 0);
    pixels = DrawQuad(*material);
    EXPECT_EQ(CClientRenderer::GetActiveTexture(0), &CClientRenderer::GetDefaultTexture());
    EXPECT_EQ(pixels[(8 * 64 + 8) * 4], 200);
    // Green tells the two textures apart: it was 0 with the red one and is 200 in the grey of the
    // default checker.
    EXPECT_EQ(pixels[(8 * 64 + 8) * 4 + 1], 200);
}

// The quad's format has no colour and no colour buffer is set, so the shader's colour input comes
// from the constant value of the attribute, which the pass supplies from its diffuse colour.
TEST_F(MaterialDrawTest, DrawPrimitive_WithoutAColourSourceThePassDiffuseColourApplies)
{
    const auto shader = MakeShader(TechniqueXml("Default", "Colour"));
    const auto material = MakeMaterial(shader.Get());
    material->SetDiffuseColor(CColor(0, 1, 0, 1), 0);
    const std::vector<unsigned char> pixels = DrawQuad(*material);
    // The middle of the view, pixel (32, 32), must be pure green, as the fragment passes the
    // incoming colour straight on.
    EXPECT_EQ(pixels[(32 * 64 + 32) * 4], 0);
    EXPECT_EQ(pixels[(32 * 64 + 32) * 4 + 1], 255);
    GLint enabled = -1;
    // Attribute 1 is the colour. GL uses the constant value only while the array of the attribute
    // is off, so an array left on would hide the diffuse colour.
    GHostGL.GetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
}

// One DrawPrimitive call with a material of two passes issues two GL draws. The statistics count
// what was drawn and not what was asked for: 2 draws, and 2 x 2 = 4 triangles.
TEST_F(MaterialDrawTest, DrawPrimitive_EachFurtherPassDrawsAndCountsAgain)
{
    const auto shader = MakeShader(TechniqueXml("Default", "vec4(1.0)"));
    const auto material = MakeMaterial(shader.Get(), 2);
    CClientRenderer::SetMaterial(*material);
    // The recorder is created after the material is set and right before the draw, so its counts
    // belong to the draw alone.
    CGLCallRecorder recorder;
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2);
    EXPECT_EQ(recorder.Count("glDrawArrays"), 2u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 2u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 4u);
}

// A material without pass 0 must leave the program and the constant colour as they were, yet the
// draw itself still goes out, with whatever state was current.
TEST_F(MaterialDrawTest, FlushMaterial_AMaterialWithoutThePassChangesNothing)
{
    const auto shader = MakeShader(TechniqueXml("Default", "vec4(1.0)"));
    CSmartPointer<CResourceObject_Material> empty = new CResourceObject_Material(CString("empty.mat"));
    CClientRenderer::SetMaterial(*empty);
    CGLCallRecorder recorder;
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2);
    EXPECT_EQ(recorder.Count("glUseProgram"), 0u);
    EXPECT_EQ(recorder.Count("glVertexAttrib4fv"), 0u);
    EXPECT_EQ(recorder.Count("glDrawArrays"), 1u);
}

// With LOD 2 the slot "DefaultLOD2" is looked for first. The two techniques write different
// colours, blue and red, so one pixel tells which was taken.
TEST_F(MaterialDrawTest, FlushMaterial_ShaderLODTakesItsSlotWhenProgrammableElseTheDefault)
{
    const std::string defaultSlot = TechniqueXml("Default", "vec4(1.0, 0.0, 0.0, 1.0)");
    const auto both = MakeShader(defaultSlot + TechniqueXml("DefaultLOD2", "vec4(0.0, 0.0, 1.0, 1.0)"));
    const auto onlyDefault = MakeShader(defaultSlot);
    // Stays in force for both materials: the second one falls back because its shader has no
    // technique for the slot, not because the LOD has changed.
    CClientRenderer::SetShaderLOD(2);
    const auto withLOD = MakeMaterial(both.Get());
    std::vector<unsigned char> pixels = DrawQuad(*withLOD);
    // Bytes 0 to 3 of the result are red, green, blue and alpha of the bottom left pixel, so byte
    // 2 at 255 with byte 0 at 0 is blue.
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels[0], 0);
    const auto withoutLOD = MakeMaterial(onlyDefault.Get());
    pixels = DrawQuad(*withoutLOD);
    EXPECT_EQ(pixels[0], 255);
}

// 66051 is 1 x 65536 + 2 x 256 + 3, so each byte of the ID has a different value and a swapped
// channel would show. The lowest byte goes to red, the next to green and the third to blue, with
// alpha 1.
TEST_F(MaterialDrawTest, FlushMaterial_IDRenderingSetsTheIdColourAndTakesTheRenderIDSlot)
{
    // The default technique writes plain red. Pixels of (3, 2, 1) are thus possible only if the
    // "RenderID" technique, which writes the incoming colour, was taken.
    const auto shader = MakeShader(TechniqueXml("Default", "vec4(1.0, 0.0, 0.0, 1.0)") +
                                   TechniqueXml("RenderID", "Colour"));
    const auto material = MakeMaterial(shader.Get());
    CClientRenderer::EnableIDRendering(true);
    CClientRenderer::SetRenderID(66051);
    const std::vector<unsigned char> pixels = DrawQuad(*material);
    GLfloat colour[4] = {};
    // Reads the constant value of the colour attribute, which is where the ID travels since the
    // quad has no colours of its own.
    GHostGL.GetVertexAttribfv(1, GL_CURRENT_VERTEX_ATTRIB, colour);
    EXPECT_FLOAT_EQ(colour[0], 3.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour[1], 2.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
    // The bytes come back unchanged: 3 / 255 written to an 8-bit channel is 3 again, so an ID can
    // be put together from the pixel.
    EXPECT_EQ(pixels[0], 3);
    EXPECT_EQ(pixels[1], 2);
    EXPECT_EQ(pixels[2], 1);
}

// A stage's coordinates taken from the normals, positions or colours: three components of their own type, unsigned
// colours normalised; a source the format lacks falls back to the stage's own set (none here: the attribute is off).
TEST_F(MaterialDrawTest, ActivateTexCoordSets_NormalsPositionsAndColoursFeedTheStage)
{
    struct Case
    {
        EUVSource Source;
        unsigned int NormalType; // VFT_None: no normals
        unsigned int ColorType;  // VFT_None: no colours
        // GL arguments are kept as doubles here because the recorder hands all of them back as
        // doubles.
        double Type;
        double Normalised;
        // The getter that gives the expected byte offset within a vertex. Null marks a case whose
        // format lacks the source, where no array is expected at all.
        int (CVertexFormat::*Offset)() const;
    };
    // The first six cases have the source they ask for, in different component types; only the
    // integer colours are normalised. The last two ask for normals or colours the format does not
    // hold.
    const Case cases[] = {
        {UVSOURCE_Normal, VFT_Float, VFT_None, GL_FLOAT, 0, &CVertexFormat::GetNormalOffset},
        {UVSOURCE_Normal, VFT_Short, VFT_None, GL_SHORT, 0, &CVertexFormat::GetNormalOffset},
        {UVSOURCE_Position, VFT_None, VFT_None, GL_FLOAT, 0, &CVertexFormat::GetPositionOffset},
        {UVSOURCE_Color, VFT_None, VFT_UByte, GL_UNSIGNED_BYTE, 1, &CVertexFormat::GetColorOffset},
        {UVSOURCE_Color, VFT_Float, VFT_UShort, GL_UNSIGNED_SHORT, 1, &CVertexFormat::GetColorOffset},
        {UVSOURCE_Color, VFT_None, VFT_Float, GL_FLOAT, 0, &CVertexFormat::GetColorOffset},
        {UVSOURCE_Normal, VFT_None, VFT_UByte, 0, 0, nullptr},
        {UVSOURCE_Color, VFT_Float, VFT_None, 0, 0, nullptr},
    };
    // One shader serves all cases: what is tested is how the vertex arrays are set up, not what
    // the fragment writes.
    const auto shader = MakeShader(TechniqueXml("Default", "vec4(1.0)", 1));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Source) + " " + std::to_string(c.NormalType) + " " + std::to_string(c.ColorType));
        const auto material = MakeMaterial(shader.Get());
        material->SetUVSource(c.Source, 0, 0);
        // VFT_None shifted into the colour field adds no colour, so this needs no condition. The
        // vector type is added only together with VFF_Normal, as it describes the normals.
        unsigned int flags = VFF_Position | (c.ColorType << VFF_ColorTypeShift);
        if (c.NormalType != VFT_None)
            flags |= VFF_Normal | (c.NormalType << VFF_VectorTypeShift);
        CVertexBuffer vertices{CVertexFormat(flags)};
        Fill(vertices, 4, QuadStrip);
        CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);
        CClientRenderer::SetMaterial(*material);
        CGLCallRecorder recorder;
        CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2);
        ASSERT_EQ(recorder.Count("glDrawArrays"), 1u);
        std::vector<double> stage;
        // Attribute 3 carries the coordinates of stage 0. Other attributes set their pointers in
        // the same draw, so the calls are searched by attribute index; if there are several for
        // it, the last one counts.
        for (const auto& call : recorder.Named("glVertexAttribPointer"))
            if (call.Args[0] == 3)
                stage = call.Args;
        GLint enabled = -1;
        GHostGL.GetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        // In the fallback case the buffer has no coordinate set either, so no pointer may be given
        // for the stage and its array has to be off. An array still on from the case before would
        // fail here.
        if (c.Offset == nullptr)
        {
            EXPECT_TRUE(stage.empty());
            EXPECT_EQ(enabled, 0);
            continue;
        }
        EXPECT_EQ(enabled, 1);
        const CVertexFormat& format = vertices.GetFormat();
        // In order: attribute index, component count, type, normalised, stride and offset. The
        // count is 3 even for colours. As the buffer is static, the last argument is a byte offset
        // into the bound buffer object and not an address.
        EXPECT_EQ(stage, (std::vector<double>{3, 3, c.Type, c.Normalised, static_cast<double>(format.GetVertexSize()),
                                              static_cast<double>((format.*c.Offset)())}));
    }
}

// Texture coordinates through TextureMatrix[0], so the matrix a flush sent can be read back.
const char* const TextureMatrixVertex = "attribute vec3 InputPosition;\n"
                                        "attribute vec2 InputTexCoord0;\n"
                                        "uniform mat4 WorldViewProjectionMatrix;\n"
                                        "uniform mat4 TextureMatrix[4];\n"
                                        "varying vec4 Colour;\n"
                                        "varying vec2 UV;\n"
                                        "void main() {\n"
                                        "  gl_Position = WorldViewProjectionMatrix * vec4(InputPosition, 1.0);\n"
                                        "  UV = (TextureMatrix[0] * vec4(InputTexCoord0, 0.0, 1.0)).xy;\n"
                                        "  Colour = vec4(1.0);\n"
                                        "}\n";

// Pass 0 is flushed before the matrices: its view-based frames use the world-view of the draw before, while the world
// frame uses the world matrix set now.
TEST_F(MaterialDrawTest, FlushMaterial_PassZeroTextureMatricesFollowTheirFrame)
{
    // Matrices here act on row vectors, with the translation in the last row, so in a product the
    // left matrix applies first: world * uv moves into the world frame and then applies the UV
    // matrix.
    CMatrix4 uv;
    uv.SetTranslation(C3DVector(0.25f, 0.5f, 0));
    // The two world matrices differ in all parts of their translation, so a texture matrix built
    // from the wrong draw cannot match by chance.
    CMatrix4 first, second;
    first.SetTranslation(C3DVector(1, 2, 3));
    second.SetTranslation(C3DVector(-4, 5, -6));
    View.SetProjectionType(PROJECTION_Orthographic);
    // Expected sphere map for a world-view w: u is half the view-space x plus 0.5, and v is minus
    // half the view-space y minus 0.5. With an identity w the direction (1, 0, 0) gives u = 1 and
    // v = -0.5. The last row is constant, so the translation of w has no part in it, and the UV
    // matrix is not applied either.
    const auto sphereMap = [](const CMatrix4& w)
    {
        return CMatrix4(0.5f * w.M[0][0], -0.5f * w.M[0][1], 0, 0, 0.5f * w.M[1][0], -0.5f * w.M[1][1], 0, 0,
                        0.5f * w.M[2][0], -0.5f * w.M[2][1], 0, 0, 0.5f, -0.5f, 0, 1);
    };
    struct Case
    {
        EUVCoordinateFrame Frame;
        // The matrix expected from the world-view of the draw before and the world matrix of this one.
        std::function<CMatrix4(const CMatrix4& previousWorldView, const CMatrix4& world)> Expected;
    };
    // Each function builds its expectation from the two matrices it is given; unused ones stay
    // unnamed. For the world frame the result is a pure translation of (-4, 5, -6) + (0.25, 0.5,
    // 0) = (-3.75, 5.5, -6).
    const Case cases[] = {
        {UVFRAME_Local, [&](const CMatrix4&, const CMatrix4&) { return uv; }},
        {UVFRAME_World, [&](const CMatrix4&, const CMatrix4& world) { return world * uv; }},
        {UVFRAME_View, [&](const CMatrix4& wv, const CMatrix4&) { return wv * uv; }},
        {UVFRAME_Clip, [&](const CMatrix4& wv, const CMatrix4&) { return wv * View.GetProjectionMatrix() * uv; }},
        {UVFRAME_ViewSphereMap, [&](const CMatrix4& wv, const CMatrix4&) { return sphereMap(wv); }},
    };
    const auto shader =
        MakeShader(TechniqueXml("Default", "texture2D(texture0, UV)", 1, TextureMatrixVertex));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Frame);
        const auto material = MakeMaterial(shader.Get());
        material->SetUVMatrix(uv, 0, 0);
        material->SetUVCoordinateFrame(c.Frame, 0, 0);
        CClientRenderer::SetMaterial(*material);
        // The first draw is there to leave a known world-view behind, which the second one then
        // picks up for its view-based frames.
        CClientRenderer::SetWorldMatrix(first);
        CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2);
        // Has to be read between the two draws: once the second world matrix has been flushed, the
        // earlier world-view is gone.
        const CMatrix4 previousWorldView = CClientRenderer::GetWorldViewMatrix();
        CClientRenderer::SetWorldMatrix(second);
        CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2);
        // Guards the test itself. Were both world-views the same, the comparison below could not
        // tell which of them was used.
        ASSERT_NE(previousWorldView.M[3][0], CClientRenderer::GetWorldViewMatrix().M[3][0]);

        GLint program = 0;
        GHostGL.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        const GLint location = GHostGL.GetUniformLocation(static_cast<GLuint>(program), "TextureMatrix[0]");
        ASSERT_NE(location, -1);
        CMatrix4 sent;
        // Read straight into the matrix without transposing. Rows of the row-vector form lie in
        // memory just like the columns GL expects for a column vector, so the layouts agree.
        GHostGL.GetUniformfv(static_cast<GLuint>(program), location, &sent.M[0][0]);
        const CMatrix4 expected = c.Expected(previousWorldView, second);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(sent.M[row][column], expected.M[row][column], 1e-5f) << row << "," << column;
    }
}

// Stands in for glGetString through the function table. It answers "2.0" for whatever is asked
// other than the renderer name, so code that reads a version still finds a number.
const GLubyte* PowerVRStrings(GLenum name)
{
    return reinterpret_cast<const GLubyte*>(name == GL_RENDERER ? "PowerVR SGX 540" : "2.0");
}

// The sign of the depth bias depends on the name of the GPU, which is faked here while the
// renderer is being created.
TEST_F(MaterialDrawTest, FlushMaterial_DepthBiasRunsTheOtherWayOnPowerVR)
{
    // The name is looked at during creation, so the renderer from SetUp must go before the fake is
    // put in. The view from SetUp is not set again, and the draw below depends on it still being
    // in place.
    CClientRenderer::ReleaseClientRenderer();
    GHostGL.GetString = PowerVRStrings;
    CaptureStdoutOf([] { CClientRenderer::CreateClientRenderer(); });
    // The fake is needed during creation alone. The whole table is restored before drawing, and
    // the renderer keeps what it found in its flip flag.
    GHostGL = CHostGL::Driver();
    ASSERT_TRUE(CClientRenderer::GetFlipPolygonOffset());
    const auto shader = MakeShader(TechniqueXml("Default", "vec4(1.0)"));
    const auto material = MakeMaterial(shader.Get());
    material->SetZBias(3, 0);
    CClientRenderer::SetMaterial(*material);
    CGLCallRecorder recorder;
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2);
    const auto offsets = recorder.Named("glPolygonOffset");
    ASSERT_EQ(offsets.size(), 1u);
    // The arguments are factor and units: a bias of 3 is sent as -3 units on this GPU, with a
    // factor of 0.
    EXPECT_EQ(offsets[0].Args, (std::vector<double>{0, -3}));
    // The bias leaves polygon offset on in the context, which later tests share.
    GHostGL.Disable(GL_POLYGON_OFFSET_FILL);
}

// The technique wants two stages and the pass has one, which gives three ranges of units: the
// pass's own, those filled with the default texture, and those cleared.
TEST_F(MaterialDrawTest, FlushMaterial_StagesPastThePassTexturesGetTheDefaultAndTheRestAreCleared)
{
    const auto shader = MakeShader(TechniqueXml("Default", "texture2D(texture0, UV)", 2));
    const auto material = MakeMaterial(shader.Get());
    // Setting a constant colour for stage 0 is enough to give the pass a texture entry; the ASSERT
    // that follows makes sure it is exactly one.
    material->SetConstantColor(CColor(1, 1, 1, 1), 0, 0);
    ASSERT_EQ(material->GetNumTextures(0), 1u);
    // Puts a texture on a unit past the technique's stages first, so that finding it null
    // afterwards proves it was cleared and not just empty all along.
    CClientRenderer::SetActiveTexture(2, &CClientRenderer::GetDefaultTexture());
    DrawQuad(*material);
    EXPECT_EQ(CClientRenderer::GetActiveTexture(1), &CClientRenderer::GetDefaultTexture());
    for (unsigned int unit = 2; unit < 8; ++unit)
        EXPECT_EQ(CClientRenderer::GetActiveTexture(unit), nullptr) << unit;
}

// Each component of the uniform is the largest of red, green and blue of one pass colour, in the
// order specular, diffuse, ambient scale, ambient bias. Specular (0.2, 0.9, 0.1) gives 0.9. Alpha
// is 1 in all four and must stay out of it, or all components would be 1.
TEST_F(MaterialDrawTest, FlushMaterial_SendsTheLargestOfEachPassColourAsMaterialParams)
{
    const auto shader = MakeShader(TechniqueXml("Default", "MaterialParams"));
    const auto material = MakeMaterial(shader.Get());
    material->SetSpecularColor(CColor(0.2f, 0.9f, 0.1f, 1), 0);
    material->SetDiffuseColor(CColor(1, 0.5f, 0.5f, 1), 0);
    material->SetAmbientScale(CColor(0.5f, 0.5f, 0.5f, 1), 0);
    material->SetAmbientBias(CColor(0, 0, 0.3f, 1), 0);
    DrawQuad(*material);
    const std::vector<float> params = Uniform("MaterialParams");
    EXPECT_FLOAT_EQ(params[0], 0.9f);
    EXPECT_FLOAT_EQ(params[1], 1.0f);
    EXPECT_FLOAT_EQ(params[2], 0.5f);
    EXPECT_FLOAT_EQ(params[3], 0.3f);
}

// Every light uniform in use, so each has a location.
const char* const LitExpression = "AmbientLight + vec4(Lights[0].Position + Lights[0].Direction + Lights[0].Color, "
                                  "float(Lights[0].Type + Lights[1].Type + Lights[2].Type + Lights[3].Type)) * "
                                  "0.001 + vec4(Lights[1].Position + Lights[1].Direction + Lights[1].Color + "
                                  "Lights[2].Position + Lights[2].Direction + Lights[2].Color, 0.0) * 0.001";

TEST_F(MaterialDrawTest, FlushLights_SendsTheLightsInUseInOrderAndDisablesTheRest)
{
    const auto shader = MakeShader(TechniqueXml("Default", LitExpression));
    const auto material = MakeMaterial(shader.Get());
    // Ambient never set in this process: the default grey.
    DrawQuad(*material);
    // This value holds only while no test in the same process has set an ambient colour before.
    EXPECT_EQ(Uniform("AmbientLight"), (std::vector<float>{0.8f, 0.8f, 0.8f, 1.0f}));

    for (int slot = 0; slot < 3; ++slot)
        ASSERT_EQ(CClientRenderer::AddLight(), slot);
    // Leaves a gap at slot 0. The lights in slots 1 and 2 must then arrive as shader lights 0 and
    // 1, as the shader's array is filled without gaps.
    CClientRenderer::RemoveLight(0);
    // With quadratic attenuation the Direction of a point light carries attenuation factors and
    // not a direction. The expected third component is 1 / (10 x 10) = 0.01 for the range of 10.
    CClientRenderer::SetPointLight(1, C3DVector(1, 2, 3), 10.0f, 1.0f, CColor(1, 1, 1, 1), CColor(0, 0, 0, 1));
    CClientRenderer::SetLightAttenuationMode(1, ATTENUATION_Quadratic);
    CClientRenderer::SetDirectionalLight(2, C3DVector(0, 0, 1), CColor(1, 0, 0, 1), CColor(0, 0, 0, 1));
    DrawQuad(*material);
    const std::vector<float> direction = Uniform("Lights[0].Direction");
    EXPECT_FLOAT_EQ(direction[0], 0.0f);
    EXPECT_FLOAT_EQ(direction[1], 0.0f);
    EXPECT_FLOAT_EQ(direction[2], 0.01f);
    // A directional light sends its real direction, here (0, 0, 1), at the second place of the
    // array.
    const std::vector<float> second = Uniform("Lights[1].Direction");
    EXPECT_FLOAT_EQ(second[2], 1.0f);
    GLint program = 0, type = -1;
    GHostGL.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    const char* const types[4] = {"Lights[0].Type", "Lights[1].Type", "Lights[2].Type", "Lights[3].Type"};
    // A point light is type 2, a directional one type 1, and 0 marks a shader light that is off.
    // The last two must be sent as 0 explicitly, since a uniform keeps its value from one draw to
    // the next.
    const GLint expected[4] = {2, 1, 0, 0};
    for (int k = 0; k < 4; ++k)
    {
        GHostGL.GetUniformiv(static_cast<GLuint>(program), GHostGL.GetUniformLocation(program, types[k]), &type);
        EXPECT_EQ(type, expected[k]) << k;
    }

    // Unlit: white ambient and every shader light off.
    View.SetViewMode(VIEWMODE_Unlit);
    DrawQuad(*material);
    View.SetViewMode(VIEWMODE_Normal);
    EXPECT_EQ(Uniform("AmbientLight"), (std::vector<float>{1, 1, 1, 1}));
    for (int k = 0; k < 4; ++k)
    {
        // The program number read earlier still applies, as the same material is drawn.
        GHostGL.GetUniformiv(static_cast<GLuint>(program), GHostGL.GetUniformLocation(program, types[k]), &type);
        EXPECT_EQ(type, 0) << k;
    }
}

// Both early exits come before any GL work: even the matrix and viewport calls of a normal draw
// must be missing, so the whole call list has to be empty.
TEST_F(DrawPathTest, DrawPrimitive_ZeroCountOrNoViewMakesNoGLCall)
{
    CVertexBuffer quad{CVertexFormat(VFF_Position)};
    Fill(quad, 4, QuadStrip);
    CClientRenderer::SetVertexBuffer(&quad, 0, 0, -1);
    CGLCallRecorder recorder;
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, 0);
    CClientRenderer::SetClientView(nullptr);
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, 1);
    EXPECT_TRUE(recorder.GetCalls().empty());
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 0u);
}

// Elements follow from the primitive count n: 3n for a triangle list, n + 2 for strips and fans,
// 2n for lines. A strip of 4 triangles thus takes 6 elements and a fan of 3 takes 5.
TEST_F(DrawPathTest, DrawPrimitive_GivesEachPrimitiveTypeItsModeAndElementCount)
{
    struct Case
    {
        EPrimitiveType Type;
        unsigned int Count;
        GLenum Mode;
        double Elements;
    };
    const Case cases[] = {{PRIMITIVE_TriangleList, 2, GL_TRIANGLES, 6},
                          {PRIMITIVE_TriangleStrip, 4, GL_TRIANGLE_STRIP, 6},
                          {PRIMITIVE_TriangleFan, 3, GL_TRIANGLE_FAN, 5},
                          {PRIMITIVE_LineList, 3, GL_LINES, 6}};
    CVertexBuffer vertices{CVertexFormat(VFF_Position)};
    // Drawing starts at vertex 1 and takes up to 6 elements, so vertices 1 to 6 are read and 8 are
    // enough. Starting at 1 and not 0 shows that the start is passed on.
    Fill(vertices, 8);
    CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);
    for (const Case& c : cases)
    {
        CGLCallRecorder recorder;
        CClientRenderer::DrawPrimitive(c.Type, 1, c.Count);
        const auto draws = recorder.Named("glDrawArrays");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].Args, (std::vector<double>{static_cast<double>(c.Mode), 1, c.Elements}));
    }
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 4u);
    // The primitives of all cases together: 2 + 4 + 3 + 3 = 12, so lines are counted along with
    // triangles.
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 12u);
}

TEST_F(DrawPathTest, DrawIndexedPrimitive_StaticBuffersReadIndicesFromTheByteOffset)
{
    CVertexBuffer vertices{CVertexFormat(VFF_Position)};
    Fill(vertices, 4, QuadStrip);
    CIndexBuffer indices;
    // The second half repeats the first, so a draw from index 6 is as valid as one from 0.
    FillIndices(indices, {0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 3});
    CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(&indices);
    CGLCallRecorder recorder;
    const std::string output =
        CaptureStdoutOf([] { CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 6, 2); });
    EXPECT_EQ(CountReports(output), 0u) << output;
    const auto draws = recorder.Named("glDrawElements");
    ASSERT_EQ(draws.size(), 1u);
    // Two triangles are 6 indices, and start index 6 becomes byte offset 6 x 2 = 12.
    EXPECT_EQ(draws[0].Args, (std::vector<double>{GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12}));
    GLint boundIndices = 0;
    // The last argument of glDrawElements is an offset only while an index buffer object is bound,
    // otherwise GL takes it for an address. Without this check the 12 above would prove little.
    GHostGL.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &boundIndices);
    EXPECT_NE(boundIndices, 0);
}

// Mixing the two kinds is reported but does not cancel the draw. Both buffers are then read from
// their own memory, so GL is given addresses and not offsets.
TEST_F(DrawPathTest, DrawIndexedPrimitive_StreamVerticesWithStaticIndicesAreReportedAndDrawnFromClientMemory)
{
    CVertexBuffer vertices{CVertexFormat(VFF_Position), VBOTYPE_Stream};
    Fill(vertices, 4, QuadStrip);
    CIndexBuffer indices;
    FillIndices(indices, {0, 1, 2, 2, 1, 3});
    CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(&indices);
    CGLCallRecorder recorder;
    const std::string output =
        CaptureStdoutOf([] { CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 3, 1); });
    EXPECT_NE(output.find("For stream rendering, both vertex and index buffers must be of 'Stream' type"),
              std::string::npos)
        << output;
    const auto draws = recorder.Named("glDrawElements");
    ASSERT_EQ(draws.size(), 1u);
    // The address of the fourth index, since the draw starts at index 3. It is turned into a
    // double to compare with the recorded argument.
    EXPECT_EQ(draws[0].Args[3], static_cast<double>(reinterpret_cast<uintptr_t>(indices.GetIndexPtr(3))));
    const auto pointers = recorder.Named("glVertexAttribPointer");
    ASSERT_FALSE(pointers.empty());
    // The first pointer set is that of the position, which must be the start of the vertex memory.
    EXPECT_EQ(pointers[0].Args[5], static_cast<double>(reinterpret_cast<uintptr_t>(vertices.GetRawVertexPtr())));
}

// Takes the ways a draw can overrun one after the other with the same buffers: too few vertices,
// too few indices, an index past the vertices, and no index buffer at all.
TEST_F(DrawPathTest, Draws_ThatWouldReadPastABufferAreReportedAndSkipped)
{
    CVertexBuffer vertices{CVertexFormat(VFF_Position)};
    Fill(vertices, 4, QuadStrip);
    CIndexBuffer indices;
    // The last index is 9 although there are 4 vertices. It matters only to the draw that covers
    // the second triangle.
    FillIndices(indices, {0, 1, 2, 2, 1, 9});
    CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(&indices);
    CGLCallRecorder recorder;
    // One triangle from vertex 2 needs vertices 2, 3 and 4, and the buffer ends at 3.
    std::string output = CaptureStdoutOf([] { CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 2, 1); });
    EXPECT_NE(output.find("VertexBuffer too small for draw request."), std::string::npos) << output;
    // Two triangles from index 3 need 3 + 6 = 9 indices, and there are 6.
    output = CaptureStdoutOf([] { CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 3, 2); });
    EXPECT_NE(output.find("IndexBuffer too small for draw request."), std::string::npos) << output;
    // An index naming a vertex past the buffer.
    output = CaptureStdoutOf([] { CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, 2); });
    EXPECT_NE(output.find("VertexBuffer too small for draw request."), std::string::npos) << output;
    CClientRenderer::SetIndexBuffer(nullptr);
    output = CaptureStdoutOf([] { CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, 1); });
    EXPECT_NE(output.find("IndexBuffer not set for indexed draw request."), std::string::npos) << output;
    // A refused draw neither reaches GL nor appears in the statistics.
    EXPECT_EQ(recorder.Count("glDrawArrays") + recorder.Count("glDrawElements"), 0u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 0u);
}

// Counts whose element count wraps round in 32 bits to one the buffers hold (0x55555556 triangles made 2 elements).
TEST_F(DrawPathTest, Draws_WhoseElementCountDoesNotFitAreReportedAndSkippedUncounted)
{
    struct Case
    {
        EPrimitiveType Type;
        unsigned int Count;
    };
    // In 32 bits 0x55555556 x 3 and 0x80000001 x 2 both wrap to 2, 0xFFFFFFFF + 2 wraps to 1 and
    // 0xFFFFFFFE + 2 wraps to 0. Each of these would pass a plain size check, so the count has to
    // be rejected before the sizes are compared.
    const Case cases[] = {{PRIMITIVE_TriangleList, 0x55555556u},
                          {PRIMITIVE_LineList, 0x80000001u},
                          {PRIMITIVE_TriangleStrip, 0xFFFFFFFFu},
                          {PRIMITIVE_TriangleFan, 0xFFFFFFFEu}};
    CVertexBuffer vertices{CVertexFormat(VFF_Position)};
    Fill(vertices, 4, QuadStrip);
    CIndexBuffer indices;
    FillIndices(indices, {0, 1, 2, 2, 1, 3});
    CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(&indices);
    CGLCallRecorder recorder;
    for (const Case& c : cases)
    {
        std::string output = CaptureStdoutOf([&c] { CClientRenderer::DrawPrimitive(c.Type, 0, c.Count); });
        EXPECT_NE(output.find("Primitive count too large for draw request."), std::string::npos) << c.Count;
        output = CaptureStdoutOf([&c] { CClientRenderer::DrawIndexedPrimitive(c.Type, 0, c.Count); });
        EXPECT_NE(output.find("Primitive count too large for draw request."), std::string::npos) << c.Count;
    }
    EXPECT_EQ(recorder.Count("glDrawArrays") + recorder.Count("glDrawElements"), 0u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 0u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 0u);
}

// The second buffer holds a single vertex on purpose: had it replaced the first one, the triangle
// drawn below would be reported as too large.
TEST_F(DrawPathTest, SetVertexBuffer_AnotherStreamIsReportedAndLeavesStreamZero)
{
    CVertexBuffer first{CVertexFormat(VFF_Position)};
    CVertexBuffer second{CVertexFormat(VFF_Position)};
    Fill(first, 3);
    Fill(second, 1);
    CClientRenderer::SetVertexBuffer(&first, 0, 0, -1);
    const std::string output = CaptureStdoutOf([&] { CClientRenderer::SetVertexBuffer(&second, 1, 0, -1); });
    EXPECT_EQ(CountReports(output), 1u) << output;
    // Stream 0 still holds the three vertices: a triangle draws without a report.
    CGLCallRecorder recorder;
    const std::string drawOutput =
        CaptureStdoutOf([] { CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, 1); });
    EXPECT_EQ(CountReports(drawOutput), 0u) << drawOutput;
    EXPECT_EQ(recorder.Count("glDrawArrays"), 1u);
}

// Goes through the three sources in turn on one context: colours in the vertices, none at all,
// then a separate colour buffer. The middle step also shows that the array turned on by the first
// draw is turned off again.
TEST_F(DrawPathTest, SetRenderData_ColourComesFromTheFormatOrTheColourBufferElseAttributeOneIsOff)
{
    GLint enabled = -1;
    CVertexBuffer coloured{CVertexFormat(PositionColour)};
    Fill(coloured, 3);
    CClientRenderer::SetVertexBuffer(&coloured, 0, 0, -1);
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, 1);
    GHostGL.GetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);

    CVertexBuffer plain{CVertexFormat(VFF_Position)};
    Fill(plain, 3);
    CClientRenderer::SetVertexBuffer(&plain, 0, 0, -1);
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, 1);
    GHostGL.GetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);

    // The colour buffer goes with the plain vertices that are still bound. Being of stream type,
    // it is read from its own memory, so the expected pointer is an address plus the colour offset
    // of its own format.
    CVertexBuffer colours{CVertexFormat(VFF_Position | (VFT_Float << VFF_ColorTypeShift)), VBOTYPE_Stream};
    Fill(colours, 3);
    CClientRenderer::SetColorBuffer(&colours);
    CGLCallRecorder recorder;
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleList, 0, 1);
    GHostGL.GetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    bool colourFromBuffer = false;
    // Checks type and address together for attribute 1: float colours rule out the byte colours of
    // the first buffer.
    for (const auto& call : recorder.Named("glVertexAttribPointer"))
        if (call.Args[0] == 1)
            colourFromBuffer = call.Args[2] == GL_FLOAT &&
                               call.Args[5] == static_cast<double>(reinterpret_cast<uintptr_t>(
                                                   colours.GetRawVertexPtr() + colours.GetFormat().GetColorOffset()));
    EXPECT_TRUE(colourFromBuffer);
}

// The attribute arrays a draw turns on belong to the context current then: a draw after another context was current
// (made anew and announced, or only switched to) sets them for its own context, never trusting what the last one got,
// and still draws with the buffers set before.
TEST_F(DrawPathTest, Draws_SetTheAttributeArraysOfTheContextCurrentNowAfterAnotherWasCurrent)
{
    // Asks the context current at the time of the call, so the same function serves both windows.
    const auto colourArrayEnabled = [] {
        GLint enabled = -1;
        GHostGL.GetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled;
    };
    // All buffers of this test are streams, which are drawn from client memory, so no draw leans
    // on a buffer object made in another context.
    CIndexBuffer indices(VBOTYPE_Stream);
    FillIndices(indices, {0, 1, 2});
    const auto draw = [&indices](CVertexBuffer& buffer) {
        CClientRenderer::SetVertexBuffer(&buffer, 0, 0, -1);
        CClientRenderer::SetIndexBuffer(&indices);
        CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, 1);
    };
    CVertexBuffer coloured{CVertexFormat(PositionColour), VBOTYPE_Stream};
    CVertexBuffer plain{CVertexFormat(VFF_Position), VBOTYPE_Stream};
    Fill(coloured, 3);
    Fill(plain, 3);
    // Runs the same steps with and without telling the renderer about the new context; it has to
    // cope with both.
    for (const bool announced : {false, true})
    {
        SCOPED_TRACE(announced ? "announced" : "switched to");
        draw(coloured);
        EXPECT_EQ(colourArrayEnabled(), 1);
        {
            // The new window's context is the current one from here on, until the first window is
            // made current again below. The window is destroyed at the end of this block.
            std::unique_ptr<CHostWindow> other = CHostWindow::Create(16, 16, "other");
            ASSERT_NE(other, nullptr);
            if (announced)
                CaptureStdoutOf([] { CClientRenderer::NotifyContextCreated(); });
            draw(coloured);
            // The same buffer was drawn just before in the first context, so a renderer that
            // skipped unchanged arrays would leave this one off here.
            EXPECT_EQ(colourArrayEnabled(), 1);
            draw(plain);
            EXPECT_EQ(colourArrayEnabled(), 0);
        }
        // Back to the first context, where the colour array is still on from the first draw, while
        // the last draw in the other context turned it off there.
        ASSERT_TRUE(GetWindow()->MakeCurrent());
        // Left on here, the array would make the driver read the colours of a buffer long gone.
        CClientRenderer::ResetRenderStats();
        draw(plain);
        EXPECT_EQ(colourArrayEnabled(), 0);
        // The draw must really have gone out: an array that is off would also be found if the draw
        // had been skipped.
        EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 1u);
    }
}

// [SECTION] Matrix flush

TEST_F(DrawPathTest, FlushMatrices_ViewportFollowsTheScreenRotation)
{
    // A view that is not square, so that swapped sides can be seen.
    View.SetViewportRect(0, 0, 1279, 719);
    struct Case
    {
        int Rotation;
        std::vector<double> Viewport;
    };
    // At 90 and 270 degrees width and height change places; the corner stays at (0, 0).
    const Case cases[] = {{0, {0, 0, 1280, 720}}, {90, {0, 0, 720, 1280}}, {270, {0, 0, 720, 1280}}};
    for (const Case& c : cases)
    {
        CClientRenderer::SetScreenRotation(c.Rotation);
        CClientRenderer::SetClientView(&View);
        CGLCallRecorder recorder;
        // Fetching the view matrix is enough to carry out the pending flush, so the viewport can
        // be checked without drawing anything.
        CClientRenderer::GetViewMatrix();
        const auto viewports = recorder.Named("glViewport");
        ASSERT_EQ(viewports.size(), 1u) << c.Rotation;
        EXPECT_EQ(viewports[0].Args, c.Viewport) << c.Rotation;
    }
}

TEST_F(DrawPathTest, FlushMatrices_ScissorBoxTurnsWithTheScreen)
{
    View.SetViewportRect(0, 0, 1279, 719);
    CClientRenderer::SetClientView(&View);
    CClientRenderer::SetScreenRotation(180);
    // Set after the rotation, in the coordinates of the unrotated view; the turning happens at the
    // flush.
    CClientRenderer::SetScissorBox(10, 20, 100, 50);
    CGLCallRecorder recorder;
    CClientRenderer::GetViewMatrix();
    const auto scissors = recorder.Named("glScissor");
    ASSERT_EQ(scissors.size(), 1u);
    EXPECT_EQ(scissors[0].Args, (std::vector<double>{1169, 649, 100, 50}));
    // The flush must also clear the dirty mark, or the box would be sent again with each flush.
    EXPECT_FALSE(CClientRenderer::IsScissorDirty());
}

TEST_F(DrawPathTest, FlushMatrices_ZUpViewMapsForwardOntoMinusZ)
{
    View.SetWorldBasis(Z_Up);
    // With an identity view matrix the result shows the change of basis by itself: X is forward in
    // the Z-up world, and GL looks along minus Z.
    View.SetViewMatrix(CMatrix4());
    CClientRenderer::SetClientView(&View);
    const C3DVector forward = CClientRenderer::GetViewMatrix().TransformPoint(C3DVector(1, 0, 0));
    EXPECT_NEAR(forward.X, 0.0f, 1e-6f);
    EXPECT_NEAR(forward.Y, 0.0f, 1e-6f);
    EXPECT_NEAR(forward.Z, -1.0f, 1e-6f);

    // Rotation only: the view's translation goes, its rotation stays.
    View.SetWorldBasis(Y_Up);
    // A quarter turn about Z with the translation (5, 6, 7) in the last row, so both parts can be
    // told apart in the result.
    View.SetViewMatrix(CMatrix4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1));
    CClientRenderer::SetTransformBasis(TRANSFORMBASIS_RotationOnly);
    // Kept as a copy, because the basis is set back on the next line, before the checks, so that a
    // failure cannot leave it changed.
    const CMatrix4 view = CClientRenderer::GetViewMatrix();
    CClientRenderer::SetTransformBasis(TRANSFORMBASIS_World);
    EXPECT_EQ(view.GetTranslation().X, 0.0f);
    EXPECT_EQ(view.GetTranslation().Z, 0.0f);
    EXPECT_EQ(view.M[0][1], 1.0f);
    EXPECT_EQ(view.M[1][0], -1.0f);
}

// [SECTION] Skinning

// Position, float normal, two influences with float weights.
const unsigned int SkinnedFormat =
    VFF_Position | VFF_Normal | (VFT_Float << VFF_VectorTypeShift) | (2u << VFF_InfluenceCountShift) |
    (VFT_Float << VFF_WeightTypeShift);

// Writes one vertex of a buffer in SkinnedFormat. The buffer must be locked and already hold the
// index. The normal is always (0, 1, 0), and the weights are stored as given, without being
// brought to a sum of 1, which the soft skinning test makes use of.
void SetVertex(CVertexBuffer& buffer, unsigned int index, const C3DVector& position, unsigned char boneA,
               float weightA, unsigned char boneB, float weightB)
{
    CVertexBuffer::Iterator vertex(buffer, index);
    vertex.Position() = position;
    // The type named here and for the weights must be the one in the format, as the iterator hands
    // out direct access to the bytes.
    float* normal = vertex.Normal<float>();
    normal[0] = 0;
    normal[1] = 1;
    normal[2] = 0;
    vertex.BoneIndex(0) = boneA;
    vertex.BoneWeight<float>(0) = weightA;
    vertex.BoneIndex(1) = boneB;
    vertex.BoneWeight<float>(1) = weightB;
}

// Copies the first three floats of the vertex, so it holds for formats that begin with a float
// position, as all those used here do.
C3DVector PositionOf(CVertexBuffer& buffer, unsigned int index)
{
    float position[3];
    std::memcpy(position, CVertexBuffer::ConstIterator(buffer, index).GetPtr(), sizeof(position));
    return C3DVector(position[0], position[1], position[2]);
}

// Without influences there is nothing to skin: the source itself comes back, compared by address,
// and the destination is not even given a size.
TEST_F(DrawPathTest, ProcessVertexBuffer_WithoutBoneDataReturnsTheSource)
{
    CVertexBuffer source{CVertexFormat(VFF_Position)};
    Fill(source, 3);
    CVertexBuffer destination(source.GetFormat(), VBOTYPE_Stream);
    EXPECT_EQ(&ProcessVertexBuffer(source, destination, false), &source);
    EXPECT_EQ(destination.GetSize(), 0u);
}

// Hard mode ignores the weights. Vertex 0 has its weight split evenly between bones 2 and 0 but
// moves by bone 2 in full, from (1, 2, 3) to (1, 2, 8). Vertex 1 names bone 0 first and stays,
// although bone 2 is its second.
TEST_F(DrawPathTest, ProcessVertexBuffer_HardModeMovesEachVertexByItsFirstBone)
{
    CVertexBuffer source{CVertexFormat(SkinnedFormat)};
    source.Lock();
    source.Reallocate(2);
    SetVertex(source, 0, C3DVector(1, 2, 3), 2, 0.5f, 0, 0.5f);
    SetVertex(source, 1, C3DVector(4, 5, 6), 0, 1.0f, 2, 0.0f);
    source.Unlock();
    CClientRenderer::SetBoneMatrix(CMatrix4::TranslationMatrix(C3DVector(0, 0, 5)), 2);
    CClientRenderer::SetSkinningMode(SKINNING_HardCPU);
    CVertexBuffer destination(source.GetFormat(), VBOTYPE_Stream);
    CVertexBuffer& skinned = ProcessVertexBuffer(source, destination, true);
    // The bone table is shared by all tests, so it is reset before the checks: a failing ASSERT
    // leaves the function at once.
    CClientRenderer::SetBoneMatrix(CMatrix4(), 2);
    ASSERT_EQ(&skinned, &destination);
    EXPECT_EQ(skinned.GetType(), VBOTYPE_Stream);
    EXPECT_EQ(PositionOf(skinned, 0), C3DVector(1, 2, 8));
    EXPECT_EQ(PositionOf(skinned, 1), C3DVector(4, 5, 6));
    // The bone only translates, and a translation must not change a normal.
    EXPECT_EQ(CVertexBuffer::Iterator(skinned, 0).Normal<float>()[1], 1.0f);
}

TEST_F(DrawPathTest, ProcessVertexBuffer_SoftModeBlendsByTheWeightsAsGiven)
{
    CVertexBuffer source{CVertexFormat(SkinnedFormat)};
    source.Lock();
    source.Reallocate(3);
    // Bone 1 moves by 4 along x and takes the point to (5, 0, 0); bone 2 doubles it to (2, 0, 0).
    SetVertex(source, 0, C3DVector(1, 0, 0), 1, 0.25f, 2, 0.75f);
    // Weights of zero are not corrected: the blend is an empty sum and the vertex collapses to the
    // origin.
    SetVertex(source, 1, C3DVector(1, 1, 1), 1, 0.0f, 2, 0.0f);
    // Bone 200 lies past the table. The bone with weight zero next to it is valid, so the one
    // report expected below comes from the first.
    SetVertex(source, 2, C3DVector(1, 1, 1), 200, 1.0f, 1, 0.0f);
    source.Unlock();
    CClientRenderer::SetBoneMatrix(CMatrix4::TranslationMatrix(C3DVector(4, 0, 0)), 1);
    CClientRenderer::SetBoneMatrix(CMatrix4::ScaleMatrix(C3DVector(2, 2, 2)), 2);
    CClientRenderer::SetSkinningMode(SKINNING_SoftCPU);
    CVertexBuffer destination(source.GetFormat(), VBOTYPE_Stream);
    std::string output;
    output = CaptureStdoutOf([&] { ProcessVertexBuffer(source, destination, false); });
    CClientRenderer::SetBoneMatrix(CMatrix4(), 1);
    CClientRenderer::SetBoneMatrix(CMatrix4(), 2);
    // 0.25 x (5, 0, 0) + 0.75 x (2, 0, 0); the normal (0, 1, 0) blends to 0.25 + 0.75 x 2.
    EXPECT_EQ(PositionOf(destination, 0), C3DVector(2.75f, 0, 0));
    // The length of 1.75 shows that the blended normal is not brought back to unit length.
    EXPECT_FLOAT_EQ(CVertexBuffer::Iterator(destination, 0).Normal<float>()[1], 1.75f);
    EXPECT_EQ(PositionOf(destination, 1), C3DVector(0, 0, 0));
    // A bone past the table: reported, the vertex stays as it was.
    EXPECT_EQ(CountReports(output), 1u) << output;
    EXPECT_EQ(PositionOf(destination, 2), C3DVector(1, 1, 1));
}

// Weights stored as bytes cannot be blended. The vertices still have to be copied to the
// destination, so vertex 1 keeps its place, (1, -1, 0), from the quad.
TEST_F(DrawPathTest, ProcessVertexBuffer_NonFloatWeightsAreReportedAndLeftAsCopied)
{
    CVertexBuffer source{CVertexFormat(VFF_Position | (1u << VFF_InfluenceCountShift) |
                                       (VFT_UByte << VFF_WeightTypeShift))};
    Fill(source, 2, QuadStrip);
    CVertexBuffer destination(source.GetFormat(), VBOTYPE_Stream);
    const std::string output = CaptureStdoutOf([&] { ProcessVertexBuffer(source, destination, false); });
    EXPECT_GE(CountReports(output), 1u);
    EXPECT_EQ(PositionOf(destination, 1), C3DVector(1, -1, 0));
}

// The source is static like the indices, so by themselves they would match. Skinning writes its
// result to a stream buffer, and it is that one which no longer fits the static indices.
TEST_F(DrawPathTest, DrawIndexedPrimitive_SkinnedWithStaticIndicesReportsTheKindMismatch)
{
    CVertexBuffer source{CVertexFormat(SkinnedFormat)};
    source.Lock();
    source.Reallocate(3);
    // Full weight on bone 0 and none on the second influence; x and y come from the first three
    // corners of the quad.
    for (unsigned int v = 0; v < 3; ++v)
        SetVertex(source, v, C3DVector(QuadStrip[3 * v], QuadStrip[3 * v + 1], 0), 0, 1.0f, 0, 0.0f);
    source.Unlock();
    CIndexBuffer indices;
    FillIndices(indices, {0, 1, 2});
    CClientRenderer::SetVertexBuffer(&source, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(&indices);
    CGLCallRecorder recorder;
    const std::string output =
        CaptureStdoutOf([] { CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, 1); });
    EXPECT_NE(output.find("For stream rendering, both vertex and index buffers must be of 'Stream' type"),
              std::string::npos);
    ASSERT_EQ(recorder.Count("glDrawElements"), 1u);
    EXPECT_EQ(recorder.Named("glDrawElements")[0].Args[3],
              static_cast<double>(reinterpret_cast<uintptr_t>(indices.GetIndexPtr(0))));
}

// [SECTION] Depth sorting

std::vector<float> VisitedKeys;

// Sorting is a mode that does not nest: a second Begin is reported and one Finish ends it all the
// same. A Finish without a Begin is reported too and leaves the mode off.
TEST_F(DrawPathTest, DepthSorting_BeginTwiceReportsOnceAndFinishSwitchesItOff)
{
    std::string output = CaptureStdoutOf([] {
        CClientRenderer::BeginTriangleDepthSorting();
        CClientRenderer::BeginTriangleDepthSorting();
        CClientRenderer::FinishTriangleDepthSorting();
    });
    EXPECT_EQ(CountReports(output), 1u) << output;
    EXPECT_FALSE(CClientRenderer::IsTriangleDepthSorting());
    output = CaptureStdoutOf([] { CClientRenderer::FinishTriangleDepthSorting(); });
    EXPECT_EQ(CountReports(output), 1u) << output;
    EXPECT_FALSE(CClientRenderer::IsTriangleDepthSorting());
}

// While sorting is on a draw is held back from GL, yet its matrices are flushed, as the single
// viewport call shows.
TEST_F(DrawPathTest, DepthSorting_ADrawFlushesMatricesButDrawsAndCountsNothing)
{
    CVertexBuffer quad{CVertexFormat(VFF_Position)};
    Fill(quad, 4, QuadStrip);
    CClientRenderer::SetVertexBuffer(&quad, 0, 0, -1);
    CClientRenderer::BeginTriangleDepthSorting();
    CGLCallRecorder recorder;
    CClientRenderer::DrawPrimitive(PRIMITIVE_TriangleStrip, 0, 2);
    CClientRenderer::FinishTriangleDepthSorting();
    EXPECT_EQ(recorder.Count("glViewport"), 1u);
    EXPECT_EQ(recorder.Count("glDrawArrays"), 0u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 0u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 0u);
}

TEST_F(DrawPathTest, DepthSorting_FinishVisitsTrianglesFarToNearKeepingTies)
{
    // The keys are squared distances from the view's position, so placing it at the origin makes
    // them easy to work out by hand.
    View.SetPosition(C3DVector(0, 0, 0));
    // Centroids at squared distances 4, 9, 1 and 4 again.
    const float at2[] = {2, 0, 0, 2, 1, 0, 2, -1, 0};
    // The x values 0, 1 and -1 cancel out, which leaves the centroid (0, 3, 0) and the key 9. The
    // other triangles are built the same way around their own centre.
    const float at3[] = {0, 3, 0, 1, 3, 0, -1, 3, 0};
    const float at1[] = {0, 0, 1, 1, 0, 1, -1, 0, 1};
    const float at2Again[] = {0, 0, -2, 1, 0, -2, -1, 0, -2};
    VisitedKeys.clear();
    // The lambda captures nothing and so writes to a variable at namespace scope, which has to be
    // emptied before each round.
    CClientRenderer::SetDepthSortVisitor([](float key) { VisitedKeys.push_back(key); });
    CClientRenderer::BeginTriangleDepthSorting();
    // Added in the order 4, 9, 1, 4, which is sorted neither way, so the result cannot be right
    // without sorting.
    for (const float* triangle : {at2, at3, at1, at2Again})
        CClientRenderer::AddDepthSortedTriangle(triangle, nullptr);
    CClientRenderer::FinishTriangleDepthSorting();
    // Removed before the checks, so that later sorting in other tests does not go on adding keys.
    CClientRenderer::SetDepthSortVisitor(nullptr);
    EXPECT_EQ(VisitedKeys, (std::vector<float>{9, 4, 4, 1}));
    EXPECT_FALSE(CClientRenderer::IsWorldMatrixDirty());

    // The lists are emptied: a second round visits nothing.
    VisitedKeys.clear();
    CClientRenderer::BeginTriangleDepthSorting();
    CClientRenderer::FinishTriangleDepthSorting();
    EXPECT_TRUE(VisitedKeys.empty());
}

// [SECTION] Clearing

TEST_F(DrawPathTest, ClearCurrentView_ScissorsTheClearToTheViewAndPutsTheScissorBack)
{
    // Scissoring starts switched off, so the clear has to turn it on for itself and off again.
    // That makes both halves of the restoring visible in the recorded calls.
    View.SetViewportRect(0, 0, 1279, 719);
    CClientRenderer::SetClientView(&View);
    CClientRenderer::EnableScissor(false);
    struct Case
    {
        int Rotation;
        std::vector<double> Box;
    };
    const Case cases[] = {{0, {0, 0, 1280, 720}}, {90, {0, 0, 720, 1280}}};
    for (const Case& c : cases)
    {
        CClientRenderer::SetScreenRotation(c.Rotation);
        CGLCallRecorder recorder;
        CClientRenderer::ClearCurrentView(CColor(0, 0, 0, 1), 1.0f, 0, CLEAR_Color);
        const auto scissors = recorder.Named("glScissor");
        // The first glScissor limits the clear to the view, the second puts the earlier box back.
        ASSERT_EQ(scissors.size(), 2u);
        EXPECT_EQ(scissors[0].Args, c.Box) << c.Rotation;
        EXPECT_EQ(recorder.Count("glClear"), 1u);
        // Scissoring was off: off again afterwards.
        ASSERT_FALSE(recorder.Named("glDisable").empty());
        // The last glDisable is the one looked at, since others may come before it in the same
        // clear.
        EXPECT_EQ(recorder.Named("glDisable").back().Args[0], GL_SCISSOR_TEST);
    }
}

TEST_F(DrawPathTest, ClearCurrentView_FlagsChooseWhatIsCleared)
{
    // Scissoring is on beforehand this time, so the clear has nothing to switch off afterwards and
    // no glDisable is expected.
    CClientRenderer::EnableScissor(true);
    // Depth writes are turned off and flushed to GL before the clear. GL would ignore a depth
    // clear in that state, so ClearCurrentView has to turn them on itself.
    CClientRenderStateManager::SetRenderState(RS_ZWrite, RSZWRITE_Off);
    CClientRenderStateManager::FlushRenderStates(false);
    {
        CGLCallRecorder recorder;
        // With no flags the scissor is still set and put back, but glClear is not called at all.
        CClientRenderer::ClearCurrentView(CColor(1, 0, 0, 1), 1.0f, 0, 0);
        EXPECT_EQ(recorder.Count("glClear"), 0u);
        EXPECT_EQ(recorder.Count("glScissor"), 2u);
        EXPECT_EQ(recorder.Count("glDisable"), 0u);
    }
    CGLCallRecorder recorder;
    CClientRenderer::ClearCurrentView(CColor(1, 0, 0, 1), 0.5f, 3, CLEAR_Depth | CLEAR_Stencil);
    // Depth writes are left on after a depth clear and are not returned to off, so code that needs
    // them off has to set the state again.
    EXPECT_EQ(CClientRenderStateManager::GetRenderState(RS_ZWrite), static_cast<unsigned int>(RSZWRITE_On));
    ASSERT_EQ(recorder.Named("glDepthMask").size(), 1u);
    EXPECT_EQ(recorder.Named("glDepthMask")[0].Args[0], GL_TRUE);
    EXPECT_EQ(recorder.Named("glClearDepthf")[0].Args[0], 0.5);
    EXPECT_EQ(recorder.Named("glClearStencil")[0].Args[0], 3);
    // The red passed in must not reach GL, because the colour flag is missing.
    EXPECT_EQ(recorder.Count("glClearColor"), 0u);
    ASSERT_EQ(recorder.Named("glClear").size(), 1u);
    EXPECT_EQ(recorder.Named("glClear")[0].Args[0], GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
} // namespace
