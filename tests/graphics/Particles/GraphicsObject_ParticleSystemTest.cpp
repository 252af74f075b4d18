// The particle drawable: copies of the emitters' records, sprite quads and their indices, facing, depth sorting,
// ribbon strips, and what it does without an instance.

#include "framework/graphics/Particles/GraphicsObject_ParticleSystem.h"

#include "ParticleTestSupport.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/Particles/ParticleSystemData.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Decoded form of one vertex in the buffers the drawable fills: nine consecutive floats, three for
// the position, four for the colour and two for the texture coordinates.
struct Vertex
{
    C3DVector Position;
    CColor Color;
    C2DVector UV;
};

// Shared setup for tests that write particle records by hand and read back the geometry built from
// them. The usual order is Define, Start, SetRecords, then a Build call and ReadVertices. Define
// has to come first because the instance makes its emitters from the definitions the resource
// holds when Start constructs it.
class ParticleDrawableTest : public testing::Test
{
protected:
    ParticleDrawableTest()
        : Resource(CString("fx/draw.ptx")), Vertices(CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream),
          Indices(VBOTYPE_Stream)
    {
    }

    // One emitter of the given type that spawns nothing by itself; the test writes its records.
    CParticleEmitterDefinition& Define(int type = CParticleEmitterDefinition::EMITTER_Sprite)
    {
        // The resource takes the definition over, and the reference handed back stays usable while
        // the resource keeps it. Each definition is its own heap object, so adding a second one
        // does not move the first.
        auto* definition = new CParticleEmitterDefinition(CIndexedString(CString("Emitter"), 0));
        definition->EmitterType = type;
        definition->EmissionRate = 0.0f;
        Resource.AddEmitter(definition);
        return *definition;
    }
    // Starts the instance and binds the drawable to it.
    void Start()
    {
        Instance = new CParticleSystemData(Resource);
        Drawable = new CGraphicsObject_ParticleSystem(CIndexedString(CString("Particles"), 0));
        Drawable->SetResource(*Instance);
    }
    void SetRecords(const std::vector<CVariantParticleRenderData>& records)
    {
        // Records go straight into the emitter, bypassing emission. The drawable works on its own
        // copy, so UpdateEmitterData has to follow or the next build would still use the earlier
        // records.
        Instance->GetEmitter(0)->GetRenderData() = records;
        Drawable->UpdateEmitterData();
    }
    std::vector<Vertex> ReadVertices() const
    {
        std::vector<Vertex> out;
        // Walks the raw buffer nine floats at a time, which is 36 bytes for each vertex. GetSize
        // counts vertices, not floats or bytes. A change of the vertex format needs a matching
        // change here and in the layout asserts of the first test.
        const float* f = reinterpret_cast<const float*>(Vertices.GetRawVertexPtr());
        for (unsigned int i = 0; i < Vertices.GetSize(); ++i, f += 9)
            out.push_back(Vertex{C3DVector(f[0], f[1], f[2]), CColor(f[3], f[4], f[5], f[6]), C2DVector(f[7], f[8])});
        return out;
    }
    // The width and height differ on purpose, so a quad with its two axes swapped would show up in
    // the expected corners.
    static CVariantParticleRenderData Record(const C3DVector& position, float age = 0.0f)
    {
        CVariantParticleRenderData record;
        record.Position = position;
        record.Age = age;
        record.Size = C2DVector(1.0f, 2.0f);
        return record;
    }

    // Members are destroyed in reverse order, so the drawable and the instance go before the
    // resource that owns the definitions they were built from.
    CResourceObject_ParticleSystem Resource;
    CSmartPointer<CParticleSystemData> Instance;
    CSmartPointer<CGraphicsObject_ParticleSystem> Drawable;
    CVertexBuffer Vertices;
    CIndexBuffer Indices;
};

// Rows give the view's depth axis (0, 0, -1), second axis (0, 1, 0) and third axis (1, 0, 0) as the columns.
CMatrix4 LookingDown()
{
    // Row 1 keeps its identity values, which leaves the second axis at (0, 1, 0). The four changed
    // entries swap the roles of x and z with one sign flipped, so the matrix stays a pure rotation
    // and does not scale.
    CMatrix4 m = CMatrix4::IdentityMatrix;
    m.M[0][0] = 0.0f;
    m.M[0][2] = 1.0f;
    m.M[2][0] = -1.0f;
    m.M[2][2] = 0.0f;
    return m;
}
} // namespace

