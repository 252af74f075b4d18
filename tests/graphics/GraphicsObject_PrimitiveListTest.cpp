// Primitive lists: batches per material (unordered) or per material run (ordered), what the adds write, sprite
// expansion, bounds, clearing after drawing and the 16-bit limits.

#include "DrawableTestSupport.h"

#include "framework/graphics/GraphicsObject_OrderedPrimitiveList.h"
#include "framework/graphics/GraphicsObject_PrimitiveList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// A unit square in the plane z = 0 from x to x + 1. The corners go round from (x, 0), and the
// texture coordinates go round with them, so corner 2 is (x + 1, 1) with coordinate (1, 1).
CQuadPrimitive MakeQuad(float x, const CColor& color = CColor(1.0f, 0.0f, 0.0f, 1.0f))
{
    return CQuadPrimitive(C3DVector(x, 0, 0), C3DVector(x + 1, 0, 0), C3DVector(x + 1, 1, 0), C3DVector(x, 1, 0),
                          color, color, color, color, C2DVector(0, 0), C2DVector(1, 0), C2DVector(1, 1),
                          C2DVector(0, 1));
}

// Counts how often its atoms are made, and whether each draw found content.
template <typename List>
class CRecordingList : public List
{
public:
    CRecordingList() : List(GroupName("List")) {}
    // Counting before forwarding shows whether the scene graph had to make the atoms again or kept
    // the ones it had.
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms) override
    {
        ++Generated;
        List::GenerateSceneAtoms(atoms);
    }
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override
    {
        const auto& lists = this->GetPrimitiveLists();
        bool content = false;
        // Looked at before the base class draws, because that draw may empty the batches. These
        // are the batches per material; an ordered list keeps its batches elsewhere, so the record
        // means something for unordered lists only.
        for (const auto& entry : lists)
            content = content || !entry.second->IsEmpty();
        DrawsWithContent.push_back(content);
        List::RenderAtom(view, atom, flag);
    }
    int Generated = 0;
    std::vector<bool> DrawsWithContent;
};

// The raw contents of a buffer for an exact comparison of everything written. A buffer without
// storage gives an empty vector.
std::vector<unsigned char> Bytes(const CVertexBuffer& buffer)
{
    const unsigned char* data = buffer.GetRawVertexPtr();
    return data ? std::vector<unsigned char>(data, data + buffer.GetByteSize()) : std::vector<unsigned char>();
}

// Copies the 16-bit indices out so that a whole index list can be compared at once.
std::vector<uint16_t> Indices(const CIndexBuffer& buffer)
{
    std::vector<uint16_t> out;
    for (unsigned int i = 0; i < buffer.GetSize(); ++i)
        out.push_back(*buffer.GetIndexPtr(i));
    return out;
}
} // namespace

using PrimitiveListTest = DrawableTest;

TEST_F(PrimitiveListTest, OrderedListStartsABatchAtEveryMaterialChangeAndTheUnorderedOneKeepsOnePerMaterial)
{
    const auto a = MakeMaterial("a"), b = MakeMaterial("b");
    CGraphicsObject_OrderedPrimitiveList ordered(GroupName("Ordered"));
    CGraphicsObject_PrimitiveList unordered(GroupName("Unordered"));
    // The material a comes back after b. This is the case that separates the two lists: the
    // ordered one must open a new batch, the other must go back to its first.
    CResourceObject_Material* sequence[] = {a.Get(), a.Get(), b.Get(), a.Get()};
    for (CResourceObject_Material* material : sequence)
    {
        ordered.AddQuadPrimitive(MakeQuad(0), *material);
        unordered.AddQuadPrimitive(MakeQuad(0), *material);
    }

    ASSERT_EQ(ordered.GetOrderedLists().size(), 3u);
    EXPECT_EQ(ordered.GetNumListsInUse(), 3u);
    // Four vertices per quad: the run of two quads gives 8, the single quads 4 each.
    const unsigned int quadVertices[] = {8, 4, 4};
    const CResourceObject_Material* materials[] = {a.Get(), b.Get(), a.Get()};
    std::vector<CSmartPointer<CSceneAtom>> atoms;
    ordered.GenerateSceneAtoms(atoms);
    ASSERT_EQ(atoms.size(), 3u);
    for (unsigned int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ordered.GetOrderedLists()[i]->QuadVertices.GetSize(), quadVertices[i]);
        EXPECT_EQ(ordered.GetOrderedLists()[i]->Material.Get(), materials[i]);
        // Atom i stands for batch i, so drawing the atoms by index keeps the order in which the
        // content was added.
        EXPECT_EQ(atoms[i]->GetIndex(), i);
        EXPECT_EQ(atoms[i]->GetMaterial(), materials[i]);
    }

    ASSERT_EQ(unordered.GetPrimitiveLists().size(), 2u);
    // Quads 1, 2 and 4 share the batch of a: 3 * 4 vertices.
    EXPECT_EQ(unordered.GetPrimitiveLists().at(a.Get())->QuadVertices.GetSize(), 12u);
    EXPECT_EQ(unordered.GetPrimitiveLists().at(b.Get())->QuadVertices.GetSize(), 4u);
}

