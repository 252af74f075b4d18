// Terrain files: material paths and their slots, point weights and normalising, the writer's truncated weights and
// layer count, and truncated or oversized headers.

#include "framework/io/FileReaders/FileReader_Terrain.h"

#include "framework/graphics/ResourceObject_Terrain.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "io/FileReaders/BinaryFileBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Terrain files are built here field by field and read from resources/terrain, next to two small
// material files that can be loaded. A file is a header, a material count with that many wide,
// zero-ended paths, then for each point as many entries as the header has layers, each a 32-bit
// material index and a weight byte. Several tests send what was read through the writer again and
// compare the bytes, so they depend on this layout in both directions.
class TerrainReaderTest : public ReaderWithResourcesTest<CFileReader_Terrain, CResourceObject_Terrain>
{
protected:
    // Only grass and rock exist as materials; the tests use the name missing for a path that fails
    // to load.
    TerrainReaderTest() : ReaderWithResourcesTest("resources/terrain/island.ter")
    {
        for (const char* name : {"grass", "rock"})
            Folder.WriteFile(std::string("resources/terrain/") + name + ".tmat",
                             std::string("<object class=\"CResourceObject_TerrainMaterial\"/>"));
    }
    // The first 20 bytes. The material count is not among them, so callers must append it, even
    // when it is 0.
    static CFileBytes Header(uint32_t width, uint32_t height, uint32_t layers)
    {
        return std::move(CFileBytes().Text("TERR").U32(1).U32(width).U32(height).U32(layers));
    }
    // Returns -1 when the point has no entry for the material, which keeps that case apart from an
    // entry with weight 0.
    static float Weight(const CResourceObject_Terrain& terrain, unsigned int x, unsigned int y, unsigned int index)
    {
        std::vector<unsigned int> indices;
        std::vector<float> weights;
        terrain.GetMaterialsAtPosition(x, y, indices, weights);
        for (size_t k = 0; k < indices.size(); ++k)
            if (indices[k] == index)
                return weights[k];
        return -1.0f;
    }
};
} // namespace

TEST_F(TerrainReaderTest, MaterialsFillTheirSlotsALeadingSlashIsDroppedAndAFailedPathLeavesAHole)
{
    CFileBytes bytes = Header(1, 1, 0);
    bytes.U32(3).WideZ("/resources/terrain/grass.tmat").WideZ("resources/terrain/missing.tmat");
    bytes.WideZ("resources/terrain/rock.tmat");
    auto terrain = Read(bytes.Data);
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->GetResourceName(), CString("terrain/island.ter"));
    ASSERT_EQ(terrain->GetNumMaterials(), 3u);
    ASSERT_TRUE(terrain->GetMaterial(0));
    EXPECT_EQ(terrain->GetMaterial(0)->GetFileSource().GetFileName(), CString("grass"));
    // The failed path keeps its slot, so rock stays at 2 and the indices stored in the points
    // still mean the same material.
    EXPECT_EQ(terrain->GetMaterial(1), nullptr);
    ASSERT_TRUE(terrain->GetMaterial(2));
    EXPECT_EQ(terrain->GetMaterial(2)->GetFileSource().GetFileName(), CString("rock"));

    // The hole is written as an empty path and reads back as a hole.
    ASSERT_TRUE(terrain->WriteToFile(CFile("resources/terrain/copy.ter")));
    std::unique_ptr<CResourceObject> again(TheReader.ReadFile(CFile("resources/terrain/copy.ter")));
    auto* copy = dynamic_cast<CResourceObject_Terrain*>(again.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetNumMaterials(), 3u);
    // Compares the objects and not their names: the second terrain shares the materials already
    // loaded.
    EXPECT_EQ(copy->GetMaterial(0), terrain->GetMaterial(0));
    EXPECT_EQ(copy->GetMaterial(1), nullptr);
    EXPECT_EQ(copy->GetMaterial(2), terrain->GetMaterial(2));
}

