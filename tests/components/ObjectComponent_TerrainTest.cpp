// The terrain component: the chunk grid cut from its heightmap and linked to neighbours, the grass terrain made at
// activation, the texture baked from its named layers and the lightmap, the chunk materials, and the export of the
// ground and its foliage as segmented meshes.

#include "ComponentWorldSupport.h"

#include "framework/components/ObjectComponent_Terrain.h"
#include "framework/core/ClassManager.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/graphics/TerrainGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// Activation takes its grass material from this path, so a test that wants a grass terrain writes
// a material there before it attaches the component.
const char* const GrassFile = "resources/basic/terrain/grass01.tmat";

// A terrain material whose material (when given) has the diffuse colour's red.
std::string TerrainMaterialXml(float red)
{
    // std::to_string writes six decimals, so 0.25 becomes "0.250000"; the tests that read the
    // colour back compare it with a small tolerance.
    return "<object class='CResourceObject_TerrainMaterial'><Material><Array class='RenderPass'>"
           "<object class='RenderPass' Index='0'><DiffuseColor r='" +
           std::to_string(red) + "' g='0' b='0' a='1'/></object></Array></Material></object>";
}

// Builds the inputs of a terrain component in memory (heightmap, textures, terrain materials) and
// keeps the components alive through Held. Tests that attach a component to a world object clear
// Held afterwards, since the object then holds it.
class TerrainComponentTest : public ComponentWorldTest
{
protected:
    // The components go before the resources they hold are deleted outright.
    void TearDown() override
    {
        Held.clear();
        ComponentWorldTest::TearDown();
    }
    // Both scales are 1, so a sample's column and row are also its X and Y in the world; tests
    // that need another cell size set the scale afterwards. The optional file only gives the
    // heightmap a source name, from which the terrain's name is derived or which is written to
    // XML. No file has to exist for it.
    static CSmartPointer<CResourceObject_Heightmap> Heightmap(unsigned int width, unsigned int height,
                                                              const char* file = nullptr)
    {
        CSmartPointer<CResourceObject_Heightmap> heightmap = new CResourceObject_Heightmap(CString("ground"));
        heightmap->Resize(width, height);
        heightmap->SetHorizontalScale(1.0f);
        heightmap->SetVerticalScale(1.0f);
        if (file)
            heightmap->SetFileSource(CFile(file));
        return heightmap;
    }
    // A square texture of one colour, so that a bake can be checked at a single pixel wherever it
    // lies. The format matters for layers: a PF_RGB888 layer multiplies, a PF_RGBA8888 one is
    // blended by its alpha.
    static CSmartPointer<CResourceObject_Texture> Texture(unsigned int side, const CColor& colour,
                                                          EPixelFormat format = PF_RGBA8888)
    {
        CSmartPointer<CResourceObject_Texture> texture =
            new CResourceObject_Texture(CString("layer"), side, side, format);
        texture->ResetImage(colour);
        return texture;
    }
    static CSmartPointer<CResourceObject_TerrainMaterial> TerrainMaterial(const char* name, float red)
    {
        CSmartPointer<CResourceObject_TerrainMaterial> material = new CResourceObject_TerrainMaterial(CString(name));
        material->ReadFromXML(*Parse(TerrainMaterialXml(red)));
        return material;
    }
    // Makes the component by class name through the class manager and reads the given XML into it,
    // an empty object element when there is none. Held takes a reference, so the raw pointer
    // returned stays valid until Held is cleared or, for an attached component, as long as its
    // owner keeps it.
    CObjectComponent_Terrain* NewTerrain(const std::string& xml = "")
    {
        auto* component = dynamic_cast<CObjectComponent_Terrain*>(
            CClass::GetClassManager()->CreateClassFromName(CString("CObjectComponent_Terrain")));
        Log += CaptureStdoutOf([&] {
            component->ReadFromXML(*Parse("<object class='CObjectComponent_Terrain'>" + xml + "</object>"));
        });
        Held.push_back(component);
        return component;
    }
    // The first vertex of a chunk's vertex data: where its clip range starts (cell size 1).
    static C3DVector FirstVertex(CGraphicsObject_Terrain& chunk)
    {
        // The vertex data is asked for after the buffers have been generated, and the position is
        // copied out between Lock and Unlock, so nothing refers to the buffer's memory once it is
        // unlocked.
        chunk.GenerateVertexBuffers();
        CVertexBuffer* buffer = chunk.GetVertexData(0)->VertexBuffer;
        buffer->Lock();
        const C3DVector at = CVertexBuffer::Iterator(*buffer, 0).Position();
        buffer->Unlock();
        return at;
    }
    static void ExpectPixel(const CResourceObject_Texture& texture, unsigned int x, unsigned int y,
                            const CColor& expected)
    {
        // The tolerance of 0.01 allows for the rounding of 8-bit channels, where one step is
        // 1/255, about 0.004. Several multiplications in a row can each add such an error.
        const CColor got = texture.GetPixel(x, y);
        EXPECT_NEAR(got.r, expected.r, 0.01f);
        EXPECT_NEAR(got.g, expected.g, 0.01f);
        EXPECT_NEAR(got.b, expected.b, 0.01f);
        EXPECT_NEAR(got.a, expected.a, 0.01f);
    }

    // Owning references to the components made by NewTerrain. They are released in TearDown ahead
    // of the base class's work.
    std::vector<CSmartPointer<CObjectComponent_Terrain>> Held;
    // Output gathered from reads, activations and exports, printed with an assertion when one
    // fails.
    std::string Log;
};
} // namespace

// [SECTION] Grid

TEST_F(TerrainComponentTest, AHundredBySixtyFourHeightmapGivesFourByTwoChunksOfThirtyTwoCells)
{
    // Counts round up: 100 samples need 4 chunks of 32 along x (the last starts at 96), and 64
    // samples need exactly 2 along y, so there are 8 chunks.
    CObjectComponent_Terrain* terrain = NewTerrain();
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(100, 64);
    terrain->SetHeightmapResource(heightmap.Get());
    ASSERT_EQ(terrain->GetNumChunks(), 8u);
    EXPECT_NE(terrain->GetGroup(), nullptr);
    for (unsigned int cy = 0; cy < 2; ++cy)
        for (unsigned int cx = 0; cx < 4; ++cx)
        {
            // Chunks are numbered row by row, so with 4 columns the chunk at column 1 of row 1 is
            // number 5 and starts at (32, 32). The same number is its graphics-object slot in the
            // component.
            CGraphicsObject_Terrain* chunk = terrain->GetChunk(cy * 4 + cx);
            ASSERT_NE(chunk, nullptr);
            EXPECT_EQ(terrain->GetGraphicsObject(cy * 4 + cx), chunk);
            EXPECT_EQ(chunk->GetHeightMap(), heightmap.Get());
            EXPECT_EQ(chunk->GetGroup(), terrain->GetGroup());
            EXPECT_EQ(FirstVertex(*chunk), C3DVector(32.0f * cx, 32.0f * cy, 0.0f));
            // 32 cells in a row need 33 corners. The last column has this full size too, although
            // the heightmap has just samples 96 to 99 left for it.
            EXPECT_EQ(chunk->GetVertexData(0)->VertexBuffer->GetSize(), 33u * 33u);
            // Neighbours by number: 0 the previous row, 1 the next, 2 the previous column, 3 the next.
            EXPECT_EQ(chunk->GetNeighbour(0), cy > 0 ? terrain->GetChunk((cy - 1) * 4 + cx) : nullptr);
            EXPECT_EQ(chunk->GetNeighbour(1), cy < 1 ? terrain->GetChunk((cy + 1) * 4 + cx) : nullptr);
            EXPECT_EQ(chunk->GetNeighbour(2), cx > 0 ? terrain->GetChunk(cy * 4 + cx - 1) : nullptr);
            EXPECT_EQ(chunk->GetNeighbour(3), cx < 3 ? terrain->GetChunk(cy * 4 + cx + 1) : nullptr);
        }
}

