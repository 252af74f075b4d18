// Materials: passes and stages grown by the setters, the values of missing ones, the UV transform, flip-book stages,
// the texture-to-material converter and the default material, and "mat" files read and written.

#include "GraphicsTestSupport.h"

#include "framework/UI/UIMaterial.h"
#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The num_textures value matters beyond loading: the write-and-read-back test expects a second
// stage in the file because this technique asks for two.
const char* const UnlitShader = "<object class=\"CResourceObject_Shader\">"
                                "<object class=\"CPixelShaderTechnique_Programmable\" name=\"Default\" "
                                "Platform=\"opengl\" num_textures=\"2\"/></object>";

// Read parses passes straight from a string, so tests of the reader need no material file. Folder,
// inherited from the base, is for tests that need shaders or materials on disk.
class MaterialTest : public ResourceFileTest
{
protected:
    // Wraps the pass elements in the material's Array and reads them into a fresh material. The
    // text in outside lands before the Array, at the top level. The name m.mat is only a label,
    // since ReadFromXML is called directly. A given log is overwritten, not appended to, so it
    // holds the output of the latest read alone.
    CSmartPointer<CResourceObject_Material> Read(const std::string& passes, std::string* log = nullptr,
                                                 const std::string& outside = "")
    {
        CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("m.mat"));
        const auto root = ParseXml("<object class=\"CResourceObject_Material\">" + outside +
                                   "<Array class=\"RenderPass\">" + passes + "</Array></object>");
        // The read runs inside the capture, so its messages stay out of the test output even when
        // the caller asks for no log.
        const std::string out = CaptureStdoutOf([&] { material->ReadFromXML(*root); });
        if (log)
            *log = out;
        return material;
    }

    // The attributes go into the opening tag. Pass("", "Index=\"3\"") gives an empty RenderPass
    // element that carries Index="3".
    static std::string Pass(const std::string& content, const std::string& attributes = "")
    {
        return "<object class=\"RenderPass\" " + attributes + ">" + content + "</object>";
    }
};

// The four checks are non-fatal, so one call can report several wrong components. Comparison is by
// EXPECT_FLOAT_EQ, which allows a few units of rounding in the last place.
void ExpectColor(const CColor& color, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(color.r, r);
    EXPECT_FLOAT_EQ(color.g, g);
    EXPECT_FLOAT_EQ(color.b, b);
    EXPECT_FLOAT_EQ(color.a, a);
}
} // namespace

TEST(Material, ANewMaterialAnswersTheValuesOfAMissingPass)
{
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("new"));
    EXPECT_EQ(material->GetNumTextures(0), 0u);
    ExpectColor(material->GetDiffuseColor(0), 1, 1, 1, 1);
    // A missing pass answers white here, while a pass made by a growing setter starts at 0.5 grey.
    // The two sets of values are separate and must not be merged; the exponent (1 against 50) and
    // the constant colour (white against black) differ in the same way.
    ExpectColor(material->GetSpecularColor(0), 1, 1, 1, 1);
    ExpectColor(material->GetAmbientScale(0), 0.2f, 0.2f, 0.2f, 1);
    ExpectColor(material->GetConstantColor(0, 0), 1, 1, 1, 1);
    EXPECT_EQ(material->GetSpecularExponent(0), 1.0f);
    EXPECT_EQ(material->GetUVMatrix(0, 0).M[1][1], 1.0f);
    EXPECT_FALSE(material->IsTranslucent());
    // With no stages and no changes counted there is nothing to add up, so the GUID is 0.
    EXPECT_EQ(material->GetGUID(), 0);
    EXPECT_EQ(material->GetTexture(0, 0), nullptr);
    EXPECT_EQ(material->GetShaderResource(0), nullptr);
    EXPECT_TRUE(material->IsDuplicatedByCopying());
}