TEST_F(PrimitiveListTest, OrderedBatchesAreReusedInOrderAfterAClearWithoutAReattach)
{
    const auto a = MakeMaterial("a"), b = MakeMaterial("b");
    CRecordingList<CGraphicsObject_OrderedPrimitiveList> list;
    list.AddQuadPrimitive(MakeQuad(0), *a);
    list.AddQuadPrimitive(MakeQuad(0), *b);
    CaptureStdoutOf([&] { Graph.AddGraphicsObject(list); });
    // Adding the list to the graph makes its atoms once; the counts below are measured against
    // this.
    ASSERT_EQ(list.Generated, 1);

    list.ClearAllBuffers();
    // A clear sets the number in use to zero but keeps the batch objects, so their atoms remain
    // valid for the next fill.
    EXPECT_EQ(list.GetNumListsInUse(), 0u);
    EXPECT_TRUE(list.GetOrderedLists()[0]->IsEmpty());
    list.AddQuadPrimitive(MakeQuad(0), *a);
    list.AddQuadPrimitive(MakeQuad(0), *b);
    CaptureStdoutOf([&] { Graph.UpdateSceneGraphElements(); });
    // The same materials arrive in the same order, so the existing atoms still fit and nothing is
    // regenerated.
    EXPECT_EQ(list.Generated, 1);
    EXPECT_EQ(list.GetOrderedLists().size(), 2u);
    EXPECT_EQ(list.GetOrderedLists()[1]->QuadVertices.GetSize(), 4u);

    // A reused batch that takes another material makes the atoms again.
    list.ClearAllBuffers();
    // Batch 0 belonged to a and now takes b. Its atom carries the old material, which is why the
    // atoms have to be made again.
    list.AddQuadPrimitive(MakeQuad(0), *b);
    CaptureStdoutOf([&] { Graph.UpdateSceneGraphElements(); });
    EXPECT_EQ(list.Generated, 2);
    EXPECT_EQ(list.GetOrderedLists()[0]->Material.Get(), b.Get());
}