TEST_F(ParticleDrawableTest, SpritesAreQuadsOnTheViewsAxesWithTheirUVsInVertexOrder)
{
    const CVertexFormat format(CGraphicsObject_Debug::VertexFormatFlags);
    // ReadVertices relies on this layout: colour after 3 floats (12 bytes), texture coordinates
    // after 7 (28 bytes), 9 in all (36 bytes). Asserting it first stops the test before a changed
    // format is misread as wrong geometry.
    ASSERT_EQ(format.GetVertexSize(), 36);
    ASSERT_EQ(format.GetColorOffset(), 12);
    ASSERT_EQ(format.GetTexCoordOffset(0), 28);

    Define();
    Start();
    std::vector<CVariantParticleRenderData> records = {Record(C3DVector(0, 0, 0)), Record(C3DVector(5, 0, 0)),
                                                       Record(C3DVector(9, 0, 0))};
    records[0].UVMin = C2DVector(0.25f, 0.5f);
    records[0].UVMax = C2DVector(0.5f, 0.75f);
    records[0].Color = CColor(0.1f, 0.2f, 0.3f, 0.4f);
    SetRecords(records);
    ASSERT_EQ(Drawable->GetNumEmitters(), 1u);
    // Three sprites give two triangles each, hence 6, with 4 vertices and 6 indices for each
    // sprite.
    EXPECT_EQ(Drawable->BuildSpriteRenderData(Vertices, Indices, 0, CMatrix4::IdentityMatrix, nullptr), 6u);
    ASSERT_EQ(Vertices.GetSize(), 12u);
    ASSERT_EQ(Indices.GetSize(), 18u);
    // Sprite n repeats the pattern 0, 2, 1, 2, 3, 1 with 4n added. For n = 1 that is 4, 6, 5, 6,
    // 7, 5.
    const uint16_t expected[] = {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5, 8, 10, 9, 10, 11, 9};
    for (unsigned int i = 0; i < 18; ++i)
        EXPECT_EQ(*Indices.GetIndexPtr(i), expected[i]) << i;

    // Size (1, 2) is a half extent: 2 wide along the view's second axis, 4 high along its third.
    const std::vector<Vertex> v = ReadVertices();
    // With the identity view the second axis is y and the third is z. Corner 0 lies on the
    // positive side of both, corner 1 flips y, corner 2 flips z and corner 3 flips both. Vertex 4
    // is corner 0 of the second sprite, shifted to x = 5.
    ExpectNear(v[0].Position, C3DVector(0, 1, 2));
    ExpectNear(v[1].Position, C3DVector(0, -1, 2));
    ExpectNear(v[2].Position, C3DVector(0, 1, -2));
    ExpectNear(v[3].Position, C3DVector(0, -1, -2));
    ExpectNear(v[4].Position, C3DVector(5, 1, 2));
    // Corner 0 takes both minima, corner 1 the maximum U, corner 2 the maximum V and corner 3 both
    // maxima. This order has to match the corner positions above or the image would appear
    // mirrored or turned.
    const C2DVector uvs[] = {C2DVector(0.25f, 0.5f), C2DVector(0.5f, 0.5f), C2DVector(0.25f, 0.75f),
                             C2DVector(0.5f, 0.75f)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].UV.X, uvs[i].X) << i;
        EXPECT_EQ(v[i].UV.Y, uvs[i].Y) << i;
        EXPECT_EQ(v[i].Color.b, 0.3f);
    }
}

TEST_F(ParticleDrawableTest, DepthSortingDrawsTheFarthestFirstInTheCopyOnly)
{
    // Under the identity view the depth axis is x, so the sprite at x = 3 is the farthest and has
    // to be drawn first for blending to work.
    Define().DepthSortedParticles = true;
    Start();
    SetRecords({Record(C3DVector(1, 0, 0)), Record(C3DVector(3, 0, 0)), Record(C3DVector(2, 0, 0))});
    Drawable->BuildSpriteRenderData(Vertices, Indices, 0, CMatrix4::IdentityMatrix, nullptr);
    const std::vector<Vertex> v = ReadVertices();
    // Vertices 0, 4 and 8 are the first corners of the three sprites. Corners are offset along y
    // and z only, so their X is the X of the particle itself.
    EXPECT_NEAR(v[0].Position.X, 3.0f, 1e-6f);
    EXPECT_NEAR(v[4].Position.X, 2.0f, 1e-6f);
    EXPECT_NEAR(v[8].Position.X, 1.0f, 1e-6f);
    // The emitter keeps its own order, with the first record still at x = 1. Its property arrays
    // run parallel to the records, and sorting the records alone would pair particles with the
    // wrong properties.
    EXPECT_EQ(Instance->GetEmitter(0)->GetRenderData()[0].Position.X, 1.0f);
}

