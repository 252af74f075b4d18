// UI materials: fit mode, UV rectangle and nine-grid from XML and back, and what widgets take from a material.

#include "framework/UI/UIMaterial.h"
#include "framework/UI/UIWidget.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/File.h"
#include "graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A UI material by inheritance only: widgets treat it as a plain material.
class CDerivedUIMaterial : public CUIMaterial
{
public:
    DECLARE_OBJECT_CLASS()
};
} // namespace

// The record names CUIMaterial as the parent but is a separate class record, so an object of this
// type passes an inheritance test and fails an exact comparison with Class_CUIMaterial. The last
// argument is the body that creates an instance.
IMPLEMENT_OBJECT_CLASS_RECORD(CDerivedUIMaterial, &Class_CUIMaterial, return new CDerivedUIMaterial();)

namespace
{
// Applied both to a freshly read material and to CUIMaterial::DefaultNineGrid, so the
// constructor's values and the shared default cannot drift apart unnoticed. The floats can be
// compared exactly because -1 has an exact representation.
void ExpectDefaultGrid(const CNineGridData& grid)
{
    EXPECT_EQ(grid.Top, 10);
    EXPECT_EQ(grid.Bottom, 18);
    EXPECT_EQ(grid.Left, 10);
    EXPECT_EQ(grid.Right, 16);
    EXPECT_EQ(grid.UITop, -1.0f);
    EXPECT_EQ(grid.UIBottom, -1.0f);
    EXPECT_EQ(grid.UILeft, -1.0f);
    EXPECT_EQ(grid.UIRight, -1.0f);
    EXPECT_TRUE(grid.CenterVisible);
    EXPECT_TRUE(grid.SidesVisible);
}

// The range 0 to 1 on both axes covers the whole image. It is what a material without a UV element
// has, and also what a widget reports for a material it takes no UI settings from.
void ExpectWholeUV(const CUVBounds& uv)
{
    EXPECT_EQ(uv.Left, 0.0f);
    EXPECT_EQ(uv.Top, 0.0f);
    EXPECT_EQ(uv.Right, 1.0f);
    EXPECT_EQ(uv.Bottom, 1.0f);
}
} // namespace

TEST(UIMaterial, WithoutUIKeysItIsADefaultNineGridNamedLikeAPlainMaterial)
{
    CSmartPointer<CUIMaterial> material = new CUIMaterial();
    const auto root = ParseXml("<object class=\"CUIMaterial\"/>");
    material->ReadFromXML(*root);
    EXPECT_EQ(material->FitMode, EImageFitMode_NineGrid);
    ExpectDefaultGrid(material->NineGrid);
    ExpectWholeUV(material->UV);
    ExpectDefaultGrid(CUIMaterial::DefaultNineGrid);
    // The prefix is 25 characters long, and what follows it is left unchecked. It is the base
    // class's name and not "CUIMaterial", so the type cannot be told from a generated name.
    EXPECT_EQ(material->GetName().GetString().substr(0, 25), "CResourceObject_Material_");
}

TEST(UIMaterial, FitModeNamesAreWholeAndIgnoreCase)
{
    // Upper, mixed and lower case all match. "nine" is a mere beginning of a valid name and the
    // empty value names no mode, so both leave the mode that was set before reading.
    struct Case
    {
        const char* Value;
        EImageFitMode Expected;
    } cases[] = {{"NINEGRID", EImageFitMode_NineGrid}, {"Stretch", EImageFitMode_Stretch},
                 {"none", EImageFitMode_None},         {"centered", EImageFitMode_Centered},
                 {"nine", EImageFitMode_Centered},     {"", EImageFitMode_Centered}};
    for (const Case& c : cases)
    {
        CSmartPointer<CUIMaterial> material = new CUIMaterial();
        // A mode that reads nothing must keep the one set before.
        material->FitMode = EImageFitMode_Centered;
        const auto root = ParseXml(std::string("<object class=\"CUIMaterial\" fitmode=\"") + c.Value + "\"/>");
        material->ReadFromXML(*root);
        EXPECT_EQ(material->FitMode, c.Expected) << c.Value;
    }
}