TEST(Material, GrowingSettersMakePassesAndStagesWithTheNewValues)
{
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("grown"));
    // The index arguments are stage first, then pass. Stage 2 of pass 1 does not exist yet, so
    // passes 0 and 1 are made, and stages 0 to 2 in pass 1 only; pass 0 stays without stages.
    material->SetConstantColor(CColor(0.1f, 0.2f, 0.3f, 0.4f), 2, 1);
    ASSERT_EQ(material->GetNumRenderPasses(), 2u);
    // One setter call counts as one change, however many passes and stages it had to make.
    EXPECT_EQ(material->GetChangeCount(), 1);
    EXPECT_EQ(material->GetNumTextures(0), 0u);
    EXPECT_EQ(material->GetNumTextures(1), 3u);
    ExpectColor(material->GetSpecularColor(0), 0.5f, 0.5f, 0.5f, 1);
    EXPECT_EQ(material->GetSpecularExponent(1), 50.0f);
    // Stage 0 was made only to fill the gap below stage 2, so it shows the new-stage colour,
    // opaque black, and not the white answered for a missing stage.
    ExpectColor(material->GetConstantColor(0, 1), 0, 0, 0, 1);
    ExpectColor(material->GetConstantColor(2, 1), 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(material->GetFilterModeMip(1, 1), FILTER_Nearest);

    // Setting the same colour twice still counts twice: 1 from the growing call plus 2 gives 3.
    // The setter does not compare old and new values.
    material->SetDiffuseColor(CColor(1, 1, 1, 1), 0);
    material->SetDiffuseColor(CColor(1, 1, 1, 1), 0);
    EXPECT_EQ(material->GetChangeCount(), 3);

    // Pass state past the last pass: setters do nothing, getters answer the new-pass values.
    material->EnableDepthWrite(false, 5);
    material->SetZBias(4, 5);
    material->SetStencilOp(ERenderStateStencilOp_Invert, 5);
    EXPECT_EQ(material->GetNumRenderPasses(), 2u);
    EXPECT_TRUE(material->IsDepthWriteEnabled(5));
    EXPECT_EQ(material->GetStencilTestFunction(5), RSZTEST_Always);
    EXPECT_EQ(material->GetAlphaBlendSrcFactor(5), RSBLEND_SrcAlpha);
    // The three ignored calls are not counted either, so the count is still 3.
    EXPECT_EQ(material->GetChangeCount(), 3);

    // Blending in pass 0 alone does not make this two-pass material translucent; the answer turns
    // true once pass 1 blends as well. Sorted translucency is a separate answer and stays false.
    material->EnableAlphaBlend(true, 0);
    EXPECT_FALSE(material->IsTranslucent());
    material->EnableAlphaBlend(true, 1);
    EXPECT_TRUE(material->IsTranslucent());
    EXPECT_FALSE(material->IsSortedTranslucent());

    // A copy takes over the passes and stages but starts its own change count at 0.
    CSmartPointer<CResourceObject_Material> copy = new CResourceObject_Material(*material);
    EXPECT_EQ(copy->GetChangeCount(), 0);
    EXPECT_EQ(copy->GetNumTextures(1), 3u);
    *material = *material;
    // Self-assignment must keep the object usable and still goes through the reset, so a count
    // that had reached 3 above is back at 0.
    EXPECT_EQ(material->GetChangeCount(), 0);
}