// The boundary of the rounding: 32 samples still fit one chunk, one sample more starts a second. A
// single chunk has no neighbours, and the pair is linked from both sides, left to right by 3 and
// right to left by 2.
TEST_F(TerrainComponentTest, ThirtyTwoSamplesMakeOneChunkAndThirtyThreeTwoSideBySide)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    CSmartPointer<CResourceObject_Heightmap> square = Heightmap(32, 32);
    terrain->SetHeightmapResource(square.Get());
    ASSERT_EQ(terrain->GetNumChunks(), 1u);
    for (unsigned int side = 0; side < 4; ++side)
        EXPECT_EQ(terrain->GetChunk(0)->GetNeighbour(side), nullptr);

    // Setting another heightmap on the same component rebuilds the grid, so chunk pointers must be
    // fetched again afterwards.
    CSmartPointer<CResourceObject_Heightmap> wider = Heightmap(33, 32);
    terrain->SetHeightmapResource(wider.Get());
    ASSERT_EQ(terrain->GetNumChunks(), 2u);
    CGraphicsObject_Terrain* left = terrain->GetChunk(0);
    CGraphicsObject_Terrain* right = terrain->GetChunk(1);
    EXPECT_EQ(left->GetNeighbour(3), right);
    EXPECT_EQ(right->GetNeighbour(2), left);
    EXPECT_EQ(left->GetNeighbour(2), nullptr);
    EXPECT_EQ(right->GetNeighbour(3), nullptr);
    // Chunks come from the heightmap and not from the shape's default drawable, so asking for a
    // default for slot 0 gives null even while a grid exists.
    EXPECT_EQ(terrain->CreateDefaultGraphicsObject(0), nullptr);
}

TEST_F(TerrainComponentTest, ARebuildInTheWorldSwapsTheChunksInTheSceneGraphAndLeavesNoOldSlot)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    CSmartPointer<CResourceObject_Heightmap> big = Heightmap(64, 64);
    terrain->SetHeightmapResource(big.Get());
    Log += CaptureStdoutOf([&] { Attach(*NewObject("ground"), terrain); });
    // The world object now holds the component, so the fixture's own reference can go.
    Held.clear();
    ASSERT_EQ(terrain->GetNumChunks(), 4u);
    // Smart pointers keep the four old chunks alive through the rebuild; without them the checks
    // on their links below would read deleted objects.
    std::vector<CSmartPointer<CGraphicsObject_Terrain>> old;
    for (unsigned int i = 0; i < 4; ++i)
    {
        old.push_back(terrain->GetChunk(i));
        EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*old.back()));
    }

    CSmartPointer<CResourceObject_Heightmap> small = Heightmap(20, 20);
    // 20 x 20 samples make one chunk, so the grid shrinks from four to one. The component is
    // already in the world, and the new chunk must enter the scene graph without another
    // activation.
    terrain->SetHeightmapResource(small.Get());
    ASSERT_EQ(terrain->GetNumChunks(), 1u);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*terrain->GetChunk(0)));
    for (const CSmartPointer<CGraphicsObject_Terrain>& chunk : old)
    {
        EXPECT_FALSE(Graph().IsGraphicsObjectAttached(*chunk));
        // Left without links into the new grid or the group that went with the old one.
        EXPECT_EQ(chunk->GetGroup(), nullptr);
        EXPECT_EQ(chunk->GetNeighbour(3), nullptr);
    }
    // Slots 1 to 3 belonged to the bigger grid. A chunk left there would still be reachable
    // through the shape although the grid no longer counts it.
    for (unsigned int i = 1; i < 4; ++i)
        EXPECT_EQ(terrain->GetGraphicsObject(i), nullptr);
}

TEST_F(TerrainComponentTest, TheLightmapReachesOnlyTheChunksThatExistWhenItIsSet)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(40, 20);
    CSmartPointer<CResourceObject_Texture> lightmap = Texture(4, CColor(1, 1, 1, 1));
    terrain->SetHeightmapResource(heightmap.Get());
    terrain->SetLightmap(lightmap.Get());
    EXPECT_EQ(terrain->GetChunk(0)->GetLightmap(), lightmap.Get());
    EXPECT_EQ(terrain->GetChunk(1)->GetLightmap(), lightmap.Get());

    // Setting the same heightmap again still rebuilds the grid. The component remembers the
    // lightmap, but the new chunks start without it, so code that changes the heightmap has to set
    // the lightmap again if the chunks are to have it.
    terrain->SetHeightmapResource(heightmap.Get());
    EXPECT_EQ(terrain->GetLightmap(), lightmap.Get());
    EXPECT_EQ(terrain->GetChunk(0)->GetLightmap(), nullptr);
    EXPECT_EQ(terrain->GetChunk(1)->GetLightmap(), nullptr);
}

TEST_F(TerrainComponentTest, ReadingATerrainChildLeavesTheTerrainUnsetAndWritingNamesTheFiles)
{
    // The file exists, so the null terrain below is not due to a missing file: the read leaves the
    // Terrain child alone.
    Folder.WriteFile("maps/x.ter", "not read");
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(8, 8);
    heightmap->SetFileSource(CFile("maps/x_heightmap.hmp"));
    CObjectComponent_Terrain* terrain = NewTerrain("<Terrain Resource='maps/x.ter'/>");
    EXPECT_EQ(terrain->GetTerrainResource(), nullptr);
    EXPECT_EQ(terrain->GetNumChunks(), 0u);
    // Given after the read, so that the written XML has one resource with a file name beside two
    // that are unset. The unset ones are still written, with an empty Resource attribute, and the
    // path from the Terrain child is not carried over.
    terrain->SetHeightmapResource(heightmap.Get());

    CXmlElement written{CString("object")};
    terrain->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_NE(text.find("<Heightmap Resource=\"maps/x_heightmap.hmp\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Terrain Resource=\"\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Lightmap Resource=\"\""), std::string::npos) << text;
}

// [SECTION] Activation

