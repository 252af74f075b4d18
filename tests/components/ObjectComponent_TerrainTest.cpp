// The terrain component: the chunk grid cut from its heightmap and linked to neighbours, the grass terrain made at
// activation, the texture baked from its named layers and the lightmap, and the chunk materials.

#include "ComponentWorldSupport.h"

#include "framework/components/ObjectComponent_Terrain.h"
#include "framework/core/ClassManager.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/graphics/TerrainGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const GrassFile = "resources/basic/terrain/grass01.tmat";

// A terrain material whose material (when given) has the diffuse colour's red.
std::string TerrainMaterialXml(float red)
{
    return "<object class='CResourceObject_TerrainMaterial'><Material><Array class='RenderPass'>"
           "<object class='RenderPass' Index='0'><DiffuseColor r='" +
           std::to_string(red) + "' g='0' b='0' a='1'/></object></Array></Material></object>";
}

class TerrainComponentTest : public ComponentWorldTest
{
protected:
    // The components go before the resources they hold are deleted outright.
    void TearDown() override
    {
        Held.clear();
        ComponentWorldTest::TearDown();
    }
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
        const CColor got = texture.GetPixel(x, y);
        EXPECT_NEAR(got.r, expected.r, 0.01f);
        EXPECT_NEAR(got.g, expected.g, 0.01f);
        EXPECT_NEAR(got.b, expected.b, 0.01f);
        EXPECT_NEAR(got.a, expected.a, 0.01f);
    }

    std::vector<CSmartPointer<CObjectComponent_Terrain>> Held;
    std::string Log;
};
} // namespace

// [SECTION] Grid

TEST_F(TerrainComponentTest, AHundredBySixtyFourHeightmapGivesFourByTwoChunksOfThirtyTwoCells)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(100, 64);
    terrain->SetHeightmapResource(heightmap.Get());
    ASSERT_EQ(terrain->GetNumChunks(), 8u);
    EXPECT_NE(terrain->GetGroup(), nullptr);
    for (unsigned int cy = 0; cy < 2; ++cy)
        for (unsigned int cx = 0; cx < 4; ++cx)
        {
            CGraphicsObject_Terrain* chunk = terrain->GetChunk(cy * 4 + cx);
            ASSERT_NE(chunk, nullptr);
            EXPECT_EQ(terrain->GetGraphicsObject(cy * 4 + cx), chunk);
            EXPECT_EQ(chunk->GetHeightMap(), heightmap.Get());
            EXPECT_EQ(chunk->GetGroup(), terrain->GetGroup());
            EXPECT_EQ(FirstVertex(*chunk), C3DVector(32.0f * cx, 32.0f * cy, 0.0f));
            EXPECT_EQ(chunk->GetVertexData(0)->VertexBuffer->GetSize(), 33u * 33u);
            // Neighbours by number: 0 the previous row, 1 the next, 2 the previous column, 3 the next.
            EXPECT_EQ(chunk->GetNeighbour(0), cy > 0 ? terrain->GetChunk((cy - 1) * 4 + cx) : nullptr);
            EXPECT_EQ(chunk->GetNeighbour(1), cy < 1 ? terrain->GetChunk((cy + 1) * 4 + cx) : nullptr);
            EXPECT_EQ(chunk->GetNeighbour(2), cx > 0 ? terrain->GetChunk(cy * 4 + cx - 1) : nullptr);
            EXPECT_EQ(chunk->GetNeighbour(3), cx < 3 ? terrain->GetChunk(cy * 4 + cx + 1) : nullptr);
        }
}

TEST_F(TerrainComponentTest, ThirtyTwoSamplesMakeOneChunkAndThirtyThreeTwoSideBySide)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    CSmartPointer<CResourceObject_Heightmap> square = Heightmap(32, 32);
    terrain->SetHeightmapResource(square.Get());
    ASSERT_EQ(terrain->GetNumChunks(), 1u);
    for (unsigned int side = 0; side < 4; ++side)
        EXPECT_EQ(terrain->GetChunk(0)->GetNeighbour(side), nullptr);

    CSmartPointer<CResourceObject_Heightmap> wider = Heightmap(33, 32);
    terrain->SetHeightmapResource(wider.Get());
    ASSERT_EQ(terrain->GetNumChunks(), 2u);
    CGraphicsObject_Terrain* left = terrain->GetChunk(0);
    CGraphicsObject_Terrain* right = terrain->GetChunk(1);
    EXPECT_EQ(left->GetNeighbour(3), right);
    EXPECT_EQ(right->GetNeighbour(2), left);
    EXPECT_EQ(left->GetNeighbour(2), nullptr);
    EXPECT_EQ(right->GetNeighbour(3), nullptr);
    EXPECT_EQ(terrain->CreateDefaultGraphicsObject(0), nullptr);
}