TEST(Material, UVSettersKeepScaleRotationTranslationAndMatrixInStep)
{
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("uv"));
    const float a = 0.5f;
    // The first UV setter also makes pass 0 and stage 0, so the later calls find the stage in
    // place.
    material->SetUVScale(C3DVector(2, 3, 1), 0, 0);
    CEulerRotation yaw;
    yaw.Yaw = a;
    material->SetUVRotation(yaw, 0, 0);
    // This is a reference into the stage, not a copy: the checks further down read the results of
    // later setters through it. It relies on those setters addressing this existing stage, so that
    // nothing has to grow.
    const CMatrix4& m = material->GetUVMatrix(0, 0);
    // Scale multiplies the columns of the rotation. With a = 0.5, column 0 is 2 * (cos, -sin) =
    // (1.755, -0.959) and column 1 is 3 * (sin, cos) = (1.438, 2.633). Scaling rows instead would
    // swap the factors of the two sine terms.
    EXPECT_NEAR(m.M[0][0], 2 * std::cos(a), 1e-6);
    EXPECT_NEAR(m.M[0][1], 3 * std::sin(a), 1e-6);
    EXPECT_NEAR(m.M[0][2], 0, 1e-6);
    EXPECT_NEAR(m.M[1][0], -2 * std::sin(a), 1e-6);
    EXPECT_NEAR(m.M[1][1], 3 * std::cos(a), 1e-6);

    // Scaling again keeps the angle.
    material->SetUVScale(C3DVector(4, 1, 1), 0, 0);
    // Dividing each column by its new scale, 1 and 4, leaves sin and cos of the angle, so atan2
    // gives back 0.5. Had the old scales 2 and 3 remained in the matrix, the angle would come out
    // wrong.
    EXPECT_NEAR(std::atan2(m.M[0][1] / 1.0f, m.M[0][0] / 4.0f), a, 1e-5);
    material->SetUVTranslation(C3DVector(0.25f, 0.5f, 0), 0, 0);
    // Translation sits in row 3, so its Y part is M[3][1].
    EXPECT_EQ(m.M[3][1], 0.5f);

    // The matrix back to its parts.
    CSmartPointer<CResourceObject_Material> derived = new CResourceObject_Material(CString("derived"));
    // The matrix setter has to work in the other direction and split the matrix. The length of
    // column 0, 4 * (cos, -sin), gives scale X = 4, and the angle left after removing the scale is
    // the yaw.
    derived->SetUVMatrix(m, 0, 0);
    C3DVector scale, translation;
    CEulerRotation rotation;
    derived->GetUVScale(scale, 0, 0);
    derived->GetUVTranslation(translation, 0, 0);
    derived->GetUVRotation(rotation, 0, 0);
    EXPECT_NEAR(scale.X, 4, 1e-5);
    EXPECT_NEAR(scale.Y, 1, 1e-5);
    EXPECT_NEAR(translation.X, 0.25f, 1e-6);
    EXPECT_NEAR(rotation.Yaw, a, 1e-5);

    // A column squeezed to nothing takes its direction from the stored rotation when it is scaled again.
    material->SetUVScale(C3DVector(0, 1, 1), 0, 0);
    material->SetUVScale(C3DVector(2, 1, 1), 0, 0);
    // After a scale of 0 the column holds (0, 0) and no longer knows its angle. The expected 2 *
    // cos(0.5) = 1.755 and -2 * sin(0.5) = -0.959 can come only from a rotation kept beside the
    // matrix.
    EXPECT_NEAR(m.M[0][0], 2 * std::cos(a), 1e-5);
    EXPECT_NEAR(m.M[1][0], -2 * std::sin(a), 1e-5);

    // Pitch at the pole: roll 0, pitch -90 degrees.
    CMatrix4 pole;
    pole.M[0][0] = 0;
    pole.M[0][2] = 1;
    pole.M[2][0] = -1;
    pole.M[2][2] = 0;
    derived->SetUVMatrix(pole, 0, 0);
    derived->GetUVRotation(rotation, 0, 0);
    // At this pitch yaw and roll turn about the same axis, so the matrix cannot tell them apart.
    // The split settles this by fixing roll at exactly 0, hence the exact comparison; pitch is
    // -pi/2 in radians.
    EXPECT_EQ(rotation.Roll, 0.0f);
    EXPECT_NEAR(rotation.Pitch, -1.5707964f, 1e-6);
}

TEST(Material, EachFlipbookStageGetsAnInstanceOfItsOwn)
{
    CSmartPointer<CResourceObject_FlipbookTexture> flipbook = new CResourceObject_FlipbookTexture(CString("fb"));
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("flipping"));
    // The material does not store the flip-book itself but puts an instance in the stage, which is
    // why GetTexture answers a different pointer from the one passed in.
    material->SetTexture(flipbook.Get(), 0, 0);
    CResourceObject_Texture* first = material->GetTexture(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, flipbook.Get());
    // Holds the first instance alive while SetTexture replaces it. If it were freed, the second
    // instance could be allocated at the same address and the comparison of the two pointers would
    // mean nothing.
    CSmartPointer<CResourceObject_Texture> keep = first;
    material->SetTexture(flipbook.Get(), 0, 0);
    CResourceObject_Texture* second = material->GetTexture(0, 0);
    EXPECT_NE(second, first);
    // Classes are compared by the address of their class object. This establishes the type that
    // the static_cast on the next line relies on.
    EXPECT_EQ(&second->GetClass(), &Class_CResourceObject_FlipbookTextureInstance);
    EXPECT_EQ(static_cast<CResourceObject_FlipbookTextureInstance*>(second)->GetFlipbook(), flipbook.Get());
    EXPECT_EQ(material->GetChangeCount(), 2);

    std::vector<CString> lines;
    material->GetDebugText(lines);
    // The texture of the last stage is the last line of the debug text, and it carries the name of
    // the instance in the stage.
    EXPECT_EQ(std::string(lines.back().c_str()), std::string("    Texture[0]: ") + second->GetResourceName().c_str());
}

