// Dynamic texture descriptions: the test picture of a bare description, sizes, fit methods, the scene's extension
// rule and what a scene texture without its scene shows.

#include "framework/io/FileReaders/FileReader_DynamicTexture.h"

#include "framework/graphics/ResourceObject_DynamicTexture_2DVectorGraphicsScene.h"
#include "io/FileReaders/ReaderFileTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Reads one-line XML descriptions and checks the texture that comes out: its class, its size in
// pixels and bytes, and single pixels. Without a Resource attribute the reader gives the plain
// texture with a test picture, and with an SVG path it gives the derived scene texture, which the
// tests reach by a dynamic cast. Descriptions it does not accept give null, so the refusal tests
// look at the pointer and the log.
std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class DynamicTextureReaderTest : public ReaderWithResourcesTest<CFileReader_DynamicTexture, CResourceObject_DynamicTexture>
{
protected:
    DynamicTextureReaderTest() : ReaderWithResourcesTest("textures/canvas.dtex") {}
};
} // namespace

TEST_F(DynamicTextureReaderTest, ABareDescriptionGivesTheTestPicture)
{
    auto texture = Read(Text("<DynamicTexture/>"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetClass().GetName(), CString("CResourceObject_DynamicTexture"));
    EXPECT_EQ(texture->GetWidth(), 256u);
    EXPECT_EQ(texture->GetHeight(), 256u);
    EXPECT_EQ(texture->GetFormat(), PF_RGBA8888);
    // The gradient fills the canvas: opaque, lighter than the black it was cleared to.
    const CColor corner = texture->GetPixel(0, 0);
    EXPECT_EQ(corner.a, 1.0f);
    EXPECT_GT(corner.b, 0.4f);

    // The root tag is accepted in small letters too, so its case does not matter.
    auto wide = Read(Text("<dynamictexture SizeX=\"512\" SizeY=\"128\"/>"));
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->GetImageData().size(), 1u);
    // One image of 512 by 128 pixels at 4 bytes each is 262144 bytes.
    EXPECT_EQ(wide->GetImageData()[0].Size, 262144u);
}

TEST_F(DynamicTextureReaderTest, FitMethodsAndTheSceneExtension)
{
    // Each row pairs a FitMethod text with the method it must give. Case is ignored, and an empty
    // or unknown word falls back to RM_Fit.
    struct Case
    {
        const char* Fit;
        CResourceObject_2DVectorGraphicsScene::EResizeMethod Method;
    };
    for (const Case& c : {Case{"STRETCH", CResourceObject_2DVectorGraphicsScene::RM_Stretch},
                          Case{"None", CResourceObject_2DVectorGraphicsScene::RM_None},
                          Case{"fit", CResourceObject_2DVectorGraphicsScene::RM_Fit},
                          Case{"", CResourceObject_2DVectorGraphicsScene::RM_Fit},
                          Case{"cover", CResourceObject_2DVectorGraphicsScene::RM_Fit}})
    {
        auto texture = Read(Text(std::string("<DynamicTexture SizeX=\"8\" SizeY=\"4\" Monochrome=\"yes\" FitMethod=\"") +
                                 c.Fit + "\" Resource=\"scenes/logo.SVG\"/>"));
        auto* scene = dynamic_cast<CResourceObject_DynamicTexture_2DVectorGraphicsScene*>(texture.get());
        ASSERT_NE(scene, nullptr) << c.Fit;
        EXPECT_EQ(scene->GetFitMethod(), c.Method) << c.Fit;
        EXPECT_TRUE(scene->IsMonochrome());
        // Monochrome does not shrink the pixels: 8 by 4 at 4 bytes each is 128 bytes.
        EXPECT_EQ(scene->GetImageData()[0].Size, 8u * 4u * 4u);
        // No scene of that name: opaque white.
        EXPECT_EQ(scene->GetSceneResource(), nullptr);
        // This is the last pixel of the 8 by 4 canvas, so the white has to reach the far corner.
        // The sum is 4 when each of the four components is 1.
        const CColor pixel = scene->GetPixel(7, 3);
        EXPECT_EQ(pixel.r + pixel.g + pixel.b + pixel.a, 4.0f);
    }

    // The capital SVG above was accepted, but another extension refuses the whole description
    // instead of falling back to the test picture.
    EXPECT_FALSE(Read(Text("<DynamicTexture Resource=\"scenes/logo.png\"/>")));
    // The extension is a valid one here, so the absolute path alone is the reason for the refusal.
    const std::string absolute = Folder.Path() + "/scenes/logo.SVG";
    EXPECT_FALSE(Read(Text("<DynamicTexture Resource=\"" + absolute + "\"/>")));
}

TEST_F(DynamicTextureReaderTest, OtherRootsAndSizesGiveNothing)
{
    // One bad side is enough for a refusal, as with 0, -3 and 4097. The last size would need
    // 100000 * 100000 * 4 = 40000000000 bytes, more than 32 bits can count, so it has to be
    // refused before a buffer is sized from it.
    for (const char* text : {"", "<Texture/>", "<DynamicTexture SizeX=\"0\"/>", "<DynamicTexture SizeY=\"-3\"/>",
                             "<DynamicTexture SizeX=\"4097\"/>", "<DynamicTexture SizeX=\"100000\" SizeY=\"100000\"/>"})
    {
        std::string log;
        EXPECT_FALSE(Read(Text(text), &log)) << text;
        // Only the parser speaks, about the empty document.
        EXPECT_EQ(log, *text ? "" : "XML Error: not enough input\n") << text;
    }
}