TEST_F(TerrainReaderTest, WeightsAreNormalisedAndZeroEntriesKeepTheConstructedState)
{
    // 2 x 1 points, three entries each: (0, 0) a lone 128 for material 4, (1, 0) only zero weights.
    CFileBytes bytes = Header(2, 1, 3);
    // No materials at all; the indices in the points are read without being checked against that
    // count.
    bytes.U32(0);
    bytes.U32(4).U8(128).U32(1).U8(0).U32(2).U8(0);
    bytes.U32(7).U8(0).U32(8).U8(0).U32(9).U8(0);
    auto terrain = Read(bytes.Data);
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->GetWidth(), 2u);
    // The header asks for three entries per point, but the terrain in memory holds one.
    EXPECT_EQ(terrain->GetLayersPerPoint(), 1u);
    // 128 of 255 is about 0.5, and as the only weight of the point it is scaled up to 1.
    EXPECT_EQ(Weight(*terrain, 0, 0, 4), 1.0f);
    std::vector<unsigned int> indices;
    std::vector<float> weights;
    terrain->GetMaterialsAtPosition(1, 0, indices, weights);
    // Index 0 with weight 0 is what a new terrain holds; none of 7, 8 and 9 has replaced it.
    EXPECT_EQ(indices, std::vector<unsigned int>{0});
    EXPECT_EQ(weights, std::vector<float>{0.0f});
}

TEST_F(TerrainReaderTest, TheWriterTruncatesWeightsAndWritesItsOwnLayerCount)
{
    CResourceObject_Terrain terrain("t", 2, 1);
    terrain.SetMaterialWeightAtPosition(0, 0, 0.5f, 3);
    terrain.SetMaterialWeightAtPosition(1, 0, 1.0f, 1);
    ASSERT_TRUE(terrain.WriteToFile(CFile("resources/terrain/out.ter")));
    CFileBytes expected = Header(2, 1, 1);
    // 0.5 * 255 is 127.5 and is written as 127, not rounded to 128. The first zero is the material
    // count.
    expected.U32(0).U32(3).U8(127).U32(1).U8(255);
    EXPECT_EQ(CTempWorkingFolder::ReadFile(CFile("resources/terrain/out.ter").GetFullPathName().c_str()),
              expected.Data);

    // A file with three entries per point is written with one.
    CFileBytes three = Header(1, 1, 3);
    three.U32(2).WideZ("resources/terrain/grass.tmat").WideZ("resources/terrain/missing.tmat");
    // 51 of 255 is 0.2. Being the point's only weight it becomes 1 on reading, so it is written
    // back as 255 below.
    three.U32(5).U8(51).U32(6).U8(0).U32(7).U8(0);
    auto read = Read(three.Data);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->WriteToFile(CFile("resources/terrain/copy.ter")));
    // Here the failed path is the last one and the count shrinks to 1, whereas a hole between
    // loaded materials is kept as an empty path.
    CFileBytes copy = Header(1, 1, 1);
    // The slot whose material did not load was not filled; the one that loaded keeps its relative path.
    copy.U32(1).WideZ("resources/terrain/grass.tmat");
    copy.U32(5).U8(255);
    EXPECT_EQ(CTempWorkingFolder::ReadFile(CFile("resources/terrain/copy.ter").GetFullPathName().c_str()), copy.Data);
}

TEST_F(TerrainReaderTest, AnyMagicReadsTruncatedFilesAreSmallAndHugeGridsAreRefused)
{
    CFileBytes other;
    // Neither the four letters nor the version number 9 keeps the file from being read.
    other.Text("XXXX").U32(9).U32(1).U32(1).U32(1).U32(0).U32(2).U8(255);
    auto terrain = Read(other.Data);
    ASSERT_TRUE(terrain);
    EXPECT_EQ(Weight(*terrain, 0, 0, 2), 1.0f);

    terrain = Read(CFileBytes().Text("TERR").U32(1).U16(3).Data);
    // The file ends two bytes into the width. The half-read field counts as 0, not 3, and the
    // result is an empty terrain instead of null.
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->GetWidth(), 0u);
    EXPECT_EQ(terrain->GetHeight(), 0u);

    // Entries that are not there leave their points as constructed.
    CFileBytes cut = Header(2, 2, 1);
    // The second entry has its index but no weight byte, so it is dropped like the ones missing
    // altogether.
    cut.U32(0).U32(1).U8(255).U32(1);
    terrain = Read(cut.Data);
    ASSERT_TRUE(terrain);
    EXPECT_EQ(Weight(*terrain, 0, 0, 1), 1.0f);
    EXPECT_EQ(Weight(*terrain, 1, 1, 0), 0.0f);

    // A material count beyond the data stops with it.
    terrain = Read(Header(1, 1, 1).U32(0xFFFFFFFF).U8(0).Data);
    ASSERT_TRUE(terrain);
    // A single byte follows the count, too little for one path, so the loop must end with the data
    // and not with the count.
    EXPECT_EQ(terrain->GetNumMaterials(), 0u);

    EXPECT_FALSE(Read(Header(4097, 4096, 1).U32(0).Data));
    // 0x10000 * 0x10000 is 0 in 32 bits, so a size check on a 32-bit product would take this for
    // an empty grid.
    EXPECT_FALSE(Read(Header(0x10000, 0x10000, 1).U32(0).Data));
    EXPECT_EQ(TheReader.ReadFile(CFile("resources/terrain/missing.ter")), nullptr);
}