TEST_F(TerrainComponentTest, ActivationFillsARegisteredGrassTerrainNamedAfterTheHeightmap)
{
    // The grass material has to be in place before the component is attached, because activation
    // makes the terrain and gives it this material.
    Folder.WriteFile(GrassFile, TerrainMaterialXml(0.25f));
    // A file of that name exists, with another size: it is not what the component gets.
    Folder.WriteFile("maps/a_terrain.ter", "not a terrain");
    // The terrain's name comes from the heightmap's: "maps/a_heightmap.hmp" gives
    // "maps/a_terrain.ter", in the same folder.
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(40, 20, "maps/a_heightmap.hmp");
    CObjectComponent_Terrain* terrain = NewTerrain();
    terrain->SetHeightmapResource(heightmap.Get());
    CWorldObject* owner = NewObject("ground");
    // The owner is moved before the component is attached, so that chunks made during activation
    // have a position other than the origin to pick up.
    owner->SetPosition(C3DVector(-63, -60, -0.5f));
    Log += CaptureStdoutOf([&] { Attach(*owner, terrain); });
    Held.clear();

    CResourceObject_Terrain* made = terrain->GetTerrainResource();
    ASSERT_NE(made, nullptr) << Log;
    // The terrain is registered under the name that its file would have, so a later request for
    // that file by name finds this one in memory.
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource(
                  CResourceObject::GetResourceNameForFile(CFile("maps/a_terrain.ter")), Class_CResourceObject_Terrain),
              made);
    EXPECT_EQ(made->GetFileSource().GetRelativePathName(false), CString("maps/a_terrain.ter"));
    // The size follows the heightmap's 40 x 20 samples, which keeps one weight per height sample.
    ASSERT_EQ(made->GetWidth(), 40u);
    ASSERT_EQ(made->GetHeight(), 20u);
    ASSERT_EQ(made->GetNumMaterials(), 1u);
    EXPECT_EQ(made->GetMaterial(0)->GetFileSource().GetRelativePathName(false), CString(GrassFile));
    // Material 0 has full weight at every sample, so the ground is grass throughout.
    for (unsigned int y = 0; y < 20; ++y)
        for (unsigned int x = 0; x < 40; ++x)
            ASSERT_EQ(made->GetValue(0u, x, y), 1.0f) << x << ", " << y;
    // The chunks were made again with it and show in the world where the ground is.
    ASSERT_EQ(terrain->GetNumChunks(), 2u);
    for (unsigned int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(terrain->GetChunk(i)->GetTerrainResource(), made);
        EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*terrain->GetChunk(i)));
        // Made after the shape placed its drawables, placed at the owner all the same.
        EXPECT_EQ(terrain->GetChunk(i)->Position, C3DVector(-63, -60, -0.5f));
    }
}

// Both parts of the name are needed: "maps/a.hmp" lacks the "_heightmap" ending and
// "maps/a_heightmap.png" has the wrong extension. The chunks are still built, since they depend on
// the heightmap alone.
TEST_F(TerrainComponentTest, AHeightmapNotNamedLikeOneLeavesTheComponentWithoutATerrain)
{
    // With the grass material present, the heightmap's name is the one thing that can keep the
    // terrain from being made.
    Folder.WriteFile(GrassFile, TerrainMaterialXml(0.25f));
    for (const char* file : {"maps/a.hmp", "maps/a_heightmap.png"})
    {
        SCOPED_TRACE(file);
        CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(8, 8, file);
        CObjectComponent_Terrain* terrain = NewTerrain();
        terrain->SetHeightmapResource(heightmap.Get());
        Log += CaptureStdoutOf([&] { Attach(*NewObject("ground"), terrain); });
        EXPECT_EQ(terrain->GetTerrainResource(), nullptr);
        EXPECT_EQ(terrain->GetNumChunks(), 1u);
    }
    Held.clear();
}

// [SECTION] Bake

TEST_F(TerrainComponentTest, LayersApplyInNumberOrderThenTheLightmapMultipliesAndGivesItsAlpha)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    // The textures differ in size on purpose: base 256, layers 64, lightmap 512. The bake comes
    // out at 512, so the smaller ones have to be stretched over it.
    CSmartPointer<CResourceObject_Texture> base = Texture(256, CColor(1, 1, 1, 1));
    CSmartPointer<CResourceObject_Texture> lightmap = Texture(512, CColor(1, 0.5f, 1, 0.6f));
    // Painted red by its alpha, then halved by the 24-bit layer's red: the other order would leave it pure red.
    CSmartPointer<CResourceObject_Texture> paint = Texture(64, CColor(1, 0, 0, 1));
    CSmartPointer<CResourceObject_Texture> darken = Texture(64, CColor(0.5f, 1, 1, 1), PF_RGB888);
    terrain->SetNamedTexture(CIndexedString(CString("terrain"), CIndexedString::NoNumber), base.Get());
    terrain->SetNamedTexture(CIndexedString(CString("terrainlayer0"), CIndexedString::NoNumber), paint.Get());
    // Number 1 is left out: a gap in the layer numbers does not end the walk through them.
    terrain->SetNamedTexture(CIndexedString(CString("terrainlayer2"), CIndexedString::NoNumber), darken.Get());
    // The bake needs a lightmap, so it is set before PostSerialize, which does the baking.
    terrain->SetLightmap(lightmap.Get());
    terrain->PostSerialize();

    CResourceObject_Texture* baked = terrain->GetFinalTexture();
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->GetResourceName(), CString("TerrainTexture"));
    EXPECT_EQ(baked->GetWidth(), 512u);
    EXPECT_EQ(baked->GetHeight(), 512u);
    EXPECT_EQ(baked->GetFormat(), PF_RGBA8888);
    // The bake is also stored under the name "combined", while the base under "terrain" stays the
    // texture that was given, so a second bake can start from it.
    EXPECT_EQ(terrain->GetNamedTexture(CIndexedString(CString("combined"), CIndexedString::NoNumber)), baked);
    EXPECT_EQ(terrain->GetBaseTexture(), base.Get());
    // White becomes (1, 0, 0) under the paint, (0.5, 0, 0) under the darkening layer, and stays so
    // under the lightmap's (1, 0.5, 1) because green is already 0. The alpha of 0.6 is the
    // lightmap's own.
    ExpectPixel(*baked, 300, 100, CColor(0.5f, 0, 0, 0.6f));
}

// Each case bakes a new component, so no layer or blend texture is carried from one case to the
// next.
TEST_F(TerrainComponentTest, EachLayerKindAndTheBlendTextureChangeTheBakeAsTheyShould)
{
    // PF_Unknown as the format stands for a case without a layer, where the layer's colour is not
    // used.
    struct Case
    {
        const char* Name;
        CColor Layer;
        EPixelFormat Format;
        bool Blend;
        CColor Expected;
    };
    // Base (0.8, 0.6, 0.4, 1) under a lightmap of (0.5, 1, 1, 0.9).
    const Case cases[] = {
        {"no layer", CColor(0, 0, 0, 0), PF_Unknown, false, CColor(0.4f, 0.6f, 0.4f, 0.9f)},
        {"24-bit layer multiplies by its red", CColor(0.5f, 0.1f, 0.1f, 1), PF_RGB888, false,
         CColor(0.2f, 0.3f, 0.2f, 0.9f)},
        {"32-bit layer of alpha 0 changes nothing", CColor(0, 1, 0, 0), PF_RGBA8888, false,
         CColor(0.4f, 0.6f, 0.4f, 0.9f)},
        {"blend texture gives the alpha", CColor(0, 0, 0, 0), PF_Unknown, true, CColor(0.4f, 0.6f, 0.4f, 0.3f)},
    };
    // Without a layer the bake is 0.8 x 0.5 = 0.4 in red, with green and blue kept and the alpha
    // 0.9 from the lightmap. The 24-bit layer scales all three channels by its red of 0.5, giving
    // (0.2, 0.3, 0.2); its own green and blue of 0.1 have no effect. A blend texture replaces the
    // alpha of 0.9 by its 0.3.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CObjectComponent_Terrain* terrain = NewTerrain();
        CSmartPointer<CResourceObject_Texture> base = Texture(8, CColor(0.8f, 0.6f, 0.4f, 1));
        CSmartPointer<CResourceObject_Texture> lightmap = Texture(8, CColor(0.5f, 1, 1, 0.9f));
        terrain->SetNamedTexture(CIndexedString(CString("terrain"), CIndexedString::NoNumber), base.Get());
        // Number 5 is used with no lower numbers set, so a layer counts wherever it stands in the
        // numbering.
        if (c.Format != PF_Unknown)
            terrain->SetNamedTexture(CIndexedString(CString("terrainlayer5"), CIndexedString::NoNumber),
                                     Texture(8, c.Layer, c.Format).Get());
        if (c.Blend)
            terrain->SetNamedTexture(CIndexedString(CString("terrainblend"), CIndexedString::NoNumber),
                                     Texture(8, CColor(1, 1, 1, 0.3f)).Get());
        terrain->SetLightmap(lightmap.Get());
        // Called directly instead of through PostSerialize, so the case tests the bake alone.
        terrain->BuildFinalTexture();
        ASSERT_NE(terrain->GetFinalTexture(), nullptr);
        ExpectPixel(*terrain->GetFinalTexture(), 3, 5, c.Expected);
    }
}