TEST_F(MaterialTest, ATextureConvertsToOneBlendedPassWithTheUnlitShader)
{
    // The shader files must exist before the converting constructor runs, because it loads its
    // shader by name. With the lit one present too, the name check below shows that the unlit
    // shader is chosen, not merely the only one to be found.
    Folder.WriteFile("resources/shaders/default_unlit_fogoff.shd", UnlitShader);
    Folder.WriteFile("resources/shaders/default_lit_fogoff.shd", UnlitShader);
    CSmartPointer<CResourceObject_Texture> texture = new CResourceObject_Texture(CString("textures/wood.png"));
    CResourceObject_Material* material = nullptr;
    CaptureStdoutOf([&] { material = new CResourceObject_Material(*texture); });
    // The raw pointer is needed to carry the object out of the lambda; from here the smart pointer
    // keeps it.
    CSmartPointer<CResourceObject_Material> held = material;
    EXPECT_EQ(std::string(material->GetResourceName().c_str()), "textures/wood.png");
    ASSERT_EQ(material->GetNumRenderPasses(), 1u);
    // A plain texture is used as it is, unlike a flip-book, which gets an instance.
    EXPECT_EQ(material->GetTexture(0, 0), texture.Get());
    EXPECT_TRUE(material->IsTranslucent());
    ASSERT_NE(material->GetShaderResource(0), nullptr);
    EXPECT_EQ(std::string(material->GetShaderResource(0)->GetResourceName().c_str()),
              "shaders/default_unlit_fogoff.shd");
    // Conversion leaves two changes counted, so a converted material does not start at 0 as a
    // copied one does.
    EXPECT_EQ(material->GetChangeCount(), 2);
    EXPECT_FALSE(material->IsDuplicatedByCopying());

    CResourceObject_Material* defaults = CSceneGraph::GetDefaultMaterial();
    ASSERT_NE(defaults, nullptr);
    // Repeated calls must answer the same object, which is also the one registered under its name
    // with the resource manager, as the last check shows.
    EXPECT_EQ(CSceneGraph::GetDefaultMaterial(), defaults);
    EXPECT_EQ(std::string(defaults->GetResourceName().c_str()), "RendererDefaultMaterial");
    EXPECT_EQ(defaults->GetNumRenderPasses(), 1u);
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource("RendererDefaultMaterial",
                                                                     Class_CResourceObject_Material),
              defaults);
}

TEST_F(MaterialTest, PassElementsApplyTheirReaderDefaults)
{
    // An element that is present but leaves out attributes is not the same as an absent element:
    // the reader fills in its own defaults, which often differ from the new-pass values. Pass 0
    // leaves out most elements and pass 1 gives them empty, so the two can be compared.
    const auto material = Read(Pass("<DepthWrite bias=\"3\"/>") +
                               Pass("<AlphaTest/><Specular/><Stencil/><DepthTestFunction/><DepthWrite/>"
                                    "<DiffuseColor r=\"0.5\"/><AlphaBlend Enabled=\"1\" SrcFactor=\"one\"/>"));
    ASSERT_EQ(material->GetNumRenderPasses(), 2u);
    // A DepthWrite element without an enabling attribute turns depth writing off, although a new
    // pass has it on. The bias is read all the same.
    EXPECT_FALSE(material->IsDepthWriteEnabled(0));
    EXPECT_EQ(material->GetZBias(0), 3);
    // Pass 0 has no Stencil element and keeps the new-pass value, true. The empty Stencil element
    // of pass 1 sets it to false and changes the function from Always to Never.
    EXPECT_TRUE(material->IsStencilWriteEnabled(0));
    EXPECT_EQ(material->GetAlphaTestThreshhold(1), 0.5f);
    // The empty Specular element gives 1, not the 50 of a new pass.
    EXPECT_EQ(material->GetSpecularExponent(1), 1.0f);
    EXPECT_FALSE(material->IsStencilWriteEnabled(1));
    EXPECT_EQ(material->GetStencilTestFunction(1), RSZTEST_Never);
    EXPECT_EQ(material->GetStencilOp(1), ERenderStateStencilOp_Invert);
    EXPECT_EQ(material->GetDepthTestFunction(1), RSZTEST_Never);
    // Colour components left out read as 0, but alpha reads as 1, so a partly given colour stays
    // opaque.
    ExpectColor(material->GetDiffuseColor(1), 0.5f, 0, 0, 1);
    EXPECT_TRUE(material->IsAlphaBlendEnabled(1));
    EXPECT_EQ(material->GetAlphaBlendSrcFactor(1), RSBLEND_One);
    // DestFactor was not given, so it takes this value; SrcFactor was given in lower case and
    // still matched.
    EXPECT_EQ(material->GetAlphaBlendDestFactor(1), RSBLEND_OneMinusSrcAlpha);
    EXPECT_TRUE(material->IsBackfaceCullingEnabled(1));
}

