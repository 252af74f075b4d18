// The render-ready triangle mesh: chunks per material from a raw mesh, their vertex layout, bounds, merging and
// per-vertex streams.

#include "framework/graphics/ResourceObject_TriangleMesh.h"

#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/math/Matrix.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using UVSets = std::vector<std::vector<C2DVector> >;
using UVIndexSets = std::vector<std::vector<unsigned> >;

// n triangles side by side along x, each with its own three positions.
std::unique_ptr<CResourceObject_RawTriangleMesh> Strip(unsigned n, const std::vector<unsigned>& materials,
                                                       const std::vector<CVertexInfluences>& influences = {})
{
    // Triangle t has corners (t,0,0), (t+1,0,0) and (t,1,0), so a strip of n spans x from 0 to n
    // and each triangle faces +Z. The expected bounds and normals in the tests follow from this.
    auto mesh = std::make_unique<CResourceObject_RawTriangleMesh>(CString("strip"));
    std::vector<C3DVector> positions;
    std::vector<unsigned> indices;
    for (unsigned t = 0; t < n; ++t)
    {
        const float x = static_cast<float>(t);
        positions.insert(positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
        // No position is shared, so indices run 0 to 3n-1 and a corner's number equals its
        // position's number. A list with 3n entries therefore fits both per corner and per
        // position.
        indices.insert(indices.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    // Some tests pass a material list shorter than the triangle count; capturing keeps whatever is
    // printed out of the test output.
    CaptureStdoutOf([&] { mesh->SetMeshData(positions, indices, {}, {}, {}, {}, materials, influences); });
    return mesh;
}

// Reads one vertex of a chunk.
struct VertexReader
{
    CVertexBuffer& Buffer;
    // The buffer stays locked for the reader's whole life and is held by reference, so the mesh
    // must outlive the reader. Declaring the reader after the mesh ensures that, since locals are
    // destroyed in reverse order.
    explicit VertexReader(CVertexBuffer& buffer) : Buffer(buffer) { Buffer.Lock(); }
    ~VertexReader() { Buffer.Unlock(); }
    CVertexBuffer::Iterator operator[](unsigned i) { return CVertexBuffer::Iterator(Buffer, i); }
};

TEST(TriangleMeshTest, ChunksFollowTheFirstAppearanceOfEachMaterial)
{
    // Triangles 0 and 2 share material 2, so four triangles give three chunks of 2, 1 and 1
    // triangles, or 6, 3 and 3 vertices. The order is 2, 0, 1, not sorted by number.
    const auto raw = Strip(4, {2, 0, 2, 1});
    CResourceObject_TriangleMesh mesh(*raw);
    EXPECT_EQ(mesh.GetResourceName(), CString("Optimized_strip"));
    ASSERT_EQ(mesh.GetNumMeshChunks(), 3u);
    const unsigned materials[] = {2, 0, 1};
    const unsigned vertices[] = {6, 3, 3};
    for (unsigned c = 0; c < 3; ++c)
    {
        EXPECT_EQ(mesh.GetMaterialIndex(c), materials[c]);
        EXPECT_EQ(mesh.GetNumVertices(c), vertices[c]);
    }
    EXPECT_EQ(mesh.GetNumTriangles(), 4u);
    // The material-2 chunk holds triangles 0 and 2 in that order.
    VertexReader chunk(mesh.GetChunk(0)->VertexBuffer);
    // Vertex 3 starts the chunk's second triangle, which is source triangle 2, so its x is 2.
    EXPECT_EQ(chunk[3].Position(), C3DVector(2, 0, 0));
    // Triangle 2 ends at x = 3, while the whole mesh reaches 4 through triangle 3, which lies in
    // another chunk.
    EXPECT_EQ(mesh.GetChunkBounds(0).Max, C3DVector(3, 1, 0));
    EXPECT_EQ(mesh.GetBounds().Max, C3DVector(4, 1, 0));
    EXPECT_FALSE(mesh.HasVertexWeighting());

    // Material 7 alone gives one chunk; the unused numbers below it get none.
    const auto single = Strip(2, {7, 7});
    CResourceObject_TriangleMesh one(*single);
    ASSERT_EQ(one.GetNumMeshChunks(), 1u);
    EXPECT_EQ(one.GetMaterialIndex(0), 7u);
}

TEST(TriangleMeshTest, CornerNormalsAndOneTextureSetGiveA32ByteVertex)
{
    CResourceObject_RawTriangleMesh raw(CString("r"));
    raw.SetMeshData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}, {}, UVSets{{{0.25f, 0.5f}, {1, 0}, {0, 1}}},
                    UVIndexSets{{0, 1, 2}}, {}, {});
    CResourceObject_TriangleMesh mesh(raw);
    const CVertexFormat& format = mesh.GetChunk(0)->VertexBuffer.GetFormat();
    EXPECT_EQ(format.GetFormatFlags(), 165942u);
    // Three position floats, three normal floats and two texture floats make 8 * 4 = 32 bytes.
    EXPECT_EQ(format.GetVertexSize(), 32);
    VertexReader chunk(mesh.GetChunk(0)->VertexBuffer);
    // No normals were passed in; the value follows from the winding, (1,0,0) x (0,1,0) = (0,0,1).
    EXPECT_EQ(chunk[0].Normal<float>()[2], 1.0f);
    EXPECT_EQ(chunk[0].TexCoord<float>(0)[0], 0.25f);

    // Normals and colours per position instead of per corner are left out of the format.
    CResourceObject_RawTriangleMesh perPosition(CString("p"));
    CaptureStdoutOf([&] {
        // Two triangles have six corners, but only four normals and two colours are given, so
        // neither list matches the corner count.
        perPosition.SetMeshData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2},
                                {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {{1, 1, 1, 1}, {1, 1, 1, 1}}, {}, {}, {},
                                {});
    });
    CResourceObject_TriangleMesh dropped(perPosition);
    EXPECT_EQ(dropped.GetChunk(0)->VertexBuffer.GetFormat().GetFormatFlags(), unsigned(VFF_Position));
}