// The ground texture and lightmap as a level names them: PNG files read through the resource manager (and shared with
// whatever else names them).
class TerrainFilesTest : public TerrainComponentTest
{
protected:
    // Writes real PNG files, so that the textures can be read again from disk once their pixels
    // are gone. The base class's set-up comes first, and each empty file is then written over with
    // the image.
    void SetUp() override
    {
        TerrainComponentTest::SetUp();
        for (const auto& [file, colour] : {std::pair<const char*, CColor>{"maps/ground.png", CColor(0.2f, 0.6f, 0.4f, 1)},
                                          std::pair<const char*, CColor>{"maps/light.png", CColor(0.5f, 1, 1, 1)}})
        {
            Folder.WriteFile(file, "");
            ASSERT_TRUE(Texture(8, colour)->WriteToFile(CFile(file))) << file;
        }
    }
    // Asks for the file through the resource manager, which hands out one shared texture per file.
    // A test can thus reach the very object that a component reading LevelXml will get.
    static CResourceObject_Texture* Loaded(const char* file)
    {
        return dynamic_cast<CResourceObject_Texture*>(
            CResourceObject::ResourceManager.GetResource(CFile(file), Class_CResourceObject_Texture, true));
    }
    // Names both textures the bake needs, the ground under "terrain" and the lightmap, so
    // PostSerialize can bake without further set-up.
    static constexpr const char* LevelXml = "<NamedTextures><Texture name='terrain' resource='maps/ground.png'/>"
                                            "</NamedTextures><Lightmap Resource='maps/light.png'/>";
};

// Coming back to a level: the mini-map drew the ground texture meanwhile, and its upload dropped the pixels the bake
// reads. They are read from the file again: the bake is the ground's colour under the lightmap, not black.
TEST_F(TerrainFilesTest, ABakeReadsAGroundTextureWhoseUploadDroppedItsPixelsFromItsFile)
{
    CResourceObject_Texture* ground = nullptr;
    Log += CaptureStdoutOf([&] { ground = Loaded("maps/ground.png"); });
    ASSERT_NE(ground, nullptr) << Log;
    // Stands in for the upload that drops the pixels. The texture stays registered, so the
    // component read next gets this same object with its pixels missing.
    ground->ReleaseImageData();
    CObjectComponent_Terrain* terrain = NewTerrain(LevelXml);
    Log += CaptureStdoutOf([&] { terrain->PostSerialize(); });
    ASSERT_NE(terrain->GetFinalTexture(), nullptr) << Log;
    EXPECT_EQ(terrain->GetBaseTexture(), ground);
    // The ground's (0.2, 0.6, 0.4) under the lightmap's (0.5, 1, 1) gives 0.2 x 0.5 = 0.1 in red.
    // A bake from the dropped pixels would give black instead.
    ExpectPixel(*terrain->GetFinalTexture(), 3, 5, CColor(0.1f, 0.6f, 0.4f, 1));
    EXPECT_EQ(Log.find(" without its pixels"), std::string::npos) << Log;

    // One made in memory has no file to read them from: the bake says so.
    CSmartPointer<CResourceObject_Texture> made = Texture(8, CColor(1, 1, 1, 1));
    made->ReleaseImageData();
    // Takes the place of the file's texture under the name "terrain", so the next bake has this
    // one as its base.
    terrain->SetNamedTexture(CIndexedString(CString("terrain"), CIndexedString::NoNumber), made.Get());
    const std::string warned = CaptureStdoutOf([&] { terrain->BuildFinalTexture(); });
    EXPECT_NE(warned.find("WARNING: terrain "), std::string::npos) << warned;
    EXPECT_NE(warned.find(" bakes texture layer without its pixels"), std::string::npos) << warned;
}

// A saved state reads back what was written: the files it names, and no entry for the bake made in memory, which the
// state read makes again the same.
TEST_F(TerrainFilesTest, AWrittenStateReadsBackItsTexturesAndBakesTheSame)
{
    // The first component bakes before it is written, so that a "combined" texture exists which
    // the writing has to leave out.
    CObjectComponent_Terrain* first = NewTerrain(LevelXml);
    Log += CaptureStdoutOf([&] { first->PostSerialize(); });
    ASSERT_NE(first->GetFinalTexture(), nullptr) << Log;
    CXmlElement written{CString("object")};
    first->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_NE(text.find("<Lightmap Resource=\"maps/light.png\""), std::string::npos) << text;
    EXPECT_EQ(text.find("combined"), std::string::npos) << text;

    auto* second = dynamic_cast<CObjectComponent_Terrain*>(
        CClass::GetClassManager()->CreateClassFromName(CString("CObjectComponent_Terrain")));
    Held.push_back(second);
    Log += CaptureStdoutOf([&] {
        // Reading restores the texture names and PostSerialize bakes from them, so the two calls
        // must come in this order.
        second->ReadFromXML(written);
        second->PostSerialize();
    });
    // Textures that come from files are shared, so both components hold the same objects. The
    // bakes belong to their components, so they are two textures with equal pixels.
    EXPECT_EQ(second->GetLightmap(), first->GetLightmap());
    EXPECT_EQ(second->GetBaseTexture(), first->GetBaseTexture());
    ASSERT_NE(second->GetFinalTexture(), nullptr) << Log;
    EXPECT_NE(second->GetFinalTexture(), first->GetFinalTexture());
    ExpectPixel(*second->GetFinalTexture(), 3, 5, CColor(0.1f, 0.6f, 0.4f, 1));
    CXmlElement again{CString("object")};
    second->WriteToXML(again, true);
    // Writing the second component gives the same text, so saving and loading repeatedly does not
    // let the state drift.
    EXPECT_EQ(ToText(again), text);
}

// A texture already stored as "combined" is taken as the final one. The lightmap is set as well,
// so a bake would have had what it needs; the missing base shows that PostSerialize did not even
// make a default one.
TEST_F(TerrainComponentTest, ANamedCombinedTextureIsAdoptedUnbakedAndShownByEveryChunk)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(64, 40);
    terrain->SetHeightmapResource(heightmap.Get());
    CSmartPointer<CResourceObject_Texture> combined = Texture(16, CColor(0, 1, 0, 1));
    terrain->SetNamedTexture(CIndexedString(CString("combined"), CIndexedString::NoNumber), combined.Get());
    terrain->SetLightmap(Texture(16, CColor(1, 1, 1, 1)).Get());
    terrain->PostSerialize();
    EXPECT_EQ(terrain->GetFinalTexture(), combined.Get());
    EXPECT_EQ(terrain->GetBaseTexture(), nullptr);
    // 64 samples make 2 columns and 40 make 2 rows.
    ASSERT_EQ(terrain->GetNumChunks(), 4u);
    for (unsigned int j = 0; j < 4; ++j)
    {
        const CResourceObject_Material* material = terrain->GetChunk(j)->GetMaterial(0);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetTexture(0, 0), combined.Get());
    }
}

