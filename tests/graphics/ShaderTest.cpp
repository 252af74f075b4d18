// Shader resources and their techniques: which techniques a file keeps, the switches, the blend names, inline and
// file sources, fixed-function stages, writing and reading back, and programs built again after invalidation.

#include "GraphicsTestSupport.h"

#include "framework/core/ResourceObject_RawData.h"
#include "framework/graphics/PixelShaderTechnique_Fixed.h"
#include "framework/graphics/PixelShaderTechnique_Programmable.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/io/FileReaders/FileReader_Shader.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Both sources end in a newline. The tests of inline sources count on it: the text of an XML
// element loses that last byte, the content of a file does not.
const char* const Fragment = "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0, 0.5, 0.25, 1.0); }\n";
const char* const Vertex = "attribute vec3 InputPosition;\nvoid main() { gl_Position = vec4(InputPosition, 1.0); }\n";

// The attributes go into the tag as they are, so a case can leave out the name or the platform
// altogether. The content becomes the child elements.
std::string Technique(const std::string& attributes, const std::string& content = "")
{
    return "<object class=\"CPixelShaderTechnique_Programmable\" " + attributes + ">" + content + "</object>";
}

std::string ShaderText(const std::string& children)
{
    return "<object class=\"CResourceObject_Shader\">" + children + "</object>";
}

class ShaderTest : public ResourceFileTest
{
protected:
    // A shader read from the text; what the reading wrote to standard output goes to log.
    CSmartPointer<CResourceObject_Shader> Read(const std::string& text, std::string* log = nullptr)
    {
        // The name matters to the tests: techniques are renamed after their shader, so a technique
        // read here starts with "shaders/test.shd.".
        CSmartPointer<CResourceObject_Shader> shader = new CResourceObject_Shader(CString("shaders/test.shd"));
        const auto root = ParseXml(text);
        // Only the reading itself is captured, so the log holds its reports and nothing from
        // parsing the XML.
        const std::string out = CaptureStdoutOf([&] { shader->ReadFromXML(*root); });
        if (log)
            *log = out;
        return shader;
    }

    // Counts over all slots. Together with a look at the expected slot, a count of 1 shows that a
    // technique was not filed in a second slot as well.
    static int OccupiedSlots(const CResourceObject_Shader& shader)
    {
        int count = 0;
        for (int slot = 0; slot < SHADERTECHNIQUE_Count; ++slot)
            count += shader.GetTechnique(static_cast<EShaderTechniqueType>(slot)) != nullptr;
        return count;
    }
};
} // namespace

TEST_F(ShaderTest, KeepsOnlyTechniquesForThisPlatformInTheSlotTheirNameGives)
{
    struct Case
    {
        const char* Attributes;
        int Slot; // -1: nothing kept
    };
    // The platform has to match in case ("OpenGL" is dropped, "opengl" kept), while the name does
    // not: "defaultlod2" still finds slot 2. A missing platform, a missing name and an unknown
    // name each drop the technique.
    const Case cases[] = {
        {"name=\"Default\"", -1},
        {"name=\"Default\" Platform=\"OpenGL\"", -1},
        {"name=\"Default\" Platform=\"opengl\"", 0},
        {"name=\"defaultlod2\" Platform=\"opengl\"", 2},
        {"name=\"StaticLightingLOD3\" Platform=\"opengl\"", 9},
        {"name=\"Unknown\" Platform=\"opengl\"", -1},
        {"Platform=\"opengl\"", -1},
    };
    for (const Case& c : cases)
    {
        const auto shader = Read(ShaderText(Technique(c.Attributes)));
        EXPECT_EQ(OccupiedSlots(*shader), c.Slot < 0 ? 0 : 1) << c.Attributes;
        if (c.Slot >= 0)
        {
            EXPECT_NE(shader->GetTechnique(static_cast<EShaderTechniqueType>(c.Slot)), nullptr) << c.Attributes;
        }
        // None of the texts has a switch element, so holding a technique does not make a shader
        // translucent by itself.
        EXPECT_FALSE(shader->IsTranslucent());
    }
}