// A header alone must not make a large grid: points the file holds no entries for are allowed up to 256 x 256.
TEST_F(TerrainReaderTest, AGridIsMadeOnlyWhenTheFileHoldsItsPoints)
{
    struct Case
    {
        // Points is how many points the file really holds entries for, regardless of the width and
        // height it claims.
        uint32_t Width, Height, Layers, Points;
        bool Read;
    };
    // 300 x 300 is 90000 points. With 24464 of them present exactly 65536 are missing, which is
    // still allowed; with one fewer the file is refused. Zero layers means points need no bytes,
    // so such a grid is judged by its size alone.
    const Case cases[] = {
        {4096, 4096, 0, 0, false}, // the 24-byte header
        {4096, 4096, 1, 0, false},
        {300, 300, 1, 0, false},
        {300, 300, 2, 300 * 300 - 65536, true},
        {300, 300, 2, 300 * 300 - 65537, false},
        {256, 256, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        CFileBytes bytes = Header(c.Width, c.Height, c.Layers);
        // The material count of 0, then 5 bytes for each entry: index and weight.
        bytes.U32(0).Zeros(static_cast<size_t>(c.Points) * c.Layers * 5);
        std::string log;
        auto terrain = Read(bytes.Data, &log);
        EXPECT_EQ(static_cast<bool>(terrain), c.Read) << c.Width << " " << c.Points;
        if (c.Read)
            EXPECT_EQ(terrain->GetWidth() * terrain->GetHeight(), c.Width * c.Height);
        else
            EXPECT_EQ(log, "WARNING: '" + FullPath() + "' claims a grid of " + std::to_string(c.Width) + " x " +
                               std::to_string(c.Height) + " cells and holds " + std::to_string(c.Points) +
                               " of them: not read\n");
    }
}

TEST(Terrain, ASlotForTheIndexTakesTheWeightElseTheSmallestSlot)
{
    CResourceObject_Terrain terrain("t", 1, 1);
    // The new point has a single slot with weight 0, so material 6 takes it over. Weights are held
    // to the range 0 to 1: this 2 reads back as 1, and the -1 further down as 0.
    terrain.SetMaterialWeightAtPosition(0, 0, 2.0f, 6);
    EXPECT_EQ(terrain.GetChangeCount(), 1);
    // Column 5 lies outside the 1 x 1 grid. The call is ignored, as the unchanged index 6 below
    // shows.
    terrain.SetMaterialWeightAtPosition(5, 0, 1.0f, 1);
    std::vector<unsigned int> indices;
    std::vector<float> weights;
    terrain.GetMaterialsAtPosition(0, 0, indices, weights);
    EXPECT_EQ(indices, std::vector<unsigned int>{6});
    EXPECT_EQ(weights, std::vector<float>{1.0f});
    terrain.SetMaterialWeightAtPosition(0, 0, -1.0f, 6);
    terrain.GetMaterialsAtPosition(0, 0, indices, weights);
    EXPECT_EQ(weights, std::vector<float>{0.0f});
    terrain.GetMaterialsAtPosition(1, 0, indices, weights);
    // The vector still held the 6 of the previous call, so a position outside the grid must clear
    // it.
    EXPECT_TRUE(indices.empty());
}

TEST(Terrain, AGridWithoutPointsHasNoSizes)
{
    // One side is zero and the other huge, so the number of points is 0 and no limit on it would
    // object. The terrain reports 0 for both sides, so code that loops over just one of them finds
    // nothing.
    for (const auto& size : {std::make_pair(0u, 0x41000000u), std::make_pair(0x41000000u, 0u)})
    {
        CResourceObject_Terrain terrain("t", size.first, size.second);
        EXPECT_EQ(terrain.GetWidth(), 0u);
        EXPECT_EQ(terrain.GetHeight(), 0u);
    }
}