TEST_F(ParticleDrawableTest, AFixedFacingAlongTheWorldUpAxisUsesTheViewsThirdAxisWhateverItsLength)
{
    CParticleEmitterDefinition& definition = Define();
    Start();
    SetRecords({Record(C3DVector(0, 0, 0))});
    for (float z : {1.0f, 0.5f, 2.0f})
    {
        definition.BillboardFacing = C3DVector(0, 0, z);
        ASSERT_EQ(Drawable->BuildSpriteRenderData(Vertices, Indices, 0, LookingDown(), nullptr), 2u);
        // U = F x (view's third axis) = (0, 1, 0), W = U x F = (1, 0, 0): a flat quad, never scaled by F.
        const std::vector<Vertex> v = ReadVertices();
        // The corner is 1 along U plus 2 along W, so (0, 1, 0) + 2 * (1, 0, 0) = (2, 1, 0). If the
        // length of F leaked into the axes, a z of 2 would enlarge the quad and 0.5 would shrink
        // it.
        ExpectNear(v[0].Position, C3DVector(2, 1, 0));
        ExpectNear(v[3].Position, C3DVector(-2, -1, 0));
    }
    // The definition keeps the value read.
    EXPECT_EQ(definition.BillboardFacing, C3DVector(0, 0, 2));
}

TEST_F(ParticleDrawableTest, RibbonsJoinPointsOfDistinctPlacesAndAges)
{
    CParticleEmitterDefinition& definition = Define(CParticleEmitterDefinition::EMITTER_Ribbon);
    definition.BillboardFacing = C3DVector(0, 0, 1);
    definition.VTilingFactor = 2.0f;
    Start();
    std::vector<CVariantParticleRenderData> points = {Record(C3DVector(0, 0, 0), 0.3f), Record(C3DVector(1, 0, 0), 0.2f),
                                                      Record(C3DVector(2, 0, 0), 0.1f)};
    // With a size of 0.5 the edges expected below lie 0.5 to either side of the path, which makes
    // the ribbon 1 wide.
    for (CVariantParticleRenderData& point : points)
        point.Size = C2DVector(0.5f, 0.5f);
    SetRecords(points);
    // Three points give two segments of two triangles each. No index buffer is involved: the 6
    // vertices form one strip, and a strip of n vertices holds n - 2 triangles.
    EXPECT_EQ(Drawable->BuildRibbonRenderData(Vertices, 0, CMatrix4::IdentityMatrix), 4u);
    const std::vector<Vertex> v = ReadVertices();
    ASSERT_EQ(v.size(), 6u);
    // Across d x F = (0, -1, 0), half the size each side; v follows the age.
    ExpectNear(v[0].Position, C3DVector(0, -0.5f, 0));
    ExpectNear(v[1].Position, C3DVector(0, 0.5f, 0));
    ExpectNear(v[5].Position, C3DVector(2, 0.5f, 0));
    const float ages[] = {0.3f, 0.2f, 0.1f};
    for (int p = 0; p < 3; ++p)
    {
        // V is the tiling factor times the age: 2 * 0.3 = 0.6 at the oldest point, then 0.4 and
        // 0.2. U is 0 on one edge and 1 on the other.
        EXPECT_NEAR(v[2 * p].UV.Y, 2.0f * ages[p], 1e-6f);
        EXPECT_EQ(v[2 * p].UV.X, 0.0f);
        EXPECT_EQ(v[2 * p + 1].UV.X, 1.0f);
    }

    // Facing the camera: the edge crosses the line of sight, from the eye the view matrix places at (0, 0, 5).
    definition.BillboardFacing = C3DVector();
    CMatrix4 view = CMatrix4::IdentityMatrix;
    view.M[3][2] = -5.0f;
    EXPECT_EQ(Drawable->BuildRibbonRenderData(Vertices, 0, view), 4u);
    // The path runs along (1, 0, 0) and the eye looks at the first point along (0, 0, -1). Their
    // cross product is (0, 1, 0), so the first vertex now lies on the opposite side from the fixed
    // facing case.
    ExpectNear(ReadVertices()[0].Position, C3DVector(0, 0.5f, 0));
    // Seen end on, no point has an edge: nothing is drawn.
    EXPECT_EQ(Drawable->BuildRibbonRenderData(Vertices, 0, CMatrix4::IdentityMatrix), 0u);

    // Equal ages, or one place, draw nothing.
    SetRecords({Record(C3DVector(0, 0, 0), 0.2f), Record(C3DVector(1, 0, 0), 0.2f)});
    // The view with the eye at (0, 0, 5) is used again, so the zero comes from the points and not
    // from looking along the ribbon.
    EXPECT_EQ(Drawable->BuildRibbonRenderData(Vertices, 0, view), 0u);
    SetRecords({Record(C3DVector(1, 0, 0), 0.3f), Record(C3DVector(1, 0, 0), 0.2f)});
    EXPECT_EQ(Drawable->BuildRibbonRenderData(Vertices, 0, view), 0u);
}

