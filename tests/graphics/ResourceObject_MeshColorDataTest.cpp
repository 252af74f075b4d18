// Per-vertex colour data: chunks matching the render-ready mesh, colours as bytes, the segmented form with its
// slots and copies, and the vertex-colour writer.

#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"

#include "MeshTestSupport.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The caller owns the returned mesh: the tests either wrap it in a unique_ptr or hand it to
// AddSubMesh.
CResourceObject_RawTriangleMesh* ColoredStrip(unsigned n, const std::vector<unsigned>& materials,
                                              const std::vector<CColor>& colors)
{
    auto* mesh = new CResourceObject_RawTriangleMesh(CString("strip"));
    FillStrip(*mesh, n, materials, colors);
    return mesh;
}

// Gives the four colour bytes of one vertex. They lie in the chunk's own buffer, so the pointer
// must not outlive the data object.
const uint8_t* Bytes(CResourceObject_MeshColorData& data, unsigned chunk, unsigned vertex)
{
    CVertexBuffer& buffer = data.GetChunk(chunk)->VertexBuffer;
    buffer.Lock();
    return CVertexBuffer::Iterator(buffer, vertex).Color<uint8_t>();
}

TEST(MeshColorDataTest, ChunksFollowTheMaterialsAndColoursBecomeTruncatedBytes)
{
    // Colours belong to triangle corners, nine for three triangles. Entries 3 and 4 are the first
    // two corners of triangle 1.
    std::vector<CColor> colors(9, CColor(0, 0, 0, 1));
    colors[3] = CColor(1, 0.5f, 0, 1);
    colors[4] = CColor(2, -1, 0.999f, 0.5f);
    // Triangles 0 and 2 share material 2 and form chunk 0 with six vertices; triangle 1 alone
    // forms chunk 1. Chunks come in the order in which materials first appear, not by number.
    std::unique_ptr<CResourceObject_RawTriangleMesh> raw(ColoredStrip(3, {2, 0, 2}, colors));
    CResourceObject_MeshColorData data(*raw);
    EXPECT_EQ(data.GetResourceName(), CString("Optimized_strip"));
    ASSERT_EQ(data.GetNumMeshChunks(), 2u);
    EXPECT_EQ(data.GetChunk(0)->MaterialIndex, 2u);
    EXPECT_EQ(data.GetNumVertices(0), 6u);
    EXPECT_EQ(data.GetNumVertices(1), 3u);
    EXPECT_EQ(data.GetChunk(1)->VertexBuffer.GetFormat().GetFormatFlags(), 0x200u);
    // Scaling by 255 cuts the fraction off: 0.5 gives 127.5 and is stored as 127.
    const uint8_t* first = Bytes(data, 1, 0);
    EXPECT_EQ(std::vector<int>(first, first + 4), (std::vector<int>{255, 127, 0, 255}));
    // Out-of-range components are clamped before scaling.
    const uint8_t* second = Bytes(data, 1, 1);
    EXPECT_EQ(std::vector<int>(second, second + 4), (std::vector<int>{255, 0, 254, 127}));
    // The search goes by material number, not by chunk index: material 0 is found in chunk 1. With
    // no chunks the answer is null.
    EXPECT_EQ(data.FindMeshChunkByMaterial(0), data.GetChunk(1));
    EXPECT_EQ(CResourceObject_MeshColorData(CString("e")).FindMeshChunkByMaterial(0), nullptr);
}

TEST(MeshColorDataTest, AMeshWithoutCornerColoursGivesOpaqueWhite)
{
    std::unique_ptr<CResourceObject_RawTriangleMesh> raw(ColoredStrip(2, {}, {}));
    CResourceObject_MeshColorData data(*raw);
    // Without a material list the two triangles still make one chunk.
    ASSERT_EQ(data.GetNumMeshChunks(), 1u);
    EXPECT_EQ(data.GetNumVertices(0), 6u);
    const uint8_t* bytes = Bytes(data, 0, 5);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{255, 255, 255, 255}));

    CResourceObject_MeshColorData fresh(CString("f"));
    // Chunks made by count alone, before any colours are filled in, carry other format flags than
    // chunks built from a mesh.
    fresh.SetNumChunks(2);
    EXPECT_EQ(fresh.GetChunk(1)->VertexBuffer.GetFormat().GetFormatFlags(), 0x500u);
    EXPECT_EQ(fresh.GetChunk(1)->VertexBuffer.GetType(), VBOTYPE_Stream);
    const CResourceObject_MeshColorData copy(data);
    EXPECT_EQ(copy.GetNumVertices(0), 6u);
}