TEST(TriangleMeshTest, InfluencesStopAtTheFirstEmptyWeightAndZeroFillUpToTheMostUsed)
{
    std::vector<CVertexInfluences> influences(6);
    // Reading stops at the 0.0 in the third slot, so bone 6 with weight 0.5 is never reached and
    // this vertex uses two influences. The next one uses three, which sets the slot count for the
    // whole chunk.
    influences[0] = {{3, 4, 5, 6}, {0.7f, 0.3f, 0.0f, 0.5f}};
    influences[1] = {{1, 2, 257, -1}, {0.5f, 0.3f, 0.2f, 0.0f}};
    const auto raw = Strip(2, {}, influences);
    CResourceObject_TriangleMesh mesh(*raw);
    EXPECT_TRUE(mesh.HasVertexWeighting());
    CVertexBuffer& buffer = mesh.GetChunk(0)->VertexBuffer;
    ASSERT_EQ(buffer.GetFormat().GetNumBoneInfluences(), 3u);
    VertexReader chunk(buffer);
    EXPECT_EQ(chunk[0].BoneIndex(0), 3);
    EXPECT_EQ(chunk[0].BoneWeight<float>(1), 0.3f);
    // The padded slot reads bone 0, not the 5 from the source, because the empty weight drops its
    // bone as well.
    EXPECT_EQ(chunk[0].BoneIndex(2), 0);
    EXPECT_EQ(chunk[0].BoneWeight<float>(2), 0.0f);
    // Bone bytes keep their low 8 bits.
    EXPECT_EQ(chunk[1].BoneIndex(2), 1);

    // Entries without any weight still mark the mesh as weighted, yet the format gets no bone
    // slots. A true result from HasVertexWeighting therefore doesn't promise that there are
    // influences to read.
    const auto unweighted = Strip(1, {}, std::vector<CVertexInfluences>(3));
    CResourceObject_TriangleMesh none(*unweighted);
    EXPECT_TRUE(none.HasVertexWeighting());
    EXPECT_EQ(none.GetChunk(0)->VertexBuffer.GetFormat().GetNumBoneInfluences(), 0u);
}