TEST(UIMaterial, PartialElementsChangeOnlyWhatTheyNameAndLaterOnesWin)
{
    CSmartPointer<CUIMaterial> material = new CUIMaterial();
    // The element and attribute names are in a different case from the one the writer uses,
    // "ninegrid" against "NineGrid", and must still be found. The two UV elements add up: the
    // second sets the bottom edge without resetting the left edge set by the first.
    const auto root = ParseXml("<object class=\"CUIMaterial\"><ninegrid Left=\"3\"/><UV left=\"0.5\"/>"
                               "<UV bottom=\"0.25\"/></object>");
    material->ReadFromXML(*root);
    // A default grid supplies the values expected for the sides that the XML does not name.
    CNineGridData expected;
    expected.Left = 3;
    EXPECT_EQ(material->NineGrid.Left, 3);
    EXPECT_EQ(material->NineGrid.Right, expected.Right);
    EXPECT_EQ(material->NineGrid.Top, expected.Top);
    EXPECT_EQ(material->NineGrid.UILeft, -1.0f);
    EXPECT_EQ(material->UV.Left, 0.5f);
    EXPECT_EQ(material->UV.Bottom, 0.25f);
    EXPECT_EQ(material->UV.Right, 1.0f);
}

TEST(UIMaterial, WrittenAndReadBackKeepsEverythingButTheUISizesFraction)
{
    CSmartPointer<CUIMaterial> material = new CUIMaterial();
    material->FitMode = EImageFitMode_None;
    // UI sizes are written as whole numbers, cut toward zero: 12.5 becomes "12" and -2.75 becomes
    // -2, where rounding down would give -3. The UV edge keeps its fraction, as 0.75 does below.
    material->NineGrid.UILeft = 12.5f;
    material->NineGrid.UIBottom = -2.75f;
    material->NineGrid.Top = 4;
    material->NineGrid.SidesVisible = false;
    material->UV.Right = 0.75f;
    CXmlElement written(CString("object"));
    material->WriteToXML(written, true);
    const CXmlElement* grid = written.getChildByName("NineGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getStringAttribute("UILeft", CString::EmptyString), "12");

    // Reading into a new material means that every non-default value checked below must have come
    // through the XML. UITop and CenterVisible were never changed and must come back as the
    // defaults.
    CSmartPointer<CUIMaterial> back = new CUIMaterial();
    back->ReadFromXML(written);
    EXPECT_EQ(back->FitMode, EImageFitMode_None);
    EXPECT_EQ(back->NineGrid.UILeft, 12.0f);
    EXPECT_EQ(back->NineGrid.UIBottom, -2.0f);
    EXPECT_EQ(back->NineGrid.UITop, -1.0f);
    EXPECT_EQ(back->NineGrid.Top, 4);
    EXPECT_FALSE(back->NineGrid.SidesVisible);
    EXPECT_TRUE(back->NineGrid.CenterVisible);
    EXPECT_EQ(back->UV.Right, 0.75f);
}

TEST(UIMaterial, WidgetsTakeUISettingsOnlyFromExactlyAUIMaterial)
{
    CUIWidget widget(CString("w"));
    CSmartPointer<CResourceObject_Material> plain = new CResourceObject_Material(CString("plain"));
    CSmartPointer<CUIMaterial> derived = new CDerivedUIMaterial();
    derived->FitMode = EImageFitMode_Centered;
    derived->UV.Left = 0.5f;
    // The derived material carries Centered and a left edge of 0.5, yet the widget answers for it
    // as for the plain one: Stretch and the whole image. Setting those values beforehand is what
    // makes the check meaningful.
    for (CResourceObject_Material* material : {plain.Get(), static_cast<CResourceObject_Material*>(derived.Get())})
    {
        widget.SetMaterial(material);
        EXPECT_EQ(widget.GetImageFitMode(material), EImageFitMode_Stretch);
        ExpectWholeUV(widget.GetUVBounds(material));
        // Compares addresses, not values: without a UI material the widget hands out a reference
        // to the shared static grid itself.
        EXPECT_EQ(&widget.GetNineGridData(), &CUIMaterial::DefaultNineGrid);
    }

    CSmartPointer<CUIMaterial> ui = new CUIMaterial();
    ui->UV.Top = 0.25f;
    ui->NineGrid.Left = 7;
    widget.SetMaterial(ui);
    // This material's fit mode was never set, so NineGrid is the class default coming through. A
    // widget with a plain material reports Stretch, so changing a material's class also changes
    // how its image is fitted.
    EXPECT_EQ(widget.GetImageFitMode(ui), EImageFitMode_NineGrid);
    EXPECT_EQ(widget.GetUVBounds(ui).Top, 0.25f);
    EXPECT_EQ(widget.GetNineGridData().Left, 7);
}

namespace
{
// Adds nothing to ResourceFileTest; it gives these tests their own suite name while they use the
// base's Folder.
class UIMaterialFiles : public ResourceFileTest
{
};
} // namespace

TEST_F(UIMaterialFiles, ASimpleMaterialIsABlendedUnlitCopyOfTheDefaultWithTheFilesTexture)
{
    const char* const shader = "<object class=\"CResourceObject_Shader\"><object class=\"CPixelShaderTechnique_"
                               "Programmable\" name=\"Default\" Platform=\"opengl\" num_textures=\"1\"/></object>";
    // The shaders must be on disk before GetDefaultMaterial is called, since the default material
    // and the simple copy take their shaders from these files.
    Folder.WriteFile("resources/shaders/default_unlit_fogoff.shd", shader);
    Folder.WriteFile("resources/shaders/default_lit_fogoff.shd", shader);
    CSmartPointer<CResourceObject_Texture> texture = new CResourceObject_Texture(CString("ui/button.png"));
    // Registered by hand under the path without "resources/", the texture is found by
    // CreateSimpleMaterial although no button.png is ever written to the folder.
    CResourceObject::ResourceManager.RegisterResource(*texture);

    CResourceObject_Material* defaults = nullptr;
    CaptureStdoutOf([&] { defaults = CSceneGraph::GetDefaultMaterial(); });
    ASSERT_NE(defaults, nullptr);
    // Noted before the copy is made. The simple material turns blending on and switches shader,
    // and comparing with these values afterwards shows whether that reached the shared default.
    const bool defaultBlends = defaults->IsAlphaBlendEnabled(0);
    const CResourceObject_Shader* const defaultShader = defaults->GetShaderResource(0);
    CSmartPointer<CResourceObject_Material> simple;
    CaptureStdoutOf([&] { simple = CUIWidget::CreateSimpleMaterial(CFile("resources/ui/button.png")); });
    ASSERT_NE(simple, nullptr);
    EXPECT_NE(simple.Get(), defaults);
    // An exact class check: the result is a plain material and no CUIMaterial, so a widget using
    // it falls back to the stretch fit and the whole image.
    EXPECT_EQ(&simple->GetClass(), &Class_CResourceObject_Material);
    EXPECT_EQ(simple->GetNumRenderPasses(), defaults->GetNumRenderPasses());
    EXPECT_EQ(simple->GetTexture(0, 0), texture.Get());
    EXPECT_TRUE(simple->IsAlphaBlendEnabled(0));
    ASSERT_NE(simple->GetShaderResource(0), nullptr);
    EXPECT_STREQ(simple->GetShaderResource(0)->GetResourceName().c_str(), "shaders/default_unlit_fogoff.shd");
    // The default material itself is left as it was.
    EXPECT_NE(defaults->GetTexture(0, 0), texture.Get());
    EXPECT_EQ(defaults->IsAlphaBlendEnabled(0), defaultBlends);
    EXPECT_EQ(defaults->GetShaderResource(0), defaultShader);

    // A missing file leaves the stage empty; the rest is the same.
    CSmartPointer<CResourceObject_Material> bare;
    const std::string log =
        CaptureStdoutOf([&] { bare = CUIWidget::CreateSimpleMaterial(CFile("resources/ui/missing.png")); });
    ASSERT_NE(bare, nullptr);
    // rfind with position 0 can match nowhere but at the start, so this tests that the log begins
    // with the warning. The full path in between depends on the temporary folder and is skipped;
    // the next line checks its end.
    EXPECT_EQ(log.rfind("WARNING: CResourceManager::LoadResource() '", 0), 0u) << log;
    EXPECT_NE(log.find("/resources/ui/missing.png' doesn't exist\n"), std::string::npos) << log;
    EXPECT_EQ(bare->GetTexture(0, 0), nullptr);
    EXPECT_TRUE(bare->IsAlphaBlendEnabled(0));
    // Both materials point to the same shader object, so the second call reused the loaded
    // resource.
    EXPECT_EQ(bare->GetShaderResource(0), simple->GetShaderResource(0));
}