// A base texture alone is not enough for a bake. The materials are set explicitly afterwards to
// show that the chunk still gets a material, with no texture in stage 0.
TEST_F(TerrainComponentTest, WithoutALightmapNothingIsBakedAndStageZeroStaysEmpty)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(16, 16);
    terrain->SetHeightmapResource(heightmap.Get());
    terrain->SetNamedTexture(CIndexedString(CString("terrain"), CIndexedString::NoNumber),
                             Texture(8, CColor(1, 1, 1, 1)).Get());
    terrain->PostSerialize();
    terrain->SetTerrainMaterials();
    EXPECT_EQ(terrain->GetFinalTexture(), nullptr);
    EXPECT_EQ(terrain->GetNamedTexture(CIndexedString(CString("combined"), CIndexedString::NoNumber)), nullptr);
    const CResourceObject_Material* material = terrain->GetChunk(0)->GetMaterial(0);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetTexture(0, 0), nullptr);
}

// The side is the width rounded up to a power of two and then doubled: 100 goes to 128 and gives
// 256, 128 is already a power and gives 256 too, 129 goes to 256 and gives 512, and 1 gives 2. The
// height of 3 in the wider cases does not make the texture smaller or oblong.
TEST_F(TerrainComponentTest, WithoutATerrainTextureASandyBaseIsSizedFromTheHeightmap)
{
    const std::pair<unsigned int, unsigned int> sizes[] = {{100, 256}, {128, 256}, {129, 512}, {1, 2}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.first);
        CObjectComponent_Terrain* terrain = NewTerrain();
        CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(size.first, size.first == 1 ? 1 : 3);
        terrain->SetHeightmapResource(heightmap.Get());
        terrain->BuildDefaultTerrainTexture();
        CResourceObject_Texture* base = terrain->GetBaseTexture();
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->GetWidth(), size.second);
        EXPECT_EQ(base->GetHeight(), size.second);
        // The new base is stored under "terrain", as if the level had named it, so a bake finds it
        // there.
        EXPECT_EQ(terrain->GetNamedTexture(CIndexedString(CString("terrain"), CIndexedString::NoNumber)), base);
        // The corner pixel of the first row, to show that the sand colour reaches the far edge of
        // the texture.
        ExpectPixel(*base, size.second - 1, 0, CColor(1.0f, 0.8f, 0.5f, 1.0f));
    }
    // Nothing without a heightmap.
    CObjectComponent_Terrain* bare = NewTerrain();
    bare->BuildDefaultTerrainTexture();
    EXPECT_EQ(bare->GetBaseTexture(), nullptr);
}

// [SECTION] Materials

TEST_F(TerrainComponentTest, WithoutATerrainSlotZeroIsTheShapesOwnUnlessEmpty)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    // Taken before the grid exists, to compare with what the chunks show later: without a terrain
    // they share the shape's own material, and the final texture is put into that material itself.
    CResourceObject_Material* own = terrain->GetMaterial(0, 0);
    ASSERT_NE(own, nullptr);
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(40, 8);
    terrain->SetHeightmapResource(heightmap.Get());
    terrain->SetLightmap(Texture(4, CColor(1, 1, 1, 1)).Get());
    terrain->PostSerialize();
    for (unsigned int j = 0; j < 2; ++j)
        EXPECT_EQ(terrain->GetChunk(j)->GetMaterial(0), own);
    EXPECT_EQ(own->GetTexture(0, 0), terrain->GetFinalTexture());

    // An emptied slot takes a copy of the default terrain material, with the terrain shader when it has none.
    Folder.WriteFile(CObjectComponent_Terrain::DefaultMaterialFile,
                     "<object class='CResourceObject_Material'><Array class='RenderPass'>"
                     "<object class='RenderPass' Index='0'><DiffuseColor r='0.3' g='0' b='0' a='1'/></object>"
                     "</Array></object>");
    Folder.WriteFile("resources/shaders/opaqueterrain.shd", "<object class='CResourceObject_Shader'/>");
    // The deleted entry empties slot 0 while the XML is read; a plain component starts with a
    // material there.
    CObjectComponent_Terrain* emptied =
        NewTerrain("<object class='CResourceObject_Material' Index='0' deleted='true'/>");
    emptied->SetHeightmapResource(heightmap.Get());
    Log += CaptureStdoutOf([&] { emptied->SetTerrainMaterials(); });
    CResourceObject_Material* copy = emptied->GetMaterial(0, 0);
    ASSERT_NE(copy, nullptr) << Log;
    const auto* file = dynamic_cast<CResourceObject_Material*>(CResourceObject::ResourceManager.GetResource(
        CFile(CObjectComponent_Terrain::DefaultMaterialFile), Class_CResourceObject_Material, true));
    // The slot has a copy, so setting a shader and a texture on it does not alter the material
    // that the resource manager shares with other users of the file.
    EXPECT_NE(copy, file);
    EXPECT_NEAR(copy->GetDiffuseColor(0).r, 0.3f, 1e-5f);
    ASSERT_NE(copy->GetShaderResource(0), nullptr);
    EXPECT_EQ(copy->GetShaderResource(0)->GetFileSource().GetRelativePathName(false),
              CString("resources/shaders/opaqueterrain.shd"));
    EXPECT_EQ(emptied->GetChunk(1)->GetMaterial(0), copy);
}

// The three reds tell the materials apart: slot 1 must show 0.2 and slot 2 must show 0.3. Slot 0
// stays the shape's own material, so the first terrain material's 0.1 is not shown there.
TEST_F(TerrainComponentTest, ThreeTerrainMaterialsGiveTheShapesSlotZeroAndCopiesOfMaterialsOneAndTwo)
{
    Folder.WriteFile("resources/shaders/opaqueterrain.shd", "<object class='CResourceObject_Shader'/>");
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(40, 8);
    CSmartPointer<CResourceObject_Terrain> ground = new CResourceObject_Terrain(CString("ground.ter"), 40, 8);
    CSmartPointer<CResourceObject_TerrainMaterial> kinds[3] = {
        TerrainMaterial("a", 0.1f), TerrainMaterial("b", 0.2f), TerrainMaterial("c", 0.3f)};
    for (auto& kind : kinds)
        ground->AddMaterial(*kind);
    CObjectComponent_Terrain* terrain = NewTerrain();
    CResourceObject_Material* own = terrain->GetMaterial(0, 0);
    terrain->SetHeightmapResource(heightmap.Get());
    terrain->SetLightmap(Texture(4, CColor(1, 1, 1, 1)).Get());
    terrain->PostSerialize();
    // The terrain arrives after the bake. Setting it must give the chunks their materials again
    // and put the texture that is already baked into the new copies as well.
    Log += CaptureStdoutOf([&] { terrain->SetTerrainResource(ground.Get()); });

    ASSERT_EQ(terrain->GetNumChunks(), 2u);
    for (unsigned int j = 0; j < 2; ++j)
    {
        CGraphicsObject_Terrain* chunk = terrain->GetChunk(j);
        EXPECT_EQ(chunk->GetTerrainResource(), ground.Get());
        EXPECT_EQ(chunk->GetMaterial(0), own);
        for (unsigned int i = 1; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            const CResourceObject_Material* material = chunk->GetMaterial(i);
            ASSERT_NE(material, nullptr);
            // One shared copy per slot, never the terrain material's own.
            EXPECT_EQ(material, terrain->GetChunk(0)->GetMaterial(i));
            EXPECT_NE(material, kinds[i]->GetMaterial());
            EXPECT_NEAR(material->GetDiffuseColor(0).r, 0.1f * (i + 1), 1e-5f);
            ASSERT_NE(material->GetShaderResource(0), nullptr) << Log;
            EXPECT_EQ(material->GetTexture(0, 0), terrain->GetFinalTexture());
        }
    }
    // The shader was set on the copy, so the terrain material, which other terrains may share,
    // still has none.
    EXPECT_EQ(kinds[1]->GetMaterial()->GetShaderResource(0), nullptr);
}