TEST(TriangleMeshTest, MismatchedListsReadZerosAndCountOnlyRealTriangles)
{
    // Two triangles; the material list holds one entry too many and a corner names no position.
    CResourceObject_RawTriangleMesh raw(CString("bad"));
    std::vector<CVertexInfluences> influences(2);
    influences[0] = {{1, -1, -1, -1}, {1.0f, 0, 0, 0}};
    CaptureStdoutOf([&] {
        // Six indices make two triangles, so the third material, 9, belongs to no triangle and
        // gets no chunk. The texture index list covers corners 0 to 2 only, and index 99 is beyond
        // the three positions.
        raw.SetMeshData({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 1, 2, 0, 1, 99}, {}, {}, UVSets{{{0.5f, 0.5f}}},
                        UVIndexSets{{0, 0, 0}}, {4, 4, 9}, influences);
    });
    CResourceObject_TriangleMesh mesh(raw);
    ASSERT_EQ(mesh.GetNumMeshChunks(), 1u);
    EXPECT_EQ(mesh.GetNumVertices(0), 6u);
    VertexReader chunk(mesh.GetChunk(0)->VertexBuffer);
    EXPECT_EQ(chunk[5].Position(), C3DVector::ZeroVector);
    // Corner 4 has no texture index, so it reads 0 and not the set's only value, 0.5.
    EXPECT_EQ(chunk[4].TexCoord<float>(0)[0], 0.0f);
    // Influences that do not match the positions leave the slots empty.
    EXPECT_EQ(chunk[0].BoneWeight<float>(0), 0.0f);

    // A short material list: the missing entry counts as material 0.
    const auto shortList = Strip(3, {5});
    CResourceObject_TriangleMesh shortMesh(*shortList);
    ASSERT_EQ(shortMesh.GetNumMeshChunks(), 2u);
    EXPECT_EQ(shortMesh.GetMaterialIndex(1), 0u);
    EXPECT_EQ(shortMesh.GetNumVertices(1), 6u);
}

TEST(TriangleMeshTest, AMeshWithoutIndicesHasOneEmptyChunkAndNoBox)
{
    CResourceObject_RawTriangleMesh raw(CString("r"));
    // Positions that no index uses add neither vertices nor bounds.
    raw.SetMeshData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {}, {}, {}, {}, {});
    CResourceObject_TriangleMesh mesh(raw);
    ASSERT_EQ(mesh.GetNumMeshChunks(), 1u);
    EXPECT_EQ(mesh.GetNumVertices(0), 0u);
    EXPECT_FALSE(mesh.GetBounds().Valid);
    // Chunk 5 doesn't exist, and the call returns a zero-sized box marked valid. Valid on a
    // chunk's box therefore can't be used to test whether the chunk is there.
    const C3DBox& zero = mesh.GetChunkBounds(5);
    EXPECT_TRUE(zero.Valid);
    EXPECT_EQ(zero.Size, C3DVector::ZeroVector);
    EXPECT_EQ(mesh.FindMeshChunkByMaterial(3), nullptr);
}

TEST(TriangleMeshTest, MergeAppendsToChunksOfTheSameMaterialAndAddsMissingOnes)
{
    // Material 1 is in both meshes, so its chunk grows from 3 to 6 vertices; material 4 is only in
    // the second and is appended as chunk 2.
    const auto a = Strip(2, {0, 1});
    const auto b = Strip(2, {1, 4});
    CResourceObject_TriangleMesh mesh(*a);
    const CResourceObject_TriangleMesh other(*b);
    EXPECT_EQ(CountReports(CaptureStdoutOf([&] { mesh.Merge(other, CMatrix4::IdentityMatrix); })), 0u);
    ASSERT_EQ(mesh.GetNumMeshChunks(), 3u);
    EXPECT_EQ(mesh.GetNumVertices(1), 6u);
    EXPECT_EQ(mesh.GetMaterialIndex(2), 4u);
    EXPECT_EQ(mesh.GetNumVertices(2), 3u);
    // The new chunk holds the merged vertices in their own layout.
    EXPECT_EQ(mesh.GetChunk(2)->VertexBuffer.GetFormat().GetFormatFlags(),
              other.GetChunk(1)->VertexBuffer.GetFormat().GetFormatFlags());

    const CResourceObject_TriangleMesh copy(mesh);
    EXPECT_EQ(copy.GetNumMeshChunks(), 3u);
    EXPECT_EQ(copy.GetNumTriangles(), 4u);
    EXPECT_TRUE(copy.GetBounds().Valid);
}