TEST(MeshColorDataTest, OnlyRealTrianglesAreCountedAndAMissingMaterialCountsAs0)
{
    struct Case
    {
        std::vector<unsigned> Materials;
        std::vector<unsigned> ChunkMaterials;
        std::vector<unsigned> ChunkVertices;
    };
    // In the first case the list is longer than the three triangles and the two 7s must make no
    // chunk. In the second it is shorter: triangles 1 and 2 fall to material 0 and give that chunk
    // six vertices.
    for (const Case& c : {Case{{1, 0, 1, 7, 7}, {1, 0}, {6, 3}}, Case{{1}, {1, 0}, {3, 6}}})
    {
        std::unique_ptr<CResourceObject_RawTriangleMesh> raw(ColoredStrip(3, c.Materials, {}));
        CResourceObject_MeshColorData data(*raw);
        ASSERT_EQ(data.GetNumMeshChunks(), c.ChunkMaterials.size());
        for (unsigned chunk = 0; chunk < c.ChunkMaterials.size(); ++chunk)
        {
            EXPECT_EQ(data.GetChunk(chunk)->MaterialIndex, c.ChunkMaterials[chunk]);
            EXPECT_EQ(data.GetNumVertices(chunk), c.ChunkVertices[chunk]);
        }
    }
}

TEST(SegmentedMeshColorDataTest, BuiltFromARawMeshPerSlotWithTheSlotsBones)
{
    CResourceObject_RawSegmentedMesh raw(CString("r"));
    raw.SetNumBones(3);
    // Slots 0 and 2 are filled and slot 1 is left out, so the built data must keep the gap as a
    // null slot and not close it up.
    raw.AddSubMesh(0, ColoredStrip(1, {}, {}), 2);
    raw.AddSubMesh(2, ColoredStrip(2, {}, {}), 1);
    const CResourceObject_SegmentedMeshColorData data(raw);
    EXPECT_EQ(data.GetNumBones(), 3);
    ASSERT_EQ(data.GetNumSubMeshes(), 3u);
    EXPECT_EQ(data.GetSubMesh(1), nullptr);
    EXPECT_EQ(data.GetSubMesh(2)->GetNumVertices(0), 6u);
    EXPECT_EQ(data.GetBoneIndexForSubMesh(0), 2u);
    // A slot past the end answers null just like an empty one, so null does not tell the two
    // apart.
    EXPECT_EQ(data.GetSubMesh(5), nullptr);
}

TEST(SegmentedMeshColorDataTest, CopiesWalkTheSourcesBoneCount)
{
    CResourceObject_SegmentedMeshColorData source(CString("s"));
    // Two bones but three slots: the copy takes as many slots as there are bones, so slot 2 is
    // left behind.
    source.SetNumBones(2);
    for (unsigned slot = 0; slot < 3; ++slot)
        source.AddSubMesh(slot, new CResourceObject_MeshColorData(CString("c")), slot + 4);
    const CResourceObject_SegmentedMeshColorData copy(source);
    ASSERT_EQ(copy.GetNumSubMeshes(), 2u);
    // The copy has its own colour data and does not share the source's; the bone of slot 1 is 1 +
    // 4 = 5.
    EXPECT_NE(copy.GetSubMesh(1), source.GetSubMesh(1));
    EXPECT_EQ(copy.GetBoneIndexForSubMesh(1), 5u);

    CSmartPointer<CResourceObject_MeshColorData> elsewhere(source.GetSubMesh(0));
    // Reset destroys the parts even while a smart pointer elsewhere refers to them, and that
    // pointer then reads null. Holders have to check before use.
    source.Reset();
    EXPECT_EQ(elsewhere.Get(), nullptr);
}

TEST(SegmentedMeshColorDataTest, WriteToFileWritesTheVertexColourFile)
{
    CTempWorkingFolder folder;
    const CFile file(CString((folder.Path() + "/colors.vcol").c_str()));
    CResourceObject_SegmentedMeshColorData data(CString("d"));
    // With no sub-mesh there is nothing to write, and the call fails.
    EXPECT_FALSE(data.WriteToFile(file));
    std::unique_ptr<CResourceObject_RawTriangleMesh> raw(ColoredStrip(1, {}, {CColor(1, 0, 0, 1), {}, {}}));
    data.AddSubMesh(0, new CResourceObject_MeshColorData(*raw), 0);
    ASSERT_TRUE(data.WriteToFile(file));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/colors.vcol");
    // Numbers take four bytes each, lowest byte first. The colours start after 28 bytes, and three
    // vertices of four bytes bring the file to 40; a default colour is written as opaque black.
    const std::vector<uint8_t> expected = {'V', 'C', 'O', 'L', 1, 0, 0, 0, 1, 0, 0, 0, 2,   0, 0, 0, 0, 0, 0, 0,
                                           1,   0,   0,   0,   3, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255};
    // The length is limited so that a file that came out short fails the comparison instead of
    // being read past its end.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 36)), expected);
    EXPECT_EQ(bytes.size(), 40u);
}
} // namespace