TEST_F(ShaderTest, TechniquesWrappedInAnArrayLoadLikeUnwrappedOnes)
{
    const std::string techniques =
        Technique("name=\"Default\" Platform=\"opengl\"") + Technique("name=\"LightingOnly\" Platform=\"opengl\"");
    const auto plain = Read(ShaderText(techniques));
    const auto wrapped = Read(ShaderText("<Array>" + techniques + "</Array>"));
    for (int slot = 0; slot < SHADERTECHNIQUE_Count; ++slot)
    {
        const auto type = static_cast<EShaderTechniqueType>(slot);
        EXPECT_EQ(plain->GetTechnique(type) != nullptr, wrapped->GetTechnique(type) != nullptr) << slot;
    }
    // The loop above would also pass if both shaders had loaded nothing; the count rules that out.
    EXPECT_EQ(OccupiedSlots(*wrapped), 2);
    // Renamed after the shader and the slot.
    EXPECT_EQ(std::string(wrapped->GetTechnique(SHADERTECHNIQUE_LightingOnly)->GetName().GetString().c_str()),
              "shaders/test.shd.LightingOnly");
}

TEST_F(ShaderTest, AClassThatIsNoTechniqueIsReportedAndSkipped)
{
    std::string log;
    const auto shader = Read(ShaderText("<object class=\"CResourceObject_Texture\" name=\"Default\" "
                                        "Platform=\"opengl\"/>"),
                             &log);
    EXPECT_EQ(OccupiedSlots(*shader), 0);
    // The text is put together from the shader's own name and searched for within the log, so
    // other output around it does not matter.
    const std::string expected = std::string("Warning: CResourceObject_Shader attempting to read ") +
                                 shader->GetName().GetString().c_str() + ", which contains an invalid shader technique\n";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST_F(ShaderTest, SwitchesAndShadeModelFollowTheirElements)
{
    // An element without "Enabled" means something different for each switch: fog goes on, dynamic
    // lighting stays off. "yes" counts as true. The model name ignores case, and the unknown
    // "phong" leaves the flat model set before it.
    auto shader = Read(ShaderText("<Fog/><DynamicLighting/><SortedTranslucency Enabled=\"yes\"/>"
                                  "<ShadeModel Model=\"FLAT\"/><ShadeModel Model=\"phong\"/>"));
    EXPECT_EQ(shader->GetSwitches(), CResourceObject_Shader::Switch_Fog | CResourceObject_Shader::Switch_SortedTranslucency);
    EXPECT_EQ(shader->GetShadeModel(), SHADE_Flat);
    // Read returns a new shader, so nothing carries over from the one above, and without a
    // "ShadeModel" element the default model shows.
    shader = Read(ShaderText("<Fog Enabled=\"false\"/><DynamicLighting Enabled=\"true\"/>"));
    EXPECT_EQ(shader->GetSwitches(), CResourceObject_Shader::Switch_DynamicLighting);
    EXPECT_EQ(shader->GetShadeModel(), SHADE_Gouraud);
}

TEST_F(ShaderTest, WritingAndReadingBackKeepsSwitchesShadeModelAndSlots)
{
    // The values differ from what a bare shader has where possible: flat instead of Gouraud, a
    // technique outside slot 0, and one of each technique class. A value lost in writing then
    // shows up in the copy.
    const auto shader = Read(ShaderText("<Fog Enabled=\"0\"/><DynamicLighting Enabled=\"1\"/>"
                                        "<ShadeModel Model=\"flat\"/>" +
                                        Technique("name=\"DefaultLOD1\" Platform=\"opengl\" num_textures=\"2\"") +
                                        "<object class=\"CPixelShaderTechnique_Fixed\" name=\"RenderID\" "
                                        "Platform=\"opengl\"/>"));
    // Writing any file here makes sure that the folder exists before the shader is written into
    // it.
    Folder.WriteFile("resources/shaders/placeholder", "");
    const CFile file(CString((Folder.Path() + "/resources/shaders/copy.shd").c_str()));
    ASSERT_TRUE(shader->WriteToFile(file));

    CResourceObject* loaded = nullptr;
    CaptureStdoutOf([&] { loaded = CResourceObject::ResourceManager.LoadResource(file); });
    // The cast gives null both for a failed load and for an object of another class, so the one
    // check below covers both.
    CSmartPointer<CResourceObject_Shader> copy = dynamic_cast<CResourceObject_Shader*>(loaded);
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_EQ(copy->GetSwitches(), shader->GetSwitches());
    EXPECT_EQ(copy->GetShadeModel(), SHADE_Flat);
    EXPECT_EQ(OccupiedSlots(*copy), 2);
    ASSERT_NE(copy->GetTechnique(SHADERTECHNIQUE_DefaultLOD1), nullptr);
    EXPECT_EQ(copy->GetTechnique(SHADERTECHNIQUE_DefaultLOD1)->GetNumTextureStages(), 2);
    // Compares the class objects by address: the technique must come back as the fixed kind, not
    // merely as some technique in the right slot.
    EXPECT_EQ(&copy->GetTechnique(SHADERTECHNIQUE_RenderID)->GetClass(), &Class_CPixelShaderTechnique_Fixed);
}

TEST_F(ShaderTest, AssignmentDuplicatesTheTechniques)
{
    const auto shader = Read(ShaderText(Technique("name=\"Default\" Platform=\"opengl\"")));
    CSmartPointer<CResourceObject_Shader> copy = new CResourceObject_Shader(CString("shaders/copy.shd"));
    CaptureStdoutOf([&] { *copy = *shader; });
    ASSERT_NE(copy->GetTechnique(SHADERTECHNIQUE_Default), nullptr);
    // Two different objects: the copy has techniques of its own, so a change to one shader's
    // technique does not reach the other.
    EXPECT_NE(copy->GetTechnique(SHADERTECHNIQUE_Default), shader->GetTechnique(SHADERTECHNIQUE_Default));
    // Assignment takes over the content but not the identity; the copy keeps the name it was made
    // with.
    EXPECT_EQ(std::string(copy->GetResourceName().c_str()), "shaders/copy.shd");
}

TEST(ShaderTechniqueType, NamesIgnoreCaseAndEverythingElseIsTheLastSlot)
{
    EXPECT_EQ(CEnumClass_EShaderTechniqueType::GetEnumFromString(CString("defaultlod3")), SHADERTECHNIQUE_DefaultLOD3);
    // An unknown name gives the same value as the real name of the last slot. The value alone
    // therefore does not tell the two apart, yet reading a shader has to: there "Unknown" is
    // dropped and "StaticLightingLOD3" is kept in slot 9.
    EXPECT_EQ(CEnumClass_EShaderTechniqueType::GetEnumFromString(CString("junk")), SHADERTECHNIQUE_StaticLightingLOD3);
    EXPECT_EQ(CEnumClass_EShaderTechniqueType::GetEnumFromString(CWString(L"RENDERID")), SHADERTECHNIQUE_RenderID);
    EXPECT_EQ(std::string(CEnumClass_EShaderTechniqueType::GetString(SHADERTECHNIQUE_LightingOnly).c_str()),
              "LightingOnly");
    // A value past the table names nothing (it read past the table's end before).
    EXPECT_TRUE(CEnumClass_EShaderTechniqueType::GetString(SHADERTECHNIQUE_Count).empty());
    // The lower end is checked as well: a negative value also gives an empty name.
    EXPECT_TRUE(CEnumClass_EShaderTechniqueType::GetString(static_cast<EShaderTechniqueType>(-1)).empty());
}

// [Techniques]

TEST_F(ShaderTest, TechniqueBlendNamesMatchExactlyAndAMissingPlatformWritesTheFixedOne)
{
    struct Case
    {
        const char* Blend;
        bool Enabled;
        int Src, Dest, Op;
    };
    // Without an element the source factor is 1. A name that does not match exactly gives 0, not
    // that default: "srcalpha" ends as 0 where "SrcAlpha" is 6. A missing factor keeps its value,
    // but a missing "Enabled" switches blending off, so the last case ends disabled with its
    // source factor still 4.
    const Case cases[] = {
        {"", false, 1, 0, 0},
        {"<AlphaBlend Enabled=\"1\" SrcFactor=\"SrcAlpha\" DestFactor=\"OneMinusSrcAlpha\" Equation=\"Max\"/>", true, 6, 7, 4},
        {"<AlphaBlend Enabled=\"1\" SrcFactor=\"srcalpha\"/>", true, 0, 0, 0},
        {"<AlphaBlend Enabled=\"1\" SrcFactor=\"DestColor\"/><AlphaBlend/>", false, 4, 0, 0},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<CShaderTechnique> technique = new CShaderTechnique(CIndexedString(CString("t"), CIndexedString::NoNumber));
        const auto element = ParseXml(std::string("<object class=\"CShaderTechnique\">") + c.Blend + "</object>");
        technique->ReadFromXML(*element);
        EXPECT_EQ(technique->IsAlphaBlendEnabled(), c.Enabled) << c.Blend;
        EXPECT_EQ(technique->GetSrcBlendFactor(), c.Src) << c.Blend;
        EXPECT_EQ(technique->GetDestBlendFactor(), c.Dest) << c.Blend;
        EXPECT_EQ(technique->GetBlendOp(), c.Op) << c.Blend;

        CXmlElement written(CString("object"));
        technique->WriteToXML(written, false);
        EXPECT_EQ(std::string(written.getStringAttribute("Platform", "").c_str()), "opengl_fixed");
        // Reading into a new technique shows what was really written. The third case needs its
        // source factor of 0 in the file, because a new technique starts with 1, and the last case
        // needs its factor of 4 although blending is off.
        CSmartPointer<CShaderTechnique> back = new CShaderTechnique(CIndexedString(CString("u"), CIndexedString::NoNumber));
        back->ReadFromXML(written);
        EXPECT_EQ(back->GetSrcBlendFactor(), c.Src);
        EXPECT_EQ(back->GetDestBlendFactor(), c.Dest);
        EXPECT_EQ(back->GetBlendOp(), c.Op);
        EXPECT_EQ(back->IsAlphaBlendEnabled(), c.Enabled);
    }
}

TEST_F(ShaderTest, InlineSourcesBecomeRawDataAndRoundTripInline)
{
    // The type ignores case, and a source without a type is dropped. That one stands between the
    // two good ones on purpose: the names checked below count only the sources kept, so the vertex
    // source is "Default_source1" and not "Default_source2".
    const auto shader = Read(ShaderText(Technique(
        "name=\"Default\" Platform=\"opengl\"",
        std::string("<source type=\"FRAGMENT\">") + Fragment + "</source><source>ignored</source>"
                                                               "<source type=\"Vertex\">" + Vertex + "</source>")));
    auto* technique = dynamic_cast<CPixelShaderTechnique_Programmable*>(shader->GetTechnique(SHADERTECHNIQUE_Default));
    ASSERT_NE(technique, nullptr);
    ASSERT_EQ(technique->GetNumSources(), 2u);
    EXPECT_EQ(technique->GetSourceType(0), CShaderSource::FragmentShader);
    EXPECT_EQ(technique->GetSourceType(1), CShaderSource::VertexShader);
    EXPECT_EQ(std::string(technique->GetSource(0)->GetResourceName().c_str()), "Default_source0");
    EXPECT_EQ(std::string(technique->GetSource(1)->GetResourceName().c_str()), "Default_source1");
    // Held without a terminator: exactly the text's bytes.
    ASSERT_EQ(technique->GetSource(0)->GetSize(), static_cast<int>(std::strlen(Fragment) - 1));
    EXPECT_EQ(std::string(technique->GetSource(0)->GetText(), technique->GetSource(0)->GetSize()),
              std::string(Fragment, std::strlen(Fragment) - 1));
    // Inline sources are registered with the resource manager under their made-up name, so they
    // can be found there like resources from a file.
    EXPECT_NE(CResourceObject::ResourceManager.GetRegisteredResource("Default_source0", Class_CResourceObject_RawData),
              nullptr);

    CXmlElement written(CString("object"));
    technique->WriteToXML(written, false);
    const CXmlElement* source = written.getChildByName("source");
    ASSERT_NE(source, nullptr);
    // The "resource" attribute is what marks a source from a file. An inline source has to go
    // without it and carry its text instead.
    EXPECT_FALSE(source->hasAttribute("resource"));
    EXPECT_EQ(std::string(source->getFirstSubText().c_str()), std::string(Fragment, std::strlen(Fragment) - 1));

    // A second reading replaces the sources.
    const auto again = ParseXml(Technique("name=\"Default\" Platform=\"opengl\"",
                                          std::string("<source type=\"vertex\">") + Vertex + "</source>"));
    CaptureStdoutOf([&] { technique->ReadFromXML(*again); });
    // One source and not three: the earlier ones are dropped before the new one is added.
    ASSERT_EQ(technique->GetNumSources(), 1u);
    EXPECT_EQ(technique->GetSourceType(0), CShaderSource::VertexShader);
}

TEST_F(ShaderTest, FileSourcesLoadThroughTheResourceManagerAndWriteBackTheirPath)
{
    Folder.WriteFile("resources/shaders/tint.glsl", Fragment);
    CResourceObject* loaded = nullptr;
    CaptureStdoutOf([&] {
        loaded = CResourceObject::ResourceManager.GetResource(CFile("resources/shaders/tint.glsl"),
                                                              Class_CResourceObject_RawData, true);
    });
    ASSERT_NE(loaded, nullptr);
    // No class is written in the file itself, so this checks that a ".glsl" file ends up as raw
    // data.
    EXPECT_EQ(&loaded->GetClass(), &Class_CResourceObject_RawData);
    const auto* data = static_cast<CResourceObject_RawData*>(loaded);
    // The whole file is kept, with the final newline that an inline source loses.
    EXPECT_EQ(std::string(data->GetText(), data->GetSize()), Fragment);

    // With a "resource" attribute the element's own text is not used. The second source names a
    // file that does not exist and is left out, while the technique and its first source stay.
    const auto shader = Read(ShaderText(Technique("name=\"Default\" Platform=\"opengl\"",
                                                  "<source type=\"fragment\" resource=\"resources/shaders/tint.glsl\">"
                                                  "ignored</source>"
                                                  "<source type=\"vertex\" resource=\"resources/shaders/none.glsl\"/>")));
    auto* technique = dynamic_cast<CPixelShaderTechnique_Programmable*>(shader->GetTechnique(SHADERTECHNIQUE_Default));
    ASSERT_NE(technique, nullptr);
    ASSERT_EQ(technique->GetNumSources(), 1u);
    // The same object as the one loaded above: the technique refers to the manager's resource and
    // does not read the file a second time.
    EXPECT_EQ(technique->GetSource(0), data);
    CXmlElement written(CString("object"));
    technique->WriteToXML(written, false);
    EXPECT_EQ(std::string(written.getChildByName("source")->getStringAttribute("resource", "").c_str()),
              "resources/shaders/tint.glsl");
}

TEST_F(ShaderTest, TextureStageCountsFromFilesAreHeldToTheRendererLimit)
{
    struct Case
    {
        const char* Attribute;
        int Stages;
        bool Reported;
    };
    // Counts outside 0 to 8 are pulled to the nearer end and reported: 2000000000 becomes 8 and -4
    // becomes 0. The technique itself is kept in each case.
    const Case cases[] = {{"", 0, false}, {"num_textures=\"3\"", 3, false}, {"num_textures=\"2000000000\"", 8, true},
                          {"num_textures=\"-4\"", 0, true}};
    for (const Case& c : cases)
    {
        std::string log;
        const auto shader = Read(ShaderText(Technique(std::string("name=\"Default\" Platform=\"opengl\" ") + c.Attribute)), &log);
        ASSERT_NE(shader->GetTechnique(SHADERTECHNIQUE_Default), nullptr);
        EXPECT_EQ(shader->GetTechnique(SHADERTECHNIQUE_Default)->GetNumTextureStages(), c.Stages) << c.Attribute;
        // Checked in both directions: a count within the limit must not write the report either.
        EXPECT_EQ(log.find("texture stages") != std::string::npos, c.Reported) << log;
    }
}

TEST_F(ShaderTest, FixedTechniqueDefaultsStagesAndTheirNames)
{
    // The three stages without an index take 0, 1 and 2 in file order. The last two ask for
    // indices outside the valid range and are skipped, so neither may add a stage or make the list
    // grow.
    const auto shader = Read(ShaderText(
        "<object class=\"CPixelShaderTechnique_Fixed\" name=\"Default\" Platform=\"opengl\">"
        "<ColorChannels Red=\"0\"/>"
        "<object class=\"CPixelShaderStage_FixedFunction\"><ColorStage Combine=\"Modulate\" Source2=\"Texture\"/>"
        "<AlphaStage Combine=\"Dot3RGB\"/></object>"
        "<object class=\"CPixelShaderStage_FixedFunction\"/>"
        "<object class=\"CPixelShaderStage_FixedFunction\"/>"
        "<object class=\"CPixelShaderStage_FixedFunction\" Index=\"-1\"/>"
        "<object class=\"CPixelShaderStage_FixedFunction\" Index=\"2000000000\"/>"
        "</object>"));
    auto* fixed = dynamic_cast<CPixelShaderTechnique_Fixed*>(shader->GetTechnique(SHADERTECHNIQUE_Default));
    ASSERT_NE(fixed, nullptr);
    // The text has no "AlphaTest" element, so the test being on with function 4 is the default of
    // a fixed technique.
    EXPECT_TRUE(fixed->IsAlphaTestEnabled());
    EXPECT_EQ(fixed->GetAlphaTestFunction(), 4);
    EXPECT_EQ(std::string(CPixelShaderTechnique_Fixed::TechniqueAlphaTestNames[4].c_str()), "GreaterEqual");
    // Only red is named and switched off; channels that the element leaves out stay on.
    EXPECT_EQ(fixed->GetColorChannelMask(), CPixelShaderTechnique_Fixed::Channel_Green |
                                                CPixelShaderTechnique_Fixed::Channel_Blue |
                                                CPixelShaderTechnique_Fixed::Channel_Alpha);
    ASSERT_EQ(fixed->GetNumTextureStages(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(fixed->GetStage(i)->GetName().GetString().c_str()), "Stage " + std::to_string(i));
    const CPixelShaderStage_FixedFunction& first = *fixed->GetStage(0);
    EXPECT_EQ(first.Color.Combine, 1);
    EXPECT_EQ(first.Alpha.Combine, 6);
    EXPECT_EQ(first.Alpha.Operation[0], 2);
    // The stage is textured through its colour half: "Modulate" uses the second source, which is
    // the texture here. "Dot3RGB" in the alpha half adds nothing to that.
    EXPECT_TRUE(first.IsTextured());

    // Written: Source2 for "Modulate", no Source3; read back into a new technique alike.
    CXmlElement written(CString("object"));
    fixed->WriteToXML(written, false);
    // The stages are written inside an "Array" element although they were read without one, so the
    // way back below also covers the wrapped form.
    const CXmlElement* stage = written.getChildByName("Array")->getChildByName("object");
    const CXmlElement* color = stage->getChildByName("ColorStage");
    EXPECT_TRUE(color->hasAttribute("Source2"));
    EXPECT_FALSE(color->hasAttribute("Source3"));
    CSmartPointer<CPixelShaderTechnique_Fixed> back =
        new CPixelShaderTechnique_Fixed(CIndexedString(CString("back"), CIndexedString::NoNumber));
    back->ReadFromXML(written);
    EXPECT_EQ(back->GetNumTextureStages(), 3);
    EXPECT_EQ(back->GetColorChannelMask(), fixed->GetColorChannelMask());

    // An "AlphaTest" without "Enabled" switches it off.
    const auto off = ParseXml("<object class=\"CPixelShaderTechnique_Fixed\"><AlphaTest Func=\"Never\"/></object>");
    // Reads into the technique that already has three stages. Reading starts the stages afresh, so
    // a text without any leaves none behind.
    back->ReadFromXML(*off);
    EXPECT_FALSE(back->IsAlphaTestEnabled());
    EXPECT_EQ(back->GetAlphaTestFunction(), 7);
    EXPECT_EQ(back->GetNumTextureStages(), 0);
}

TEST(FixedStage, TexturedOnlyWhereTheCombineUsesTheTextureSource)
{
    struct Case
    {
        int ColorCombine, AlphaCombine;
        int ColorSources[3], AlphaSources[3];
        bool Textured;
    };
    // A source value of 0 stands for the texture. In each row only one half, colour or alpha, has
    // such a source, so the result depends on that half's combine alone. Rows with the same
    // sources come in pairs: the texture in colour source 2 counts for combine 1 but not 0, and in
    // source 3 for combine 4 but not 1.
    const Case cases[] = {
        {0, 7, {1, 0, 1}, {1, 1, 1}, false}, // source 2 unused by "UseSource1"
        {1, 7, {1, 0, 1}, {1, 1, 1}, true},
        {1, 7, {1, 1, 0}, {1, 1, 1}, false}, // source 3 only for "Interpolate"
        {4, 7, {1, 1, 0}, {1, 1, 1}, true},
        {0, 6, {1, 1, 1}, {0, 0, 0}, false}, // "Dot3RGB" alpha counts no source
        {0, 5, {1, 1, 1}, {1, 0, 1}, true},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<CPixelShaderStage_FixedFunction> stage =
            new CPixelShaderStage_FixedFunction(CIndexedString(CString("s"), 0));
        // The fields are set directly, without XML, so the rule is tested on its own, apart from
        // how names are read.
        stage->Color.Combine = c.ColorCombine;
        stage->Alpha.Combine = c.AlphaCombine;
        for (int i = 0; i < 3; ++i)
        {
            stage->Color.Source[i] = c.ColorSources[i];
            stage->Alpha.Source[i] = c.AlphaSources[i];
        }
        EXPECT_EQ(stage->IsTextured(), c.Textured) << c.ColorCombine << " " << c.AlphaCombine;
    }
}

// [Programs]

class ShaderProgramTest : public GLTest
{
protected:
    // The programs are built with real GL calls, so the base has to set up first. The framework's
    // file readers are registered here by the fixture itself.
    void SetUp() override
    {
        GLTest::SetUp();
        RegisterFrameworkReaders();
    }
    CTempWorkingFolder Folder;
};

TEST_F(ShaderProgramTest, InvalidatingAllShadersBuildsTheProgramAgainOnNextUse)
{
    CSmartPointer<CResourceObject_Shader> shader = new CResourceObject_Shader(CString("shaders/program.shd"));
    const auto root = ParseXml(ShaderText(Technique("name=\"Default\" Platform=\"opengl\"",
                                                    std::string("<source type=\"fragment\">") + Fragment +
                                                        "</source><source type=\"vertex\">" + Vertex + "</source>")));
    CaptureStdoutOf([&] { shader->ReadFromXML(*root); });
    auto* technique = dynamic_cast<CPixelShaderTechnique_Programmable*>(shader->GetTechnique(SHADERTECHNIQUE_Default));
    ASSERT_NE(technique, nullptr);

    // Reading the shader builds no program yet; the first call for the client shader does, and its
    // output names the technique being built.
    std::string log = CaptureStdoutOf([&] { technique->GetClientShader(); });
    EXPECT_NE(log.find("shaders/program.shd.Default"), std::string::npos) << log;
    // The checks go through GetClientShader each time and do not keep its result, because that
    // call is also what triggers a build when one is due.
    const unsigned int first = technique->GetClientShader()->GetHandle().Program;
    EXPECT_NE(first, 0u);
    EXPECT_FALSE(technique->GetClientShader()->GetHandle().BuildFailed);

    // Invalidating is announced at once, but the build waits for the next use. The log is
    // therefore captured again around the following call, and the linking has to show up there.
    log = CaptureStdoutOf([] { CResourceObject_Shader::InvalidateAll(); });
    EXPECT_NE(log.find("Invalidating shaders\n"), std::string::npos);
    log = CaptureStdoutOf([&] { technique->GetClientShader(); });
    EXPECT_NE(log.find("linking shader program"), std::string::npos) << log;
    EXPECT_NE(log.find("compile success!"), std::string::npos) << log;
    EXPECT_TRUE(technique->GetClientShader()->IsInitialised());
    // Not compared with the first program: GL may hand out the number of a deleted program again,
    // so an equal number would not mean that nothing was rebuilt. The log above is the proof.
    EXPECT_NE(technique->GetClientShader()->GetHandle().Program, 0u);
    EXPECT_FALSE(technique->GetClientShader()->GetHandle().BuildFailed);
    // The inline sources were registered with the static resource manager and would otherwise
    // still be there for later tests. This runs in the test body, before the fixture is torn down.
    CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
}