TEST_F(TerrainComponentTest, ARebuildInTheWorldSwapsTheChunksInTheSceneGraphAndLeavesNoOldSlot)
{
    CObjectComponent_Terrain* terrain = NewTerrain();
    CSmartPointer<CResourceObject_Heightmap> big = Heightmap(64, 64);
    terrain->SetHeightmapResource(big.Get());
    Log += CaptureStdoutOf([&] { Attach(*NewObject("ground"), terrain); });
    Held.clear();
    ASSERT_EQ(terrain->GetNumChunks(), 4u);
    std::vector<CSmartPointer<CGraphicsObject_Terrain>> old;
    for (unsigned int i = 0; i < 4; ++i)
    {
        old.push_back(terrain->GetChunk(i));
        EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*old.back()));
    }

    CSmartPointer<CResourceObject_Heightmap> small = Heightmap(20, 20);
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

    terrain->SetHeightmapResource(heightmap.Get());
    EXPECT_EQ(terrain->GetLightmap(), lightmap.Get());
    EXPECT_EQ(terrain->GetChunk(0)->GetLightmap(), nullptr);
    EXPECT_EQ(terrain->GetChunk(1)->GetLightmap(), nullptr);
}

TEST_F(TerrainComponentTest, ReadingATerrainChildLeavesTheTerrainUnsetAndWritingNamesTheFiles)
{
    Folder.WriteFile("maps/x.ter", "not read");
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(8, 8);
    heightmap->SetFileSource(CFile("maps/x_heightmap.hmp"));
    CObjectComponent_Terrain* terrain = NewTerrain("<Terrain Resource='maps/x.ter'/>");
    EXPECT_EQ(terrain->GetTerrainResource(), nullptr);
    EXPECT_EQ(terrain->GetNumChunks(), 0u);
    terrain->SetHeightmapResource(heightmap.Get());

    CXmlElement written{CString("object")};
    terrain->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_NE(text.find("<Heightmap Resource=\"maps/x_heightmap.hmp\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Terrain Resource=\"\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Lightmap resource=\"\""), std::string::npos) << text;
}

// [SECTION] Activation

TEST_F(TerrainComponentTest, ActivationFillsARegisteredGrassTerrainNamedAfterTheHeightmap)
{
    Folder.WriteFile(GrassFile, TerrainMaterialXml(0.25f));
    // A file of that name exists, with another size: it is not what the component gets.
    Folder.WriteFile("maps/a_terrain.ter", "not a terrain");
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap(40, 20, "maps/a_heightmap.hmp");
    CObjectComponent_Terrain* terrain = NewTerrain();
    terrain->SetHeightmapResource(heightmap.Get());
    CWorldObject* owner = NewObject("ground");
    owner->SetPosition(C3DVector(-63, -60, -0.5f));
    Log += CaptureStdoutOf([&] { Attach(*owner, terrain); });
    Held.clear();

    CResourceObject_Terrain* made = terrain->GetTerrainResource();
    ASSERT_NE(made, nullptr) << Log;
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource(
                  CResourceObject::GetResourceNameForFile(CFile("maps/a_terrain.ter")), Class_CResourceObject_Terrain),
              made);
    EXPECT_EQ(made->GetFileSource().GetRelativePathName(false), CString("maps/a_terrain.ter"));
    ASSERT_EQ(made->GetWidth(), 40u);
    ASSERT_EQ(made->GetHeight(), 20u);
    ASSERT_EQ(made->GetNumMaterials(), 1u);
    EXPECT_EQ(made->GetMaterial(0)->GetFileSource().GetRelativePathName(false), CString(GrassFile));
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