TEST(TriangleMeshTest, SetMeshDataWritesAnIndexedChunkAndKeepsIndicesInsideTheVertices)
{
    CResourceObject_TriangleMesh mesh(CString("m"));
    std::string out = CaptureStdoutOf([&] {
        // The data goes to chunk 1 of a mesh that has been given none yet, and the mesh ends up
        // with two chunks.
        mesh.SetMeshData(1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {}, {0, 1, 2, 1, 3, 70000}, {}, {}, {}, {});
    });
    EXPECT_EQ(CountReports(out), 2u);
    ASSERT_EQ(mesh.GetNumMeshChunks(), 2u);
    EXPECT_EQ(mesh.GetNumTriangles(1), 2u);
    const CIndexBuffer& indices = mesh.GetChunk(1)->IndexBuffer;
    // The index 70000 is replaced by 0, not cut to 16 bits, which would give 4464.
    EXPECT_EQ(*indices.GetIndexPtr(5), 0u);
    EXPECT_EQ(mesh.GetBounds().Max, C3DVector(1, 1, 0));
}
} // namespace

namespace
{
TEST(TriangleMeshTest, ConvertingBackGivesOneTriangleListWithTheChunksMaterials)
{
    const auto raw = Strip(3, {5, 6, 6});
    // Nine entries match three triangles of three corners. Both lists must be filled before the
    // mesh is built from them, because the conversion happens in its constructor.
    raw->Colors.assign(9, CColor(0.5f, 0.25f, 1, 1));
    raw->VertexInfluences.assign(9, CVertexInfluences{{2, -1, -1, -1}, {1.0f, 0, 0, 0}});
    const CResourceObject_TriangleMesh mesh(*raw);
    ASSERT_EQ(mesh.GetNumVertices(0), 3u);
    ASSERT_EQ(mesh.GetNumVertices(1), 6u);

    // Chunks are written one after another with running indices. Materials 5, 6, 6 are already
    // grouped, so the triangles return in their source order; a list such as 2, 0, 2 would come
    // back regrouped.
    const CResourceObject_RawTriangleMesh back(mesh);
    EXPECT_EQ(back.VertexIndices, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(back.MaterialIndices, (std::vector<unsigned>{5, 6, 6}));
    EXPECT_EQ(back.Vertices[3], C3DVector(1, 0, 0));
    EXPECT_EQ(back.Colors[8], CColor(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(back.VertexInfluences[4].BoneIndices[0], 2);
    EXPECT_EQ(back.Normals[0], C3DVector(0, 0, 1));
    EXPECT_EQ(back.BoundingBox.Max, C3DVector(3, 1, 0));

    // A source without normals gets them generated.
    CResourceObject_TriangleMesh bare(CString("bare"));
    // Without indices the three vertices count as one triangle, and its normal is (0,1,0) x
    // (0,0,1) = (1,0,0).
    bare.SetMeshData(0, {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, {}, {}, {}, {}, {});
    const CResourceObject_RawTriangleMesh generated(bare);
    ASSERT_EQ(generated.Normals.size(), 3u);
    EXPECT_EQ(generated.Normals[0], C3DVector(1, 0, 0));
}

TEST(TriangleMeshTest, AnIndexedSourceConvertsToNoTriangles)
{
    CResourceObject_TriangleMesh mesh(CString("m"));
    // The only difference that matters from the case above is the index list: the vertex count
    // survives the conversion, but the positions read zero, even for the first vertex at (1,1,1).
    mesh.SetMeshData(0, {{1, 1, 1}, {2, 0, 0}, {0, 2, 0}}, {}, {0, 1, 2}, {}, {}, {}, {});
    const CResourceObject_RawTriangleMesh back(mesh);
    EXPECT_EQ(back.GetNumTriangles(), 0u);
    ASSERT_EQ(back.Vertices.size(), 3u);
    EXPECT_EQ(back.Vertices[0], C3DVector::ZeroVector);
}
} // namespace