TEST_F(MaterialTest, PassIndicesGrowTheListDeleteAndRefuseWhatTheyCannotMean)
{
    std::string log;
    // Index 3 in an empty material makes passes 0 to 3. The element applies to the last, and the
    // three before it keep new-pass values such as the exponent 50.
    auto material = Read(Pass("<Specular exponent=\"7\"/>", "Index=\"3\""), &log);
    ASSERT_EQ(material->GetNumRenderPasses(), 4u);
    EXPECT_EQ(material->GetSpecularExponent(0), 50.0f);
    EXPECT_EQ(material->GetSpecularExponent(3), 7.0f);

    // Elements apply in order. The first two make passes 0 and 1; deleting 0 moves the pass with
    // exponent 2 down to index 0. Pass 9 does not exist, so deleting it only logs and must not
    // grow the list. The huge and the negative index are skipped before anything is allocated,
    // which leaves one pass.
    material = Read(Pass("") + Pass("<Specular exponent=\"2\"/>") + Pass("", "Index=\"0\" deleted=\"true\"") +
                        Pass("", "Index=\"9\" deleted=\"1\"") + Pass("", "Index=\"2000000000\"") +
                        Pass("", "Index=\"-1\""),
                    &log);
    ASSERT_EQ(material->GetNumRenderPasses(), 1u);
    EXPECT_EQ(material->GetSpecularExponent(0), 2.0f);
    EXPECT_NE(log.find("has no render pass 9 to delete"), std::string::npos) << log;
    EXPECT_NE(log.find("skips a render pass with index 2000000000"), std::string::npos) << log;
    EXPECT_NE(log.find("skips a render pass with index -1"), std::string::npos) << log;
}

TEST_F(MaterialTest, UnexpectedTopLevelDataIsLoggedForPlainMaterialsOnly)
{
    std::string log;
    // Only the log matters here, so the returned material is dropped. The newline in the searched
    // text makes sure the message ends right after the element's name.
    Read("", &log, "<Colour/>");
    EXPECT_NE(log.find("unexpected material data at top level: Colour\n"), std::string::npos) << log;

    CSmartPointer<CUIMaterial> ui = new CUIMaterial();
    // Read always makes a plain material, so the UI material is given its own root with the same
    // unknown element.
    const auto root = ParseXml("<object class=\"CUIMaterial\"><Colour/></object>");
    log = CaptureStdoutOf([&] { ui->ReadFromXML(*root); });
    EXPECT_EQ(log.find("unexpected material data"), std::string::npos) << log;
}