// Entries 0 and 1 are a terrain material without a material, entry 2 is skipped by setting number
// 3 directly, and entry 3 is complete. Slots 1 and 2 stay null for these two different reasons,
// slot 0 is filled from the shape, and the last material keeps its number instead of moving up.
TEST_F(TerrainComponentTest, ATerrainMaterialEntryWithoutAMaterialLeavesItsSlotEmpty)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(8, 8);
    CSmartPointer<CResourceObject_Terrain> ground = new CResourceObject_Terrain(CString("ground.ter"), 8, 8);
    CSmartPointer<CResourceObject_TerrainMaterial> bare = new CResourceObject_TerrainMaterial(CString("bare"));
    CSmartPointer<CResourceObject_TerrainMaterial> last = TerrainMaterial("last", 0.5f);
    ground->AddMaterial(*bare);
    ground->AddMaterial(*bare);
    ground->SetMaterial(3, *last);
    CObjectComponent_Terrain* terrain = NewTerrain();
    terrain->SetHeightmapResource(heightmap.Get());
    Log += CaptureStdoutOf([&] { terrain->SetTerrainResource(ground.Get()); });
    CGraphicsObject_Terrain* chunk = terrain->GetChunk(0);
    EXPECT_NE(chunk->GetMaterial(0), nullptr);
    EXPECT_EQ(chunk->GetMaterial(1), nullptr);
    EXPECT_EQ(chunk->GetMaterial(2), nullptr);
    ASSERT_NE(chunk->GetMaterial(3), nullptr);
    EXPECT_NEAR(chunk->GetMaterial(3)->GetDiffuseColor(0).r, 0.5f, 1e-5f);
}

// [SECTION] Mesh export

namespace
{
// Puts fixed values into the shared random tables for a test and gives the drawn ones back afterwards.
class FixedRandomTables
{
public:
    FixedRandomTables(float offset, float scale)
    {
        // The tables are drawn before they are saved, so that the destructor puts back drawn
        // numbers.
        CGraphicsObject_Terrain::InitRandomNumbers();
        std::copy(std::begin(Offsets()), std::end(Offsets()), std::begin(SavedOffsets));
        std::copy(std::begin(Scales()), std::end(Scales()), std::begin(SavedScales));
        std::fill(std::begin(Offsets()), std::end(Offsets()), offset);
        std::fill(std::begin(Scales()), std::end(Scales()), scale);
    }
    ~FixedRandomTables()
    {
        std::copy(std::begin(SavedOffsets), std::end(SavedOffsets), std::begin(Offsets()));
        std::copy(std::begin(SavedScales), std::end(SavedScales), std::begin(Scales()));
    }

private:
    // Returns a reference to the whole array and not a pointer, so std::begin and std::end know
    // its length.
    static float (&Offsets())[CGraphicsObject_Terrain::NumRandomNumbers]
    {
        return CGraphicsObject_Terrain::TerrainRandomOffsets;
    }
    static float (&Scales())[CGraphicsObject_Terrain::NumRandomNumbers]
    {
        return CGraphicsObject_Terrain::TerrainRandomScales;
    }
    float SavedOffsets[CGraphicsObject_Terrain::NumRandomNumbers];
    float SavedScales[CGraphicsObject_Terrain::NumRandomNumbers];
};

// A terrain material with a material and, per entry, a foliage type (with its own material when the flag is set).
std::string FoliageMaterialXml(const std::vector<bool>& typesWithMaterial, float width = 0.0f)
{
    // The width is 0 by default, which collapses a plant's quads onto its spot and makes the
    // position readable from the vertices. A flag of false gives a foliage type that is enabled
    // but has no material, and such a type gets no sub-mesh.
    std::string xml = "<object class='CResourceObject_TerrainMaterial'><Material/>";
    for (size_t i = 0; i < typesWithMaterial.size(); ++i)
        xml += "<Foliage enabled='true' index='" + std::to_string(i) + "' width='" + std::to_string(width) +
               "' height='5'>" + (typesWithMaterial[i] ? "<Material/>" : "") + "</Foliage>";
    return xml + "</object>";
}

// Copies a sub-mesh into a raw mesh, whose vertices, indices and corner colours can be read
// directly. A slot without a sub-mesh gives null, so callers assert on the result where that can
// happen.
CSmartPointer<CResourceObject_RawTriangleMesh> ReadBack(const CResourceObject_SegmentedMesh& mesh, unsigned slot)
{
    const CResourceObject_TriangleMesh* sub = mesh.GetSubMesh(slot);
    return sub ? new CResourceObject_RawTriangleMesh(*sub) : nullptr;
}
} // namespace

// Each terrain material takes two consecutive sub-meshes: material m has its flat part at 2m and
// its slope part at 2m + 1. The heights grow with the square of the column, so that each step
// along x is steeper than the one before and both parts get cells.
TEST_F(TerrainComponentTest, ExportGivesTwoSubMeshesPerTerrainMaterialOnBoneZeroTheFirstWithEveryCell)
{
    // A ramp along x on 5 x 4 samples of cell 10, all of the first material.
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(5, 4);
    heightmap->SetHorizontalScale(10.0f);
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 5; ++x)
            heightmap->SetHeight(x, y, 0.01f * x * x);
    CSmartPointer<CResourceObject_Terrain> ground = new CResourceObject_Terrain(CString("ground.ter"), 5, 4);
    CSmartPointer<CResourceObject_TerrainMaterial> kinds[3] = {
        TerrainMaterial("a", 0.1f), TerrainMaterial("b", 0.2f), TerrainMaterial("c", 0.3f)};
    // Filling with a material that the terrain does not have yet makes it number 0; the two added
    // next become 1 and 2 and have no weight.
    ground->FillMaterial(1.0f, *kinds[0]);
    ground->AddMaterial(*kinds[1]);
    ground->AddMaterial(*kinds[2]);
    CObjectComponent_Terrain* terrain = NewTerrain();
    // The export needs both a heightmap and a terrain resource. Null is the answer with neither,
    // and again below with the heightmap alone.
    EXPECT_EQ(terrain->GenerateTerrainMeshResource(), nullptr);
    terrain->SetHeightmapResource(heightmap.Get());
    EXPECT_EQ(terrain->GenerateTerrainMeshResource(), nullptr);
    Log += CaptureStdoutOf([&] { terrain->SetTerrainResource(ground.Get()); });

    CSmartPointer<CResourceObject_SegmentedMesh> foliage;
    CSmartPointer<CResourceObject_SegmentedMesh> mesh;
    Log += CaptureStdoutOf([&] { mesh = terrain->GenerateTerrainMeshResource(&foliage); });
    ASSERT_NE(mesh, nullptr);
    // The name is the terrain's without its extension, and the foliage mesh adds "_Foliage" to it.
    // The mesh is registered under this name.
    EXPECT_EQ(mesh->GetResourceName(), CString("landscapemesh_from_ground"));
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource(CString("landscapemesh_from_ground"),
                                                                     Class_CResourceObject_SegmentedMesh),
              mesh.Get());
    ASSERT_NE(foliage, nullptr);
    EXPECT_EQ(foliage->GetResourceName(), CString("landscapemesh_from_ground_Foliage"));
    // These materials define no foliage, so the foliage mesh is made but stays empty.
    EXPECT_EQ(foliage->GetNumSubMeshes(), 0u);
    // There are as many bones as sub-meshes, two for each of the three materials, although all the
    // sub-meshes hang on bone 0.
    EXPECT_EQ(mesh->GetNumBones(), 6);
    ASSERT_EQ(mesh->GetNumSubMeshes(), 6u);
    for (unsigned int j = 0; j < 6; ++j)
        EXPECT_EQ(mesh->GetBoneIndexForSubMesh(j), 0u) << j;
    // 5 x 4 samples enclose 4 x 3 cells of two triangles, 24 in all. The flat part has the steep
    // cells too and fades them by colour.
    EXPECT_EQ(mesh->GetSubMesh(0)->GetNumTriangles(), 2u * 4u * 3u);
    // The ramp steepens along x: the flat part of material 0 shades the first column 0.65 and lightens with the step
    // (0.65 + d k, k = 16) while its share falls (1 - |d| k); its slope part has the steep cells.
    CSmartPointer<CResourceObject_RawTriangleMesh> flat = ReadBack(*mesh, 0);
    CSmartPointer<CResourceObject_RawTriangleMesh> steep = ReadBack(*mesh, 1);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(steep, nullptr);
    EXPECT_GT(steep->GetNumTriangles(), 0u);
    // Materials 1 and 2 have no weight anywhere: their sub-meshes keep no triangle.
    for (unsigned int j = 2; j < 6; ++j)
        EXPECT_EQ(mesh->GetSubMesh(j)->GetNumTriangles(), 0u) << j;
    for (size_t corner = 0; corner < flat->VertexIndices.size(); ++corner)
    {
        const C3DVector& at = flat->Vertices[flat->VertexIndices[corner]];
        const float x = at.X / 10.0f;
        // The height difference to the previous column, not divided by the cell size; column 0 has
        // none before it. At column 2, d = 0.01 x (4 - 1) = 0.03, so the colour is (1 - 0.48) x
        // (0.65 + 0.48) = 0.588. At column 4, d = 0.07 makes the share 1 - 1.12 negative, and the
        // clamp gives 0.
        const float d = x > 0.5f ? 0.01f * (x * x - (x - 1) * (x - 1)) : 0.0f;
        const float expected = std::min(std::max((1 - 16 * d) * (0.65f + 16 * d), 0.0f), 1.0f);
        ASSERT_NEAR(flat->Colors[corner].r, expected, 1e-3f) << at.X;
    }
}