TEST_F(PrimitiveListTest, QuadsAreIndexedAsTwoTrianglesAndSplitAlongEitherDiagonal)
{
    const auto a = MakeMaterial("a");
    CGraphicsObject_PrimitiveList list(GroupName("List"));
    list.AddQuadPrimitive(MakeQuad(0), *a);
    list.AddQuadPrimitive(MakeQuad(2, CColor(0.0f, 1.0f, 0.0f, 0.5f)), *a);
    const auto& batch = *list.GetPrimitiveLists().at(a.Get());
    // Corners 0, 1, 2 and 0, 2, 3 for the first quad, and the same pattern moved on by 4 for the
    // second.
    EXPECT_EQ(Indices(batch.QuadIndices), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // Vertex 6 is corner 2 of the second quad, which starts at x = 2.
    const CReadVertex v6 = ReadVertex(batch.QuadVertices, 6);
    EXPECT_EQ(v6.Position, C3DVector(3, 1, 0));
    EXPECT_EQ(v6.UV, C2DVector(1, 1));
    EXPECT_FLOAT_EQ(v6.Color.g, 1.0f);
    EXPECT_FLOAT_EQ(v6.Color.a, 0.5f);

    CQuadPrimitive quad = MakeQuad(0);
    // The X of each corner is set to its own number, so the split triangles show directly which
    // quad corners they took.
    for (int c = 0; c < 4; ++c)
        quad.Positions[c] = C3DVector(static_cast<float>(c), 0, 0);
    const struct
    {
        bool Flip;
        // Without the flip the triangles share the diagonal from 0 to 2, with it the one from 3 to
        // 1. Both cases keep the winding of the quad.
        int First[3];
        int Second[3];
    } cases[] = {{false, {0, 1, 2}, {0, 2, 3}}, {true, {0, 1, 3}, {3, 1, 2}}};
    for (const auto& c : cases)
    {
        CTrianglePrimitive first, second;
        quad.Split(first, second, c.Flip);
        for (int corner = 0; corner < 3; ++corner)
        {
            EXPECT_EQ(first.Positions[corner].X, static_cast<float>(c.First[corner])) << c.Flip;
            EXPECT_EQ(second.Positions[corner].X, static_cast<float>(c.Second[corner])) << c.Flip;
            EXPECT_EQ(second.TexCoords[corner], quad.TexCoords[c.Second[corner]]);
        }
    }
}

TEST_F(PrimitiveListTest, AddingQuadsTogetherEqualsAddingThemOneByOne)
{
    const auto a = MakeMaterial("a");
    CGraphicsObject_PrimitiveList together(GroupName("Together")), single(GroupName("Single"));
    const std::vector<CQuadPrimitive> quads = {MakeQuad(0), MakeQuad(3), MakeQuad(-2)};
    together.AddQuadPrimitives(quads, *a);
    for (const CQuadPrimitive& quad : quads)
        single.AddQuadPrimitive(quad, *a);
    const auto& x = *together.GetPrimitiveLists().at(a.Get());
    const auto& y = *single.GetPrimitiveLists().at(a.Get());
    // Comparing bytes covers positions, colours and coordinates alike, whatever path wrote them.
    EXPECT_EQ(Bytes(x.QuadVertices), Bytes(y.QuadVertices));
    EXPECT_EQ(Indices(x.QuadIndices), Indices(y.QuadIndices));
    EXPECT_EQ(x.Bounds.Min, y.Bounds.Min);
    // The quad at 3 reaches to x = 4. The quad at -2 comes last and extends the other end.
    EXPECT_EQ(x.Bounds.Max, C3DVector(4, 1, 0));
}

TEST_F(PrimitiveListTest, AddingTrianglesTogetherEqualsAddingThemOneByOne)
{
    const auto a = MakeMaterial("a");
    CGraphicsObject_PrimitiveList together(GroupName("Together")), single(GroupName("Single"));
    std::vector<CTrianglePrimitive> triangles;
    for (const CQuadPrimitive& quad : {MakeQuad(0, CColor(0.5f, 0.25f, 1, 0.75f)), MakeQuad(-3), MakeQuad(5)})
    {
        // Both entries are added before Split takes references into the vector; growing it in
        // between would leave the first reference dangling.
        triangles.emplace_back();
        triangles.emplace_back();
        quad.Split(triangles[triangles.size() - 2], triangles.back(), false);
    }
    // A corner that reaches the list through the joint add and sets the lowest Z, so bounds that
    // missed that path would differ.
    triangles[3].Positions[1].Z = -7.0f;
    // A batch lands after what the list already holds.
    together.AddTrianglePrimitive(triangles[0], *a);
    together.AddTrianglePrimitives(std::vector<CTrianglePrimitive>(triangles.begin() + 1, triangles.end()), *a);
    // An empty set must change nothing; the vertex count of 6 * 3 = 18 below confirms it.
    together.AddTrianglePrimitives({}, *a);
    for (const CTrianglePrimitive& triangle : triangles)
        single.AddTrianglePrimitive(triangle, *a);
    const auto& x = *together.GetPrimitiveLists().at(a.Get());
    const auto& y = *single.GetPrimitiveLists().at(a.Get());
    EXPECT_EQ(x.TriangleVertices.GetSize(), 18u);
    EXPECT_EQ(Bytes(x.TriangleVertices), Bytes(y.TriangleVertices));
    EXPECT_EQ(x.Bounds.Min, C3DVector(-3, 0, -7));
    EXPECT_EQ(x.Bounds.Max, C3DVector(6, 1, 0));
    EXPECT_EQ(x.Bounds.Min, y.Bounds.Min);
    EXPECT_EQ(x.Bounds.Centre, y.Bounds.Centre);
}

TEST_F(PrimitiveListTest, TrianglesFilledInPlaceLandAfterTheBatchAndGrowItsBounds)
{
    const auto a = MakeMaterial("a");
    CGraphicsObject_PrimitiveList list(GroupName("List"));
    list.AddTrianglePrimitive(CTrianglePrimitive(C3DVector(0, 0, 0), C3DVector(1, 0, 0), C3DVector(0, 1, 0), CColor(),
                                                 CColor(), CColor(), C2DVector(), C2DVector(), C2DVector()),
                              *a);
    const CColor colour(0.25f, 0.5f, 0.75f, 1.0f);
    {
        // The room gives direct access to new vertices at the end of the batch. It lives in a
        // block of its own because its destructor completes the batch and its bounds.
        CGraphicsObject_PrimitiveList::CTriangleRoom room;
        ASSERT_TRUE(list.OpenTriangles(room, 2, *a));
        ASSERT_EQ(room.GetVertexCount(), 6u);
        for (unsigned int k = 0; k < 6; ++k)
            room.GetVertices()[k] = {C3DVector(-2.0f, static_cast<float>(k), 4.0f), colour,
                                     C2DVector(0.5f, static_cast<float>(k))};
        // The room's end finishes it.
    }
    const auto& batch = *list.GetPrimitiveLists().at(a.Get());
    // Three vertices were there and two triangles were opened: 3 + 6 = 9. Vertex 8 is therefore
    // the last one filled, with k = 5.
    EXPECT_EQ(batch.TriangleVertices.GetSize(), 9u);
    const CReadVertex v8 = ReadVertex(batch.TriangleVertices, 8);
    EXPECT_EQ(v8.Position, C3DVector(-2, 5, 4));
    EXPECT_EQ(v8.UV, C2DVector(0.5f, 5.0f));
    EXPECT_FLOAT_EQ(v8.Color.b, 0.75f);
    // The last vertex of the triangle added earlier, untouched by the fill.
    EXPECT_EQ(ReadVertex(batch.TriangleVertices, 2).Position, C3DVector(0, 1, 0));
    EXPECT_EQ(batch.Bounds.Min, C3DVector(-2, 0, 0));
    // X and the lowest Y and Z come from the first triangle, Y = 5 and Z = 4 from the filled ones:
    // the bounds grow and do not start afresh.
    EXPECT_EQ(batch.Bounds.Max, C3DVector(1, 5, 4));

    // A count past what the vertex count holds is reported and leaves the room closed and the batch as it was.
    CGraphicsObject_PrimitiveList::CTriangleRoom room;
    // Three times 0x60000000 is 0x120000000, which does not fit 32 bits and would be cut to
    // 0x20000000, so the count has to be checked before it is multiplied.
    const std::string output = CaptureStdoutOf([&] { EXPECT_FALSE(list.OpenTriangles(room, 0x60000000u, *a)); });
    EXPECT_EQ(CountReports(output), 1u);
    EXPECT_EQ(room.GetVertices(), nullptr);
    EXPECT_EQ(room.GetVertexCount(), 0u);
    EXPECT_EQ(batch.TriangleVertices.GetSize(), 9u);
}

TEST_F(PrimitiveListTest, TrianglesFilledInPlaceInABatchOfAnotherLayoutAreWrittenThroughItsFormat)
{
    const auto a = MakeMaterial("a");
    CGraphicsObject_PrimitiveList list(GroupName("List"));
    const CTrianglePrimitive triangle(C3DVector(1, 2, 3), C3DVector(4, 5, 6), C3DVector(7, 8, 9), CColor(1, 0, 0, 1),
                                      CColor(0, 1, 0, 1), CColor(0, 0, 1, 0.5f), C2DVector(0, 1), C2DVector(1, 0),
                                      C2DVector(1, 1));
    // Adding no triangles still creates the material's batch. It is looked up on the next line,
    // and its layout is changed while it holds no vertices.
    list.AddTrianglePrimitives({}, *a);
    auto& batch = *list.GetPrimitiveLists().at(a.Get());
    // A normal before the colour moves every later attribute.
    ASSERT_TRUE(batch.TriangleVertices.SetFormat(CVertexFormat(CGraphicsObject_PrimitiveListBase::VertexFormatFlags |
                                                               VFF_Normal | (VFT_Float << VFF_VectorTypeShift))));
    CGraphicsObject_PrimitiveList::CTriangleRoom room;
    ASSERT_TRUE(list.OpenTriangles(room, 1, *a));
    // The caller fills the same plain vertex structure whatever the batch's layout is; the values
    // are converted to that layout on the way into the buffer.
    for (unsigned int k = 0; k < 3; ++k)
        room.GetVertices()[k] = {triangle.Positions[k], triangle.Colors[k], triangle.TexCoords[k]};
    // The batch is read right after this, so the room is finished explicitly without waiting for
    // its destructor.
    room.Finish();
    ASSERT_EQ(batch.TriangleVertices.GetSize(), 3u);
    for (unsigned int k = 0; k < 3; ++k)
    {
        const CVertexBuffer::ConstIterator vertex(batch.TriangleVertices, k);
        // Reading goes through the buffer's own format, so the normal in between is stepped over.
        EXPECT_EQ(C3DVector(vertex.Position()), triangle.Positions[k]) << k;
        const float* rgba = vertex.Color<float>();
        EXPECT_EQ(CColor(rgba[0], rgba[1], rgba[2], rgba[3]), triangle.Colors[k]) << k;
        const float* uv = vertex.TexCoord<float>(0);
        EXPECT_EQ(C2DVector(uv[0], uv[1]), triangle.TexCoords[k]) << k;
    }
    EXPECT_EQ(batch.Bounds.Min, C3DVector(1, 2, 3));
    EXPECT_EQ(batch.Bounds.Max, C3DVector(7, 8, 9));
}

TEST_F(PrimitiveListTest, TrianglesFilledInPlaceInAnOrderedListJoinTheBatchBeingFilled)
{
    const auto a = MakeMaterial("a"), b = MakeMaterial("b");
    CGraphicsObject_OrderedPrimitiveList list(GroupName("Ordered"));
    list.AddQuadPrimitive(MakeQuad(0), *a);
    list.AddQuadPrimitive(MakeQuad(0), *b);
    CGraphicsObject_OrderedPrimitiveList::CTriangleRoom room;
    // b is the material of the batch filled last, so these triangles join its quad and open no new
    // batch.
    ASSERT_TRUE(list.OpenTriangles(room, 1, *b));
    std::fill_n(room.GetVertices(), 3, CGraphicsObject_PrimitiveListBase::CListVertex{});
    // Opening again finishes the first room.
    ASSERT_TRUE(list.OpenTriangles(room, 1, *a));
    std::fill_n(room.GetVertices(), 3, CGraphicsObject_PrimitiveListBase::CListVertex{});
    room.Finish();
    // a, b and a again: the last triangles cannot return to batch 0, since b came in between.
    ASSERT_EQ(list.GetNumListsInUse(), 3u);
    EXPECT_TRUE(list.GetPrimitiveLists().empty());
    // Batch 0 holds a quad alone; the other two took one triangle each.
    const unsigned int triangleVertices[] = {0, 3, 3};
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(list.GetOrderedLists()[i]->TriangleVertices.GetSize(), triangleVertices[i]) << i;
}

TEST_F(PrimitiveListTest, SpritesAreWrittenFarthestFirstFacingTheActiveView)
{
    const auto a = MakeMaterial("a");
    CGraphicsObject_PrimitiveList list(GroupName("List"));
    // The sprites are turned towards the active view of the scene graph, so the list has to belong
    // to one.
    CaptureStdoutOf([&] { Graph.AddGraphicsObject(list); });
    // The identity view: forward +X, left +Y, up +Z.
    CClientView view;
    Graph.ActiveView = &view;
    std::vector<CPointSpritePrimitive> sprites;
    // Depths in mixed order, each with its own colour and distance along the view direction.
    for (float depth : {5.0f, 9.0f, 1.0f})
        sprites.emplace_back(C3DVector(depth, 0, 0), 2.0f, CColor(depth / 10.0f, 0, 0, 1));
    CVertexBuffer vertices(CVertexFormat(CGraphicsObject_PrimitiveListBase::VertexFormatFlags), VBOTYPE_Stream);
    CIndexBuffer indices(VBOTYPE_Stream);
    C3DBox box;
    // Two triangles for each of the three sprites.
    EXPECT_EQ(list.BuildSpriteRenderData(vertices, indices, sprites, box), 6u);
    // The view is a local, so the graph must not keep its address after the build.
    Graph.ActiveView = nullptr;

    ASSERT_EQ(vertices.GetSize(), 12u);
    const float order[] = {9, 5, 1};
    // The sprites come out at depths 9, 5 and 1. The first corner lies the full size of 2 to the
    // left and up from the centre, so the size acts as half the width.
    for (unsigned int k = 0; k < 3; ++k)
        EXPECT_EQ(ReadVertex(vertices, 4 * k).Position, C3DVector(order[k], 2, 2)) << k;
    const CReadVertex last = ReadVertex(vertices, 3);
    EXPECT_EQ(last.Position, C3DVector(9, -2, -2));
    EXPECT_EQ(last.UV, C2DVector(1, 1));
    const std::vector<uint16_t> written = Indices(indices);
    ASSERT_EQ(written.size(), 18u);
    // The corners run left to right, top row first, which is why the shared edge of the two
    // triangles is 1 to 2 and not the one used for quads.
    EXPECT_EQ(std::vector<uint16_t>(written.begin(), written.begin() + 6), (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));
    // Only the centres enter the box: Y and Z stay 0 although the corners reach 2 away.
    EXPECT_EQ(box.Min, C3DVector(1, 0, 0));
    EXPECT_EQ(box.Max, C3DVector(9, 0, 0));
}

TEST_F(PrimitiveListTest, OneSpriteBoundsARadiusZeroSphereAtItsCentreMovedByTheAtom)
{
    const auto a = MakeMaterial("a");
    CGraphicsObject_PrimitiveList list(GroupName("List"));
    list.Position = C3DVector(10, 0, 0);
    list.AddPointSpritePrimitive(CPointSpritePrimitive(C3DVector(1, 2, 3), 4.0f, CColor()), *a);
    CaptureStdoutOf([&] { Graph.AddGraphicsObject(list); });
    ASSERT_EQ(list.GetSceneAtoms().size(), 1u);
    CSceneAtom& atom = *list.GetSceneAtoms()[0];
    atom.EnsureValidBounds();
    // The bounds are worked out in the list's space and then moved by its position: 1 + 10 gives
    // 11. The size of 4 does not enter, so the radius stays 0.
    EXPECT_EQ(atom.GetWorldBounds().Centre, C3DVector(11, 2, 3));
    EXPECT_EQ(atom.GetWorldBounds().Radius, 0.0f);

    // A later add marks the atom's bounds stale, and they take it in.
    list.AddQuadPrimitive(MakeQuad(-1), *a);
    EXPECT_TRUE(atom.AreBoundsInvalid());
    atom.EnsureValidBounds();
    EXPECT_GT(atom.GetWorldBounds().Radius, 0.0f);
}

TEST_F(PrimitiveListTest, ImmediateContentShowsOnlyInTheFirstViewportOfTheFrame)
{
    const auto a = MakeDrawingMaterial("a");
    CRecordingList<CGraphicsObject_PrimitiveList> list;
    list.AddQuadPrimitive(MakeQuad(0), *a);
    list.AddPointSpritePrimitive(CPointSpritePrimitive(C3DVector(0, 0, 0), 1.0f, CColor()), *a);
    // Culling is off so that both viewports really come to draw the list.
    list.CullingEnabled = false;
    CaptureStdoutOf([&] { Graph.AddGraphicsObject(list); });
    CSmartPointer<CViewport> second = new CViewport(&Graph, Target.get());
    second->SetViewport(C2DVector(0, 0), C2DVector(64, 64));
    Render();
    Render(second.Get());
    // The first render finds the quad and the sprite and empties the batch afterwards; the second
    // still calls the draw but finds nothing.
    EXPECT_EQ(list.DrawsWithContent, (std::vector<bool>{true, false}));
    // Drawing empties the batch but keeps its bounds; a clear resets them.
    const auto& batch = *list.GetPrimitiveLists().at(a.Get());
    EXPECT_TRUE(batch.IsEmpty());
    EXPECT_TRUE(batch.Bounds.Valid);
    list.ClearAllBuffers();
    // Clearing everything while the batch is already empty leaves its bounds valid. They are
    // dropped below, after new content was added and this material's buffers were cleared.
    EXPECT_TRUE(batch.Bounds.Valid);
    list.AddQuadPrimitive(MakeQuad(0), *a);
    list.ClearBuffers(*a);
    EXPECT_FALSE(batch.Bounds.Valid);
}

TEST_F(PrimitiveListTest, OrderedImmediateListClearsOnceEveryBatchInUseWasDrawn)
{
    const auto a = MakeDrawingMaterial("a"), b = MakeDrawingMaterial("b");
    CGraphicsObject_OrderedPrimitiveList list(GroupName("Ordered"));
    list.CullingEnabled = false;
    list.AddQuadPrimitive(MakeQuad(0), *a);
    list.AddTrianglePrimitives({CTrianglePrimitive()}, *b);
    CaptureStdoutOf([&] { Graph.AddGraphicsObject(list); });
    ASSERT_EQ(list.GetSceneAtoms().size(), 2u);
    DrawAtom(list, list.GetSceneAtoms()[0].Get());
    // After the first atom only its flag is set. Clearing at this point would lose the batch that
    // is still to be drawn.
    EXPECT_EQ(list.GetNumListsInUse(), 2u);
    EXPECT_EQ(list.GetRenderedFlags(), (std::vector<unsigned int>{1, 0}));
    // The triangles went through the ordered add, into a batch of their own.
    EXPECT_EQ(list.GetOrderedLists()[1]->TriangleVertices.GetSize(), 3u);
    EXPECT_TRUE(list.GetPrimitiveLists().empty());
    DrawAtom(list, list.GetSceneAtoms()[1].Get());
    // The second draw completes the set, so both batches are emptied and the flags go back to 0
    // for the next fill.
    EXPECT_EQ(list.GetNumListsInUse(), 0u);
    EXPECT_EQ(list.GetRenderedFlags(), (std::vector<unsigned int>{0, 0}));
    EXPECT_TRUE(list.GetOrderedLists()[1]->IsEmpty());
}

TEST_F(PrimitiveListTest, PastSixteenBitIndicesQuadsAndSpritesAreReportedOnceEachAndLeftOut)
{
    const auto a = MakeMaterial("a");
    CGraphicsObject_PrimitiveList list(GroupName("List"));
    // A batch one quad short of the limit.
    std::unique_ptr<CGraphicsObject_PrimitiveListBase::CPrimitiveList> batch(list.CreatePrimitiveListForMaterial(*a));
    batch->QuadVertices.Lock();
    // 65532 vertices are 16383 quads. One more uses indices up to 65535, the highest a 16-bit
    // index can hold.
    batch->QuadVertices.Reallocate(65532);
    batch->QuadIndices.Lock();
    batch->QuadIndices.Reallocate(6 * 16383);
    std::string output = CaptureStdoutOf([&] { list.AddQuadPrimitive(batch.get(), MakeQuad(0), *a); });
    EXPECT_EQ(CountReports(output), 0u);
    output = CaptureStdoutOf([&] { list.AddQuadPrimitive(batch.get(), MakeQuad(0), *a); });
    EXPECT_EQ(CountReports(output), 1u);
    // The refused quad changed neither buffer: the sizes are those of 16384 quads.
    EXPECT_EQ(batch->QuadVertices.GetSize(), 65536u);
    EXPECT_EQ(batch->QuadIndices.GetSize(), 6u * 16384u);
    EXPECT_EQ(Indices(batch->QuadIndices).back(), 65535u);

    // These need 65536 vertices, the number the quads were allowed, yet the sprites stop one
    // earlier, at 16383.
    const std::vector<CPointSpritePrimitive> sprites(16384, CPointSpritePrimitive(C3DVector(), 1.0f, CColor()));
    CVertexBuffer vertices(CVertexFormat(CGraphicsObject_PrimitiveListBase::VertexFormatFlags), VBOTYPE_Stream);
    CIndexBuffer indices(VBOTYPE_Stream);
    C3DBox box;
    unsigned int triangles = 0;
    output = CaptureStdoutOf([&] { triangles = list.BuildSpriteRenderData(vertices, indices, sprites, box); });
    // One report for the whole call, while the sprites that fit are still written.
    EXPECT_EQ(CountReports(output), 1u);
    EXPECT_EQ(triangles, 2u * 16383u);
    EXPECT_EQ(vertices.GetSize(), 4u * 16383u);
    // A sprite's index pattern ends with its corner 1, so the last index is 4 * 16382 + 1 = 65529,
    // or 3 less than the vertex count.
    EXPECT_EQ(Indices(indices).back(), 4u * 16383u - 3u);
}

TEST_F(PrimitiveListTest, ABatchWhoseMaterialDiedIsSkippedAndANewMaterialGetsItsOwnBatch)
{
    CRecordingList<CGraphicsObject_PrimitiveList> list;
    list.CullingEnabled = false;
    auto dying = MakeDrawingMaterial("dying");
    list.AddQuadPrimitive(MakeQuad(0), *dying);
    CaptureStdoutOf([&] { Graph.AddGraphicsObject(list); });
    // Drops the last strong reference. The list does not keep the material alive, so the batch's
    // own pointer reads null from here on.
    dying = nullptr;
    ASSERT_EQ(list.GetPrimitiveLists().size(), 1u);
    EXPECT_EQ(list.GetPrimitiveLists().begin()->second->Material.Get(), nullptr);
    DrawAtom(list, list.GetSceneAtoms()[0].Get());
    // The skipped draw also leaves out the clearing, so the content is still there.
    EXPECT_FALSE(list.GetPrimitiveLists().begin()->second->IsEmpty());

    // Whatever material takes that address next is a material of its own.
    const auto next = MakeDrawingMaterial("next");
    list.AddQuadPrimitive(MakeQuad(0), *next);
    CaptureStdoutOf([&] { Graph.UpdateSceneGraphElements(); });
    // The new batch has no atom yet, so the update makes the atoms a second time.
    EXPECT_EQ(list.Generated, 2);
    const auto found = list.GetPrimitiveLists().find(next.Get());
    ASSERT_NE(found, list.GetPrimitiveLists().end());
    EXPECT_EQ(found->second->QuadVertices.GetSize(), 4u);
}

TEST_F(PrimitiveListTest, DuplicatesCopyEveryBatchWithoutAtoms)
{
    const auto a = MakeMaterial("a"), b = MakeMaterial("b");
    CGraphicsObject_OrderedPrimitiveList ordered(GroupName("Ordered"));
    CGraphicsObject_PrimitiveList unordered(GroupName("Unordered"));
    // The casts give both lists one element type, as the braces require, and let the same calls go
    // through the common base.
    for (CGraphicsObject_PrimitiveListBase* list : {static_cast<CGraphicsObject_PrimitiveListBase*>(&ordered),
                                                    static_cast<CGraphicsObject_PrimitiveListBase*>(&unordered)})
    {
        list->ClearAfterRender = false;
        list->AddQuadPrimitive(MakeQuad(0), *a);
        list->AddPointSpritePrimitive(CPointSpritePrimitive(C3DVector(), 1.0f, CColor()), *b);
        // Joining the graph gives the originals their atoms, without which the missing atoms of
        // the copies would prove nothing.
        CaptureStdoutOf([&] { Graph.AddGraphicsObject(*list); });
    }
    std::unique_ptr<CGraphicsObjectBase> orderedCopy(ordered.Duplicate());
    std::unique_ptr<CGraphicsObjectBase> unorderedCopy(unordered.Duplicate());
    // A cast to a reference throws if Duplicate returned another class.
    const auto& o = dynamic_cast<const CGraphicsObject_OrderedPrimitiveList&>(*orderedCopy);
    const auto& u = dynamic_cast<const CGraphicsObject_PrimitiveList&>(*unorderedCopy);
    ASSERT_EQ(o.GetOrderedLists().size(), 2u);
    EXPECT_EQ(o.GetNumListsInUse(), 2u);
    EXPECT_FALSE(o.ClearAfterRender);
    EXPECT_EQ(o.GetOrderedLists()[1]->PointSprites.size(), 1u);
    ASSERT_EQ(u.GetPrimitiveLists().size(), 2u);
    EXPECT_EQ(u.GetPrimitiveLists().at(a.Get())->QuadVertices.GetSize(), 4u);
    // The copied batch has its vertices but no atom, as an atom belongs to the drawable it was
    // made for; the original keeps its own.
    EXPECT_EQ(u.GetPrimitiveLists().at(a.Get())->SceneAtom.Get(), nullptr);
    EXPECT_NE(unordered.GetPrimitiveLists().at(a.Get())->SceneAtom.Get(), nullptr);
    EXPECT_EQ(orderedCopy->GetSceneGraph(), nullptr);
}

TEST_F(PrimitiveListTest, TheListClassesRegisterUnderTheirBaseWhoseFactoryMakesNothing)
{
    EXPECT_EQ(Class_CGraphicsObject_PrimitiveListBase.GetParent(), &Class_CGraphicsObjectBase);
    // The shared base is registered for the class tree only, and its factory answers null.
    EXPECT_EQ(Class_CGraphicsObject_PrimitiveListBase.GetFactory()(), nullptr);
    for (CClass* record : {&Class_CGraphicsObject_PrimitiveList, &Class_CGraphicsObject_OrderedPrimitiveList})
    {
        EXPECT_EQ(record->GetParent(), &Class_CGraphicsObject_PrimitiveListBase);
        // The factory hands over a new object, which the test owns.
        std::unique_ptr<CObjectBase> made(record->GetFactory()());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(&made->GetClass(), record);
        // An object made by the factory without a name still starts in the world group.
        EXPECT_EQ(static_cast<CGraphicsObjectBase&>(*made).GetPriorityGroup(), GroupName("PRIORITY_GROUP_WORLD"));
    }
}