TEST_F(TerrainComponentTest, AHeightmapNotNamedLikeOneLeavesTheComponentWithoutATerrain)
{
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
    CSmartPointer<CResourceObject_Texture> base = Texture(256, CColor(1, 1, 1, 1));
    CSmartPointer<CResourceObject_Texture> lightmap = Texture(512, CColor(1, 0.5f, 1, 0.6f));
    // Painted red by its alpha, then halved by the 24-bit layer's red: the other order would leave it pure red.
    CSmartPointer<CResourceObject_Texture> paint = Texture(64, CColor(1, 0, 0, 1));
    CSmartPointer<CResourceObject_Texture> darken = Texture(64, CColor(0.5f, 1, 1, 1), PF_RGB888);
    terrain->SetNamedTexture(CIndexedString(CString("terrain"), CIndexedString::NoNumber), base.Get());
    terrain->SetNamedTexture(CIndexedString(CString("terrainlayer0"), CIndexedString::NoNumber), paint.Get());
    terrain->SetNamedTexture(CIndexedString(CString("terrainlayer2"), CIndexedString::NoNumber), darken.Get());
    terrain->SetLightmap(lightmap.Get());
    terrain->PostSerialize();

    CResourceObject_Texture* baked = terrain->GetFinalTexture();
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->GetResourceName(), CString("TerrainTexture"));
    EXPECT_EQ(baked->GetWidth(), 512u);
    EXPECT_EQ(baked->GetHeight(), 512u);
    EXPECT_EQ(baked->GetFormat(), PF_RGBA8888);
    EXPECT_EQ(terrain->GetNamedTexture(CIndexedString(CString("combined"), CIndexedString::NoNumber)), baked);
    EXPECT_EQ(terrain->GetBaseTexture(), base.Get());
    ExpectPixel(*baked, 300, 100, CColor(0.5f, 0, 0, 0.6f));
}

TEST_F(TerrainComponentTest, EachLayerKindAndTheBlendTextureChangeTheBakeAsTheyShould)
{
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
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CObjectComponent_Terrain* terrain = NewTerrain();
        CSmartPointer<CResourceObject_Texture> base = Texture(8, CColor(0.8f, 0.6f, 0.4f, 1));
        CSmartPointer<CResourceObject_Texture> lightmap = Texture(8, CColor(0.5f, 1, 1, 0.9f));
        terrain->SetNamedTexture(CIndexedString(CString("terrain"), CIndexedString::NoNumber), base.Get());
        if (c.Format != PF_Unknown)
            terrain->SetNamedTexture(CIndexedString(CString("terrainlayer5"), CIndexedString::NoNumber),
                                     Texture(8, c.Layer, c.Format).Get());
        if (c.Blend)
            terrain->SetNamedTexture(CIndexedString(CString("terrainblend"), CIndexedString::NoNumber),
                                     Texture(8, CColor(1, 1, 1, 0.3f)).Get());
        terrain->SetLightmap(lightmap.Get());
        terrain->BuildFinalTexture();
        ASSERT_NE(terrain->GetFinalTexture(), nullptr);
        ExpectPixel(*terrain->GetFinalTexture(), 3, 5, c.Expected);
    }
}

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
    ASSERT_EQ(terrain->GetNumChunks(), 4u);
    for (unsigned int j = 0; j < 4; ++j)
    {
        const CResourceObject_Material* material = terrain->GetChunk(j)->GetMaterial(0);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetTexture(0, 0), combined.Get());
    }
}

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
        EXPECT_EQ(terrain->GetNamedTexture(CIndexedString(CString("terrain"), CIndexedString::NoNumber)), base);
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
    CObjectComponent_Terrain* emptied =
        NewTerrain("<object class='CResourceObject_Material' Index='0' deleted='true'/>");
    emptied->SetHeightmapResource(heightmap.Get());
    Log += CaptureStdoutOf([&] { emptied->SetTerrainMaterials(); });
    CResourceObject_Material* copy = emptied->GetMaterial(0, 0);
    ASSERT_NE(copy, nullptr) << Log;
    const auto* file = dynamic_cast<CResourceObject_Material*>(CResourceObject::ResourceManager.GetResource(
        CFile(CObjectComponent_Terrain::DefaultMaterialFile), Class_CResourceObject_Material, true));
    EXPECT_NE(copy, file);
    EXPECT_NEAR(copy->GetDiffuseColor(0).r, 0.3f, 1e-5f);
    ASSERT_NE(copy->GetShaderResource(0), nullptr);
    EXPECT_EQ(copy->GetShaderResource(0)->GetFileSource().GetRelativePathName(false),
              CString("resources/shaders/opaqueterrain.shd"));
    EXPECT_EQ(emptied->GetChunk(1)->GetMaterial(0), copy);
}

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
    EXPECT_EQ(kinds[1]->GetMaterial()->GetShaderResource(0), nullptr);
}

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