// With no slope the shade is the constant 0.65, so the corner colours show the material's weight
// directly.
TEST_F(TerrainComponentTest, ExportOfFlatGroundLeavesTheSlopePartsEmptyAndShadesByWeight)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(4, 4);
    CSmartPointer<CResourceObject_Terrain> ground = new CResourceObject_Terrain(CString("flat.ter"), 4, 4);
    CSmartPointer<CResourceObject_TerrainMaterial> a = TerrainMaterial("a", 0.1f);
    CSmartPointer<CResourceObject_TerrainMaterial> b = TerrainMaterial("b", 0.2f);
    ground->AddMaterial(*a);
    ground->AddMaterial(*b);
    // Material 0 grows along x from nothing in column 0; material 1 has no weight anywhere.
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 4; ++x)
            ground->SetMaterialWeightAtPosition(x, y, 0.25f * x, 0);
    CObjectComponent_Terrain* terrain = NewTerrain();
    terrain->SetHeightmapResource(heightmap.Get());
    Log += CaptureStdoutOf([&] { terrain->SetTerrainResource(ground.Get()); });
    CSmartPointer<CResourceObject_SegmentedMesh> mesh = terrain->GenerateTerrainMeshResource();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetNumSubMeshes(), 4u);
    // Sub-mesh 1 is the slope part of material 0, empty because nothing is steep; 2 and 3 belong
    // to material 1, empty because it has no weight.
    for (unsigned int j : {1u, 2u, 3u})
        EXPECT_EQ(mesh->GetSubMesh(j)->GetNumTriangles(), 0u) << j;
    CSmartPointer<CResourceObject_RawTriangleMesh> flat = ReadBack(*mesh, 0);
    // 4 x 4 samples enclose 3 x 3 cells of two triangles. The first column has weight 0, yet its
    // cells stay, since their other corners have weight.
    EXPECT_EQ(flat->GetNumTriangles(), 18u);
    for (size_t corner = 0; corner < flat->VertexIndices.size(); ++corner)
    {
        const float x = flat->Vertices[flat->VertexIndices[corner]].X;
        // The cell size is 1, so X is the column: at column 3 the weight is 0.75 and the colour
        // 0.65 x 0.75 = 0.4875.
        ASSERT_NEAR(flat->Colors[corner].r, 0.65f * 0.25f * x, 1e-3f) << x;
    }
}

TEST_F(TerrainComponentTest, ExportSkipsAMissingTerrainMaterialAndKeepsTheOthersNumbers)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(3, 3);
    CSmartPointer<CResourceObject_Terrain> ground = new CResourceObject_Terrain(CString("gap.ter"), 3, 3);
    CSmartPointer<CResourceObject_TerrainMaterial> last = TerrainMaterial("last", 0.1f);
    // Setting number 1 directly leaves entry 0 without a terrain material.
    ground->SetMaterial(1, *last);
    CObjectComponent_Terrain* terrain = NewTerrain();
    terrain->SetHeightmapResource(heightmap.Get());
    Log += CaptureStdoutOf([&] { terrain->SetTerrainResource(ground.Get()); });
    CSmartPointer<CResourceObject_SegmentedMesh> mesh;
    const std::string log = CaptureStdoutOf([&] { mesh = terrain->GenerateTerrainMeshResource(); });
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(log.find("terrain_mat"), std::string::npos) << log;
    // The missing entry still takes its two places, so material 1 keeps sub-meshes 2 and 3. Code
    // that finds a material by halving the sub-mesh number therefore stays right when there are
    // gaps.
    EXPECT_EQ(mesh->GetNumBones(), 4);
    EXPECT_EQ(mesh->GetSubMesh(0), nullptr);
    EXPECT_EQ(mesh->GetSubMesh(1), nullptr);
    ASSERT_NE(mesh->GetSubMesh(2), nullptr);
    ASSERT_NE(mesh->GetSubMesh(3), nullptr);
}

// Foliage sub-meshes are numbered one after the other across the materials, without places for
// types that are left out. The number here therefore cannot be worked out from the material's
// number alone, as it can for the ground.
TEST_F(TerrainComponentTest, FoliageTakesOneSubMeshPerTypeWithAMaterialAcrossTheTerrainMaterials)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(16, 16);
    heightmap->SetHorizontalScale(10.0f);
    CSmartPointer<CResourceObject_Terrain> ground = new CResourceObject_Terrain(CString("meadow.ter"), 16, 16);
    CSmartPointer<CResourceObject_TerrainMaterial> kinds[4];
    // One list per terrain material and one flag per foliage type: true gives the type a material.
    // The four lists give 2 + 0 + 2 + 0 = 4 sub-meshes.
    const std::vector<bool> types[4] = {{true, true}, {}, {true, false, true}, {false}};
    const char* names[4] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
    {
        kinds[i] = new CResourceObject_TerrainMaterial(CString(names[i]));
        kinds[i]->ReadFromXML(*Parse(FoliageMaterialXml(types[i])));
        ground->AddMaterial(*kinds[i]);
    }
    CObjectComponent_Terrain* terrain = NewTerrain();
    terrain->SetHeightmapResource(heightmap.Get());
    Log += CaptureStdoutOf([&] { terrain->SetTerrainResource(ground.Get()); });
    CSmartPointer<CResourceObject_SegmentedMesh> foliage;
    ASSERT_NE(terrain->GenerateTerrainMeshResource(&foliage), nullptr);
    ASSERT_NE(foliage, nullptr);
    // Two from the first material, none from the one without foliage, two of the third's three types, none from a
    // type without a material.
    EXPECT_EQ(foliage->GetNumBones(), 4);
    ASSERT_EQ(foliage->GetNumSubMeshes(), 4u);
    for (unsigned int i = 0; i < 4; ++i)
    {
        ASSERT_NE(foliage->GetSubMesh(i), nullptr) << i;
        EXPECT_EQ(foliage->GetBoneIndexForSubMesh(i), 0u) << i;
    }
}