TEST_F(MaterialTest, StageSettingsReadTheirNamesWholeAndIgnoringCase)
{
    const auto material =
        Read(Pass("<TextureStage FilterMip=\"Disabled\" FilterMin=\"Disabled\" FilterMag=\"nearest\" "
                  "UVSource=\"texcoord3\" AddressModeU=\"clamp\" AddressModeV=\"Repeat\"/>"
                  "<TextureStage Index=\"1\"><Settings UVSource=\"TexCoord\" UVCoordinateFrame=\"viewspheremap\" "
                  "UVTransformType=\"Advanced\" UVScale=\"2,4\" UVRotation=\"90\"/>"
                  "<ConstantColor r=\"1\" g=\"0.5\"/></TextureStage>"
                  "<TextureStage Index=\"300\"/>"));
    ASSERT_EQ(material->GetNumTextures(0), 2u);
    EXPECT_EQ(material->GetFilterModeMip(0, 0), FILTER_Disabled);
    // Disabled is a valid mip filter but not a valid minification filter, so the same word gives
    // Linear here.
    EXPECT_EQ(material->GetFilterModeMin(0, 0), FILTER_Linear);
    EXPECT_EQ(material->GetFilterModeMag(0, 0), FILTER_Nearest);
    // texcoord3 must be matched as a whole name. A match on the prefix would give TexCoord, which
    // stage 1 uses on purpose.
    EXPECT_EQ(material->GetUVSource(0, 0), UVSOURCE_TexCoord3);
    EXPECT_EQ(material->GetAddressModeU(0, 0), ADDRESS_Clamp);
    // Repeat in the file is read as the Wrap mode.
    EXPECT_EQ(material->GetAddressModeV(0, 0), ADDRESS_Wrap);
    EXPECT_EQ(material->GetUVSource(1, 0), UVSOURCE_TexCoord);
    EXPECT_EQ(material->GetUVCoordinateFrame(1, 0), UVFRAME_ViewSphereMap);
    EXPECT_EQ(material->GetUVTransformType(1, 0), UVTRANSFORM_Advanced);
    ExpectColor(material->GetConstantColor(1, 0), 1, 0.5f, 0, 1);
    // The plane form, chosen by its attributes.
    C3DVector scale;
    material->GetUVScale(scale, 1, 0);
    // UVScale="2,4" fills X and Y only, and Z becomes 1.
    EXPECT_EQ(scale.Y, 4.0f);
    EXPECT_EQ(scale.Z, 1.0f);
    CEulerRotation rotation;
    material->GetUVRotation(rotation, 1, 0);
    // UVRotation is a single angle in degrees and becomes the yaw in radians: 90 degrees is
    // 1.5707964.
    EXPECT_NEAR(rotation.Yaw, 1.5707964f, 1e-6);
}

TEST_F(MaterialTest, WritingAndReadingBackKeepsTheValues)
{
    Folder.WriteFile("resources/shaders/two.shd", UnlitShader);
    // Pass 0 uses the 3D form of scale and rotation and pass 1 gives matrix rows directly, so both
    // ways of writing a transform make the round trip.
    const auto material = Read(Pass("<TextureStage UVSource=\"Normal\" UVScale3D=\"2,3,4\" UVRotation3D=\"0,0,30\"/>"
                                    "<AlphaTest Threshold=\"0.3\"/><ShaderObject Resource=\"resources/shaders/two.shd\"/>"
                                    "<Stencil write=\"1\" function=\"Less\" op=\"Replace\"/><DepthWrite bias=\"2\"/>") +
                               Pass("<TextureStage><Settings UVTransformType=\"Advanced\" XBasis=\"0,1,0,0\" "
                                    "YBasis=\"-1,0,0,0\"/></TextureStage>"));
    // The stage count checked after reading back depends on this shader, so the test stops here if
    // it did not load.
    ASSERT_NE(material->GetShaderResource(0), nullptr);
    const CFile file(CString((Folder.Path() + "/resources/copy.mat").c_str()));
    ASSERT_TRUE(material->WriteToFile(file));
    CResourceObject* loaded = nullptr;
    // The copy is read through the resource manager, as a real file would be. The dynamic_cast
    // then gives null for a resource of another class, and the assertion stops the test.
    CaptureStdoutOf([&] { loaded = CResourceObject::ResourceManager.LoadResource(file); });
    CSmartPointer<CResourceObject_Material> back = dynamic_cast<CResourceObject_Material*>(loaded);
    ASSERT_NE(back.Get(), nullptr);
    ASSERT_EQ(back->GetNumRenderPasses(), 2u);
    // The shader's technique asks for two stages, the pass has one: the second is written with missing-stage values.
    ASSERT_EQ(back->GetNumTextures(0), 2u);
    // White is the missing-stage value, whereas a stage newly made by the reader would be black.
    // The colour must therefore have been written out for the second stage.
    ExpectColor(back->GetConstantColor(1, 0), 1, 1, 1, 1);
    EXPECT_FLOAT_EQ(back->GetAlphaTestThreshhold(0), 0.3f);
    EXPECT_EQ(back->GetStencilOp(0), ERenderStateStencilOp_Replace);
    EXPECT_EQ(back->GetStencilTestFunction(0), RSZTEST_Less);
    EXPECT_TRUE(back->IsStencilWriteEnabled(0));
    EXPECT_EQ(back->GetZBias(0), 2);
    // Writing was already off after the first read, since the element gave only a bias; that state
    // must survive as well.
    EXPECT_FALSE(back->IsDepthWriteEnabled(0));
    // The same pointer shows that the path written to the file leads back to the shader already
    // loaded, not to a second copy.
    EXPECT_EQ(back->GetShaderResource(0), material->GetShaderResource(0));
    C3DVector scale;
    back->GetUVScale(scale, 0, 0);
    EXPECT_FLOAT_EQ(scale.Z, 4.0f);
    CEulerRotation rotation;
    back->GetUVRotation(rotation, 0, 0);
    // The third number of UVRotation3D is the roll, in degrees in the file and in radians in
    // memory: 30 / 57.295776 = 0.5236.
    EXPECT_NEAR(rotation.Roll, 30.0f / 57.295776f, 1e-4);
    EXPECT_EQ(back->GetUVTransformType(0, 1), UVTRANSFORM_Advanced);
    // XBasis is row 0 and YBasis is row 1, so "0,1,0,0" puts 1 in M[0][1] and "-1,0,0,0" puts -1
    // in M[1][0].
    EXPECT_NEAR(back->GetUVMatrix(0, 1).M[0][1], 1.0f, 1e-6);
    EXPECT_NEAR(back->GetUVMatrix(0, 1).M[1][0], -1.0f, 1e-6);
}