TEST_F(ParticleDrawableTest, OverTheSpriteLimitTheFirstSpritesAreDrawnWithOneReport)
{
    Define();
    Start();
    // 20000 sprites would need 80000 vertices, more than a 16-bit index can address.
    SetRecords(std::vector<CVariantParticleRenderData>(20000, Record(C3DVector(0, 0, 0))));
    unsigned int triangles[2] = {};
    const std::string log = CaptureStdoutOf([&] {
        // The build runs twice with the same oversized input. Both calls cut the sprites in the
        // same way, but the message is expected only once, so a crowded emitter does not flood the
        // log every frame.
        for (unsigned int& count : triangles)
            count = Drawable->BuildSpriteRenderData(Vertices, Indices, 0, CMatrix4::IdentityMatrix, nullptr);
    });
    EXPECT_EQ(CountOccurrences(log, "num_vertices < 0xFFFF"), 1u);
    EXPECT_EQ(triangles[0], 2 * CGraphicsObject_ParticleSystem::MaxSpritesPerDraw);
    EXPECT_EQ(triangles[1], triangles[0]);
    EXPECT_EQ(Vertices.GetSize(), 4 * CGraphicsObject_ParticleSystem::MaxSpritesPerDraw);
    // The index pattern of a sprite ends on its corner 1. For the last sprite, number Max - 1,
    // that is 4 * (Max - 1) + 1 = 4 * Max - 3.
    EXPECT_EQ(*Indices.GetIndexPtr(Indices.GetSize() - 1), 4 * CGraphicsObject_ParticleSystem::MaxSpritesPerDraw - 3);
}

TEST_F(ParticleDrawableTest, AtomsFollowTheEmittersAndNothingIsDrawnWithoutAnInstanceOrDuringTheDelay)
{
    CParticleEmitterDefinition& sorted = Define();
    sorted.DepthSortedParticles = true;
    sorted.StartupDelay = 1.0f;
    Define().DepthSortedEmitter = false;
    Start();
    std::vector<CSmartPointer<CSceneAtom>> atoms;
    Drawable->GenerateSceneAtoms(atoms);
    ASSERT_EQ(atoms.size(), 2u);
    EXPECT_EQ(atoms[0]->GetIndex(), 0u);
    // The second definition turned DepthSortedEmitter off, and its atom carries a sort bias of 1.
    EXPECT_EQ(atoms[1]->GetTranslucentSortBias(), 1.0f);
    EXPECT_FALSE(Drawable->CullingEnabled);

    // In its delay the emitter is not drawn: the copy is not even sorted.
    CParticleEmitterData& emitter = *Instance->GetEmitter(0);
    emitter.GetRenderData() = {Record(C3DVector(1, 0, 0)), Record(C3DVector(3, 0, 0))};
    // The Age array is resized along with the records, because the two are parallel and have to
    // hold the same number of particles.
    emitter.GetPropertyArray(CVariantEmitterType::TYPE_Age)->resize(2);
    Drawable->UpdateEmitterData();
    const CClientView view(Z_Up, PROJECTION_Perspective);
    Drawable->RenderAtom(view, atoms[0].Get(), false);
    // The definition asks for depth sorting and the second particle lies farther along x, so
    // drawing could have reordered the copy. The unchanged first entry shows that RenderAtom left
    // before that step.
    EXPECT_EQ(Drawable->GetEmitterRenderData(0)[0].Position.X, 1.0f);

    // A duplicate shows the same particles.
    std::unique_ptr<CGraphicsObjectBase> copy(Drawable->Duplicate());
    auto* duplicate = dynamic_cast<CGraphicsObject_ParticleSystem*>(copy.get());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->GetResource(), Instance.Get());
    EXPECT_EQ(duplicate->GetEmitterRenderData(0).size(), 2u);

    // With the instance gone the copies stay as they were and nothing is drawn.
    Instance = nullptr;
    EXPECT_EQ(Drawable->GetResource(), nullptr);
    Drawable->UpdateEmitterData();
    EXPECT_EQ(Drawable->GetEmitterRenderData(0).size(), 2u);
    Drawable->RenderAtom(view, atoms[0].Get(), false);
    CSphere sphere;
    Drawable->CalculateAtomSphereBounds(sphere, atoms[1].Get());
    // Without an instance the bounds fall back to a sphere of radius 1.
    EXPECT_EQ(sphere.Radius, 1.0f);
    atoms.clear();
}