// The offset is a share of the 40-unit step. With -0.25 every plant moves by 40 x -0.25 = -10, so
// the first row and column stand at -10, outside the ground, and must not be dropped.
TEST_F(TerrainComponentTest, FoliageWalksEveryFortyUnitsAndKeepsPlantsJitteredBeforeTheOrigin)
{
    // 64 x 64 samples of cell 10: positions 0, 40, ..., 600 along both axes on flat, fully grown ground.
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(64, 64);
    heightmap->SetHorizontalScale(10.0f);
    CSmartPointer<CResourceObject_Terrain> ground = new CResourceObject_Terrain(CString("lawn.ter"), 64, 64);
    CSmartPointer<CResourceObject_TerrainMaterial> grass = new CResourceObject_TerrainMaterial(CString("grass"));
    grass->ReadFromXML(*Parse(FoliageMaterialXml({true})));
    ground->FillMaterial(1.0f, *grass);
    CObjectComponent_Terrain* terrain = NewTerrain();
    terrain->SetHeightmapResource(heightmap.Get());
    Log += CaptureStdoutOf([&] { terrain->SetTerrainResource(ground.Get()); });

    for (const float offset : {0.0f, -0.25f})
    {
        SCOPED_TRACE(offset);
        // Lives for one pass of the loop, so the drawn numbers are back before the next offset is
        // set.
        FixedRandomTables fixed(offset, 1.0f);
        CSmartPointer<CResourceObject_SegmentedMesh> foliage = new CResourceObject_SegmentedMesh(CString("plants"));
        // Adds the foliage of terrain material 0 to the mesh passed in, without the rest of the
        // export.
        terrain->GenerateFoliageSubMesh(0, foliage.Get());
        ASSERT_EQ(foliage->GetNumSubMeshes(), 1u);
        CSmartPointer<CResourceObject_RawTriangleMesh> plants = ReadBack(*foliage, 0);
        // Two quads, four triangles, per position; zero-width plants stand on their spot.
        EXPECT_EQ(plants->GetNumTriangles(), 16u * 16u * 4u);
        // Sets reduce the vertices to the distinct coordinates. Exact comparison works because the
        // values are whole numbers that a float holds exactly: 0 to 600, or -10 to 590.
        std::set<float> xs, ys;
        for (const C3DVector& at : plants->Vertices)
        {
            xs.insert(at.X);
            ys.insert(at.Y);
        }
        std::set<float> expected;
        for (int i = 0; i < 16; ++i)
            expected.insert(40.0f * i + 40.0f * offset);
        EXPECT_EQ(xs, expected);
        EXPECT_EQ(ys, expected);
    }
}

TEST_F(TerrainComponentTest, FoliageWithAPlantModelPlacesACopyOfItsFirstSubMeshOnEverySpot)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(9, 9);
    heightmap->SetHorizontalScale(10.0f);
    // Stored heights are multiplied by this scale, so 0.5 puts the ground at 1.0, the Z expected
    // of the placed triangles.
    heightmap->SetVerticalScale(2.0f);
    for (unsigned int y = 0; y < 9; ++y)
        for (unsigned int x = 0; x < 9; ++x)
            heightmap->SetHeight(x, y, 0.5f);
    CSmartPointer<CResourceObject_Terrain> ground = new CResourceObject_Terrain(CString("bush.ter"), 9, 9);
    CSmartPointer<CResourceObject_TerrainMaterial> bushes = new CResourceObject_TerrainMaterial(CString("bushes"));
    // A second type first, so the model's type is number 1 and its sub-mesh number 1.
    bushes->ReadFromXML(*Parse(FoliageMaterialXml({true, true})));
    // No density means no plants, but the type has a material and so still takes sub-mesh 0. This
    // makes the model's type number 1, which tells a correct number from a default of 0.
    bushes->GetFoliageTypes()[0].Density = 0.0f;
    CResourceObject_RawTriangleMesh triangle(CString("triangle"));
    triangle.SetMeshData({C3DVector(0, 0, 0), C3DVector(1, 0, 0), C3DVector(0, 1, 0)}, {0, 1, 2}, {}, {},
                         {{C2DVector(0, 0), C2DVector(1, 0), C2DVector(0, 1)}}, {{0, 1, 2}}, {}, {});
    CSmartPointer<CResourceObject_SegmentedMesh> model = new CResourceObject_SegmentedMesh(CString("bush"));
    model->SetNumBones(1);
    model->AddSubMesh(0, new CResourceObject_TriangleMesh(triangle), 0);
    // With a model set, the type places copies of the model's first sub-mesh where it would
    // otherwise build quads.
    bushes->GetFoliageTypes()[1].Mesh = model;
    ground->FillMaterial(1.0f, *bushes);
    CObjectComponent_Terrain* terrain = NewTerrain();
    terrain->SetHeightmapResource(heightmap.Get());
    Log += CaptureStdoutOf([&] { terrain->SetTerrainResource(ground.Get()); });

    // An offset of 0 leaves the plants on the 40-unit grid and a scale of 1 keeps the model's
    // size, so the corners can be given exactly.
    FixedRandomTables fixed(0.0f, 1.0f);
    CSmartPointer<CResourceObject_SegmentedMesh> foliage = new CResourceObject_SegmentedMesh(CString("plants"));
    terrain->GenerateFoliageSubMesh(0, foliage.Get());
    ASSERT_EQ(foliage->GetNumSubMeshes(), 2u);
    // The first type grows nowhere (no density); the second puts one triangle, turned by nothing and raised to the
    // ground, on the spots of the 2 x 2 walk past each row's first: that one's slope is measured from height 0.
    EXPECT_EQ(foliage->GetSubMesh(0)->GetNumTriangles(), 0u);
    CSmartPointer<CResourceObject_RawTriangleMesh> placed = ReadBack(*foliage, 1);
    ASSERT_EQ(placed->GetNumTriangles(), 2u);
    std::set<std::pair<float, float>> corners;
    for (const C3DVector& at : placed->Vertices)
    {
        EXPECT_NEAR(at.Z, 1.0f, 1e-5f);
        corners.insert({at.X, at.Y});
    }
    // The two remaining spots are (40, 0) and (40, 40), each with the model's corners added, for
    // example (41, 40) for the second corner of the second plant.
    for (float y : {0.0f, 40.0f})
        for (const auto& offset : {std::make_pair(0.0f, 0.0f), std::make_pair(1.0f, 0.0f), std::make_pair(0.0f, 1.0f)})
            EXPECT_EQ(corners.count({40.0f + offset.first, y + offset.second}), 1u) << y;
    // The triangles are marked with the number of their foliage sub-mesh and not with the material
    // number from the model.
    for (unsigned int t = 0; t < placed->GetNumTriangles(); ++t)
        EXPECT_EQ(placed->GetTriangleMaterial(t), 1u);
}