TEST_F(MaterialTest, AMaterialFileNamingItselfAsATextureLoadsOnce)
{
    // The stage asks for the very file being loaded, so following the reference would recurse
    // without end. The load must still succeed, log the case and leave the stage without a
    // texture.
    Folder.WriteFile("resources/loop.mat", "<object class=\"CResourceObject_Material\"><Array>"
                                           "<object class=\"RenderPass\"><TextureStage Resource=\"resources/loop.mat\"/>"
                                           "</object></Array></object>");
    CResourceObject* loaded = nullptr;
    const std::string log = CaptureStdoutOf([&] {
        loaded = CResourceObject::ResourceManager.GetResource(CFile("resources/loop.mat"),
                                                              Class_CResourceObject_Material, true);
    });
    ASSERT_NE(loaded, nullptr) << log;
    CSmartPointer<CResourceObject> held = loaded;
    EXPECT_NE(log.find("itself"), std::string::npos) << log;
    EXPECT_EQ(static_cast<CResourceObject_Material*>(loaded)->GetTexture(0, 0), nullptr);
}

TEST(Material, TheGUIDFollowsEachStagesDeviceTextureOneStageAtATime)
{
    CSmartPointer<CResourceObject_Texture> first = new CResourceObject_Texture(CString("a"));
    CSmartPointer<CResourceObject_Texture> second = new CResourceObject_Texture(CString("b"));
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("guid"));
    material->SetTexture(first.Get(), 0, 0);
    material->SetTexture(second.Get(), 1, 0);
    EXPECT_EQ(material->GetChangeCount(), 2);
    // Each call takes in at most one stage whose device texture differs from the last one seen.
    // From 2 changes the first call adds stage 0 and gives 3, the second adds stage 1 and gives 4,
    // and the third finds nothing new.
    EXPECT_EQ(material->GetGUID(), 3);
    EXPECT_EQ(material->GetGUID(), 4);
    EXPECT_EQ(material->GetGUID(), 4);
    material->SetTexture(nullptr, 0, 0);
    // Clearing the texture counts a change, 4 to 5, and the call then notices that stage 0
    // differs, 5 to 6. The next call is steady again.
    EXPECT_EQ(material->GetGUID(), 6);
    EXPECT_EQ(material->GetGUID(), 6);
}
