// Heightmap foliage: crossed quads scattered on a jittered 40-unit grid where the foliage map is dense and the ground
// flat, baked into one mesh over the heightmap of the owner's heightmap mesh.

#include "ComponentWorldSupport.h"

#include "framework/components/ObjectComponent_HeightmapFoliageOverlay.h"
#include "framework/components/ObjectComponent_HeightmapMesh.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/graphics/GraphicsObject_HeightmapFoliage.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "graphics/HeightmapTestSupport.h"
#include "support/VectorNear.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

namespace
{
using Foliage = CGraphicsObject_HeightmapFoliage;
using Overlay = CObjectComponent_HeightmapFoliageOverlay;

// A foliage map whose red channel comes from a function of the pixel.
class CDensityMap : public CResourceObject_Texture
{
public:
    // The base class gets only a name and no image. Size and pixels come from the overrides below,
    // so the map works without any pixel memory.
    CDensityMap(unsigned int width, unsigned int height, std::function<float(unsigned int, unsigned int)> density)
        : CResourceObject_Texture(CString("density")), Width(width), Height(height), Density(std::move(density))
    {
    }
    CColor GetPixel(unsigned int x, unsigned int y) const override
    {
        // Past the edge the map reads black, that is density 0, and the function is not called. A
        // lookup with wrong coordinates thus shows up as missing plants instead of a crash.
        return x < Width && y < Height ? CColor(Density(x, y), 0.0f, 0.0f, 1.0f) : GColor_Black;
    }
    unsigned int GetWidth() const override { return Width; }
    unsigned int GetHeight() const override { return Height; }

private:
    unsigned int Width, Height;
    std::function<float(unsigned int, unsigned int)> Density;
};

// Makes a square heightmap. The function gets sample indices, not world units, and its result is
// still to be multiplied by the vertical scale: 0.05 at a scale of 3 is a height of 0.15.
CSmartPointer<CResourceObject_Heightmap> Grid(const char* name, unsigned int samples, float cell, float vertical,
                                              const std::function<float(unsigned int, unsigned int)>& h)
{
    return HeightmapGrid(samples, samples, cell, vertical, h, name);
}

// A flat area with z from 0 to 0. The box picks spots by x and y; ground that rises above 0 is
// planted all the same.
C3DBox Box(float x0, float y0, float x1, float y1)
{
    return C3DBox(C3DVector(x0, y0, 0), C3DVector(x1, y1, 0));
}

// The jitter tables set for a test (no offset, scale 1 unless changed) and put back afterwards.
class FoliageMeshTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tables are static and shared by all tests in the process. They are filled first,
        // then saved and then overwritten; in another order the saved copies would not hold the
        // real values.
        Foliage::InitRandomNumbers();
        std::copy(std::begin(Foliage::RandomScales), std::end(Foliage::RandomScales), SavedScales);
        std::copy(std::begin(Foliage::RandomOffsets), std::end(Foliage::RandomOffsets), SavedOffsets);
        // With scale 1 and offset 0 a spot stands exactly on its grid point in full size, so
        // positions can be worked out by hand.
        std::fill(std::begin(Foliage::RandomScales), std::end(Foliage::RandomScales), 1.0f);
        std::fill(std::begin(Foliage::RandomOffsets), std::end(Foliage::RandomOffsets), 0.0f);
    }
    void TearDown() override
    {
        // Runs even when an ASSERT has ended the test early, so the fixed values do not leak into
        // later tests.
        std::copy(std::begin(SavedScales), std::end(SavedScales), Foliage::RandomScales);
        std::copy(std::begin(SavedOffsets), std::end(SavedOffsets), Foliage::RandomOffsets);
    }
    // Builds the mesh and fails the test if an error was printed. Searching for "rror" finds both
    // "Error" and "error"; a warning passes.
    static CSmartPointer<CResourceObject_RawTriangleMesh> Build(const CResourceObject_Heightmap& heightmap,
                                                                const CResourceObject_Texture& map,
                                                                const std::vector<C3DBox>& boxes)
    {
        CSmartPointer<CResourceObject_RawTriangleMesh> mesh;
        const std::string log =
            CaptureStdoutOf([&] { mesh = Overlay::BuildFoliageMesh(heightmap, map, boxes, CString("f")); });
        EXPECT_EQ(log.find("rror"), std::string::npos) << log;
        return mesh;
    }

    float SavedScales[Foliage::NumRandomNumbers] = {};
    float SavedOffsets[Foliage::NumRandomNumbers] = {};
};

class HeightmapFoliageOverlayTest : public ComponentWorldTest
{
protected:
    // A heightmap mesh on a new object at (100, 200, 0) in the world, its heightmap 10 x 10 samples of cell 40 read
    // from "levels/ground.hmp".
    CWorldObject* Ground(const char* name = "ground")
    {
        // Made on first use and then kept, so several grounds in one test share one heightmap and
        // with it the same file name.
        if (!Heightmap)
        {
            Heightmap = Grid("levels/ground.hmp", 10, 40.0f, 2.0f, [](unsigned int, unsigned int) { return 0.5f; });
            // The names of the foliage map and of the mesh are derived from this path, so the
            // heightmap needs a file source even though no such file is read.
            Heightmap->SetFileSource(CFile(CString("levels/ground.hmp")));
        }
        CWorldObject* object = NewObject(name);
        // Away from the origin, so that a mix-up of world and heightmap coordinates shows in the
        // expected boxes and positions.
        object->SetPosition(C3DVector(100, 200, 0));
        auto* mesh = new CObjectComponent_HeightmapMesh(CIndexedString(CString("landscape"), CIndexedString::NoNumber));
        // The heightmap is set before the mesh is attached, and the ground is complete before an
        // overlay joins it, because the overlay looks for its heightmap when it is attached.
        CaptureStdoutOf([&] { mesh->SetHeightmapResource(Heightmap.Get()); });
        Attach(*object, mesh);
        return object;
    }
    Overlay* NewOverlay(const std::string& xml = "")
    {
        auto* overlay = new Overlay(CIndexedString(CString("grass"), CIndexedString::NoNumber));
        // Only reads the XML. The overlay has no owner yet and is therefore not bound to a
        // heightmap.
        Log += CaptureStdoutOf([&] { overlay->ReadFromXML(*Parse("<object>" + xml + "</object>")); });
        return overlay;
    }
    Overlay* Bound(CWorldObject& owner, const std::string& xml = "")
    {
        Overlay* overlay = NewOverlay(xml);
        // Attaching is what starts the binding: finding the heightmap, then map, material and
        // mesh. The output is kept in Log so that a failed check can print it.
        Log += CaptureStdoutOf([&] { Attach(owner, overlay); });
        return overlay;
    }

    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    std::string Log;
};
} // namespace

TEST_F(FoliageMeshTest, ASpotPlantsTwoCrossedQuadsShadedFromItsHeightsWithTheSlopeShorteningThem)
{
    // Heights rise along y: 0 at the spot, 0.05 forty units on; vertical scale 3, cell 8.
    CSmartPointer<CResourceObject_Heightmap> heightmap =
        Grid("slope", 21, 8.0f, 3.0f, [](unsigned int, unsigned int j) { return 0.01f * j; });
    CDensityMap map(21, 21, [](unsigned int, unsigned int) { return 1.0f; });
    // The grid step is 40 and the far edge does not count, so this box holds one spot, at the
    // origin. A spot is two quads of four vertices.
    CSmartPointer<CResourceObject_RawTriangleMesh> mesh = Build(*heightmap, map, {Box(0, 0, 40, 40)});
    ASSERT_EQ(mesh->Vertices.size(), 8u);

    // Three height differences that sum to 0.1 are scaled by 3, divided by the cell size of 8 and
    // averaged over three: 0.1 * 3 / 8 / 3 = 0.0125.
    const float slope = (0.0f + 0.05f + 0.05f) * 3.0f / 8.0f / 3.0f;
    // The slope takes twice its value off the full height of 90: (1 - 0.025) * 90 = 87.75.
    const float t = (1.0f - 2.0f * slope) * 90.0f;
    const float z1 = 0.05f * 3.0f;
    // The first quad runs along y and the second along x, each 30 units to both sides of the spot.
    // In each, one end stands at z1 = 0.15 and the other at 0, and the upper corners lie t above
    // the lower ones.
    const C3DVector positions[8] = {{0, 30, z1},  {0, 30, z1 + t}, {0, -30, t},  {0, -30, 0},
                                    {-30, 0, z1}, {-30, 0, z1 + t}, {30, 0, t}, {30, 0, 0}};
    // The shade grows with the height: 0.65 + 4 * 0.05 = 0.85 at the foot. The top goes half of
    // the remaining way to white: 0.85 + 0.15 * 0.5 = 0.925.
    const float base = 0.65f + 4.0f * 0.05f, top = base + (1.0f - base) * 0.5f;
    const float shades[8] = {base, top, top, base, base, top, top, base};
    const float uv[8][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}};
    ASSERT_EQ(mesh->UVSets.size(), 1u);
    for (unsigned int v = 0; v < 8; ++v)
    {
        SCOPED_TRACE(v);
        ExpectNear(mesh->Vertices[v], positions[v], 1e-4f);
        EXPECT_EQ(mesh->UVSets[0][v].X, uv[v][0]);
        EXPECT_EQ(mesh->UVSets[0][v].Y, uv[v][1]);
    }
    // Two triangles per quad, and the second quad repeats the pattern of the first with 4 added.
    EXPECT_EQ(mesh->VertexIndices, (std::vector<unsigned>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}));
    EXPECT_EQ(mesh->UVIndexSets[0], mesh->VertexIndices);
    // Colours per corner, grey with alpha 1.
    ASSERT_EQ(mesh->Colors.size(), 12u);
    // There are twelve colours for eight vertices, so the shade has to be looked up through the
    // index list: corner 1 belongs to vertex 2, an upper one, and must be 0.925.
    for (unsigned int corner = 0; corner < 12; ++corner)
    {
        const CColor& colour = mesh->Colors[corner];
        EXPECT_NEAR(colour.r, shades[mesh->VertexIndices[corner]], 1e-5f) << corner;
        EXPECT_EQ(colour.g, colour.r);
        EXPECT_EQ(colour.b, colour.r);
        EXPECT_EQ(colour.a, 1.0f);
    }
}

TEST_F(FoliageMeshTest, DensityAndSlopeAtTheirLimitsAreSkippedAndSlopesStartFromZeroAfterEverySkip)
{
    // Cell 8 and vertical scale 3: on flat ground of height 1 a spot measured against 0 has the slope 0.25
    // exactly, one measured against its neighbour 0.
    struct Case
    {
        const char* Name;
        float Height;
        float Density;
        // Makes the pixel under the middle spot bare, which is the one skip that resets the
        // heights to measure against. In the first case the second spot still counts as flat after
        // its steep neighbour was skipped; with the hole, the third spot is measured against 0 and
        // is dropped too.
        bool HoleAtSecondSpot;
        // Eight per planted spot, so 24 means all three spots, 16 two of them and 0 none. The
        // limits themselves are excluded: height 1 gives slope 0.25 and is skipped while 0.99
        // gives 0.2475 and is planted, and density 0.1 plants nothing.
        size_t Vertices;
    } const cases[] = {
        {"the first spot of the row at slope 0.25", 1.0f, 1.0f, false, 16},
        {"every spot below slope 0.25", 0.99f, 1.0f, false, 24},
        {"after a bare spot the slope starts from 0 again", 1.0f, 1.0f, true, 0},
        {"density 0.1", 0.0f, 0.1f, false, 0},
        {"density just over 0.1", 0.0f, 0.1001f, false, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const float height = c.Height;
        CSmartPointer<CResourceObject_Heightmap> heightmap =
            Grid("flat", 21, 8.0f, 3.0f, [height](unsigned int, unsigned int) { return height; });
        // One pixel per sample: the spot at x = 40 reads column 5.
        CDensityMap map(21, 21, [&c](unsigned int x, unsigned int) {
            return c.HoleAtSecondSpot && x == 5 ? 0.0f : c.Density;
        });
        // 120 by 40 units is a single row of three spots, at x = 0, 40 and 80.
        EXPECT_EQ(Build(*heightmap, map, {Box(0, 0, 120, 40)})->Vertices.size(), c.Vertices);
    }
}

TEST_F(FoliageMeshTest, TheJitterAdvancesFourEntriesPerSpotVisitedRestartsPerBoxAndStopsAtTheOrigin)
{
    for (unsigned int i = 0; i < Foliage::NumRandomNumbers; ++i)
        Foliage::RandomOffsets[i] = 0.001f * static_cast<float>(i);
    // The first spot would stand 10 units before the origin on both axes.
    Foliage::RandomOffsets[0] = Foliage::RandomOffsets[1] = -0.25f;
    CSmartPointer<CResourceObject_Heightmap> heightmap =
        Grid("flat", 21, 8.0f, 3.0f, [](unsigned int, unsigned int) { return 0.0f; });
    // The middle spot of each row (column 5) is bare, yet counted.
    CDensityMap map(21, 21, [](unsigned int x, unsigned int) { return x == 5 ? 0.0f : 1.0f; });
    // Each box has three spots with the middle one bare, so four are planted in all and give 4 * 8
    // = 32 vertices.
    CSmartPointer<CResourceObject_RawTriangleMesh> mesh =
        Build(*heightmap, map, {Box(0, 0, 120, 40), Box(0, 80, 120, 120)});
    ASSERT_EQ(mesh->Vertices.size(), 32u);
    // Vertex 0 of a spot's first quad stands at (px, py + 30).
    const C3DVector expected[4] = {{0, 0, 0}, {80 + 40 * 0.008f, 40 * 0.009f, 0}, {0, 80 - 10, 0},
                                   {80 + 40 * 0.008f, 80 + 40 * 0.009f, 0}};
    // The third spot of a row uses entries 8 and 9, which is 0.32 and 0.36 units, so the bare spot
    // has used up its four entries. The second box begins with entry 0 again and moves its first
    // spot from y = 80 to 70, while positions below 0 are held at 0.
    for (unsigned int spot = 0; spot < 4; ++spot)
        ExpectNear(mesh->Vertices[8 * spot] - C3DVector(0, 30, 0), expected[spot], 1e-4f);
}

TEST_F(FoliageMeshTest, FourHundredUnitsSquareHoldOneHundredSpotsAndALongerBoxGrowsTheArrays)
{
    // One pixel stands for the whole ground. As a pixel past the edge would read black, all spots
    // being planted shows that the lookup is scaled to the size of the map.
    CDensityMap map(1, 1, [](unsigned int, unsigned int) { return 1.0f; });
    const auto flat = [](unsigned int, unsigned int) { return 0.0f; };
    CSmartPointer<CResourceObject_Heightmap> exact = Grid("exact", 10, 40.0f, 1.0f, flat);
    // Ten samples of 40 units make 400, which is ten steps along each axis.
    EXPECT_EQ(Overlay::GetSpotCapacity(*exact), 100u);
    CSmartPointer<CResourceObject_RawTriangleMesh> mesh = Build(*exact, map, {exact->GetBounds()});
    // Each spot adds 8 vertices and 12 indices.
    EXPECT_EQ(mesh->Vertices.size(), 800u);
    EXPECT_EQ(mesh->VertexIndices.size(), 1200u);

    // 410 units visit 11 spots a row where the capacity counts 10.
    CSmartPointer<CResourceObject_Heightmap> longer = Grid("longer", 41, 10.0f, 1.0f, flat);
    // 410 / 40 is cut to 10 steps, but the walk visits x = 0, 40 and so on up to 400, which is 11.
    // The capacity is a first estimate and not a bound on what is planted.
    EXPECT_EQ(Overlay::GetSpotCapacity(*longer), 100u);
    // The same box twice is planted twice, as boxes are not checked for overlap. With 242 spots
    // against a capacity of 100 the arrays have to grow and must not be overrun.
    mesh = Build(*longer, map, {longer->GetBounds(), longer->GetBounds()});
    EXPECT_EQ(mesh->Vertices.size(), 2u * 121u * 8u);
    EXPECT_EQ(mesh->GetNumTriangles(), 2u * 121u * 4u);
}

TEST_F(FoliageMeshTest, AGroundTooLargeToWalkIsCutAtTheSpotLimitWithAReport)
{
    // Nothing is dense enough to plant, so the limit has to count the spots visited and not those
    // planted. Otherwise the walk would go through all 625 million.
    CDensityMap map(1, 1, [](unsigned int, unsigned int) { return 0.0f; });
    // One sample a million units wide: 25000 x 25000 spots on paper.
    CSmartPointer<CResourceObject_Heightmap> vast =
        Grid("vast", 1, 1.0e6f, 1.0f, [](unsigned int, unsigned int) { return 0.0f; });
    EXPECT_EQ(Overlay::GetSpotCapacity(*vast), Overlay::MaxSpots);
    std::string log;
    CSmartPointer<CResourceObject_RawTriangleMesh> mesh;
    // Calls the builder directly, since the output is needed here and Build keeps it to itself. A
    // mesh is still returned after the cut, and the warning carries its name.
    log = CaptureStdoutOf(
        [&] { mesh = Overlay::BuildFoliageMesh(*vast, map, {vast->GetBounds()}, CString("vast")); });
    EXPECT_TRUE(mesh->Vertices.empty());
    EXPECT_NE(log.find("WARNING: foliage vast stops after"), std::string::npos) << log;
}

TEST_F(FoliageMeshTest, ACellSizeThatIsNotPositiveGivesNoSpots)
{
    CDensityMap map(1, 1, [](unsigned int, unsigned int) { return 1.0f; });
    // NaN is listed on its own because each ordered comparison with it is false: a check for "cell
    // <= 0" would let it through, where "not cell > 0" stops it.
    for (const float cell : {0.0f, -40.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(cell);
        CSmartPointer<CResourceObject_Heightmap> odd =
            Grid("odd", 10, cell, 1.0f, [](unsigned int, unsigned int) { return 0.5f; });
        EXPECT_EQ(Overlay::GetSpotCapacity(*odd), 0u);
        // The map is fully dense, so the empty mesh is not owed to the density.
        EXPECT_TRUE(Build(*odd, map, {odd->GetBounds()})->Vertices.empty());
    }
}

TEST_F(HeightmapFoliageOverlayTest, BindingCoversTheMeshHeightmapAndMakesABlackMapWithTheFoliageMaterial)
{
    // The foliage material's texture, found registered under its file's name.
    CSmartPointer<CResourceObject_Texture> grass = new CResourceObject_Texture(
        CResourceObject::GetResourceNameForFile(CFile(CString("resources/textures/foliage.tga"))), 2, 2, PF_RGB888);
    // Has to happen before the overlay is bound, since the binding looks the texture up by its
    // resource name.
    CResourceObject::ResourceManager.RegisterResource(*grass);
    CWorldObject* ground = Ground();
    Overlay* overlay = Bound(*ground);
    EXPECT_EQ(overlay->GetHeightmap(), Heightmap.Get());
    auto* foliage = dynamic_cast<CGraphicsObject_HeightmapFoliage*>(overlay->GetFragmentDrawable());
    ASSERT_NE(foliage, nullptr);
    EXPECT_EQ(foliage->GetHeightMap(), Heightmap.Get());

    // One fragment over the whole heightmap, keyed by the overlay, in world coordinates.
    ASSERT_EQ(overlay->GetFragments().size(), 1u);
    // The key is the overlay's own pointer; at() throws if the fragment was stored under another
    // key.
    const C3DBox& box = overlay->GetFragments().at(overlay);
    // The object's position plus the size of the heightmap: 10 * 40 = 400 on both axes leads from
    // (100, 200) to (500, 600). The upper z is the ground height, 0.5 * 2 = 1.
    EXPECT_EQ(box.Min, C3DVector(100, 200, 0));
    EXPECT_EQ(box.Max, C3DVector(500, 600, 1));

    CResourceObject_Texture* map = overlay->GetFoliageMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(foliage->GetFoliageMap(), map);
    // The name is the heightmap's path with "_foliage" added and the extension changed, so the map
    // lies next to its heightmap.
    EXPECT_EQ(map->GetFileSource().GetRelativePathName(false), CString("levels/ground_foliage.tga"));
    EXPECT_EQ(map->GetResourceName(),
              CResourceObject::GetResourceNameForFile(CFile(CString("levels/ground_foliage.tga"))));
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource(map->GetResourceName(),
                                                                     Class_CResourceObject_Texture),
              map);
    EXPECT_EQ(map->GetFormat(), PF_RGB888);
    // One pixel per heightmap sample.
    EXPECT_EQ(map->GetWidth(), 10u);
    EXPECT_EQ(map->GetHeight(), 10u);
    ASSERT_EQ(map->GetNumMips(), 1u);
    const unsigned char* pixels = map->GetImageData()[0].Data;
    // 10 * 10 pixels of three bytes each make 300. The number of mips was asserted first, so there
    // is image data to read.
    EXPECT_TRUE(std::all_of(pixels, pixels + 300, [](unsigned char p) { return p == 0; }));

    CResourceObject_Material* material = overlay->GetMaterial(0, 0);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetResourceName(), CString("DefaultFoliageMaterial"));
    EXPECT_EQ(material->GetTexture(0, 0), grass.Get()) << Log;

    // A black map plants nothing; the mesh drawable shows the mesh as drawable 0 with the component's materials.
    CResourceObject_TriangleMesh* mesh = overlay->GetFoliageMesh();
    // With nothing planted there is still a mesh, only an empty one, so the drawable has a
    // resource to show.
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumTriangles(), 0u);
    CGraphicsObject_Mesh* drawable = overlay->GetMeshDrawable();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(overlay->GetGraphicsObject(0), drawable);
    EXPECT_FALSE(overlay->IsDynamicFoliage());
    EXPECT_EQ(drawable->GetMeshResource(), mesh);
    EXPECT_EQ(drawable->GetMaterial(0), material);
    // The drawable carries the position of the object, which means that the mesh itself is built
    // in the heightmap's own coordinates.
    EXPECT_EQ(drawable->Position, C3DVector(100, 200, 0));
    // Just one of the two drawables may be in the graph at a time, or the foliage would be drawn
    // twice.
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));
    EXPECT_FALSE(Graph().IsGraphicsObjectAttached(*foliage));
}

TEST_F(HeightmapFoliageOverlayTest, TheMeshIsRegisteredUnderTheConversionsNameSoEveryBindingBuildsItAgain)
{
    CWorldObject* ground = Ground();
    Overlay* overlay = Bound(*ground);
    // Holding the first mesh keeps its memory in use. Otherwise the next one could be created at
    // the same address and the comparison of pointers below would prove nothing.
    CSmartPointer<CResourceObject_TriangleMesh> first = overlay->GetFoliageMesh();
    ASSERT_NE(first, nullptr);
    // The lookup asks for the name without "Optimized_" and "_raw", so it does not find this mesh,
    // and the next binding builds a new one.
    EXPECT_EQ(first->GetResourceName(), CString("Optimized_foliagemesh_from_levels/ground.hmp_raw"));
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource(first->GetResourceName(),
                                                                     Class_CResourceObject_TriangleMesh),
              first.Get());
    Log += CaptureStdoutOf([&] { overlay->InitHeightmapGraphicsObject(); });
    EXPECT_NE(overlay->GetFoliageMesh(), first.Get());
    EXPECT_EQ(overlay->GetMeshDrawable()->GetMeshResource(), overlay->GetFoliageMesh());
    // The second binding keeps the first box.
    EXPECT_EQ(overlay->GetFragments().size(), 1u);

    // A mesh registered under the name looked up is taken as it is.
    CSmartPointer<CResourceObject_TriangleMesh> named =
        new CResourceObject_TriangleMesh(CString("foliagemesh_from_levels/ground.hmp"));
    // Now the plain name is taken, the lookup succeeds and the conversion is left out.
    CResourceObject::ResourceManager.RegisterResource(*named);
    Log += CaptureStdoutOf([&] { overlay->InitHeightmapGraphicsObject(); });
    EXPECT_EQ(overlay->GetFoliageMesh(), named.Get());
}

TEST_F(HeightmapFoliageOverlayTest, TheHeightmapComesOnlyFromAHeightmapMeshAndAMapOrMaterialGivenIsKept)
{
    // A ground collider is not where the foliage looks.
    CWorldObject* collided = NewObject("collided");
    auto* collider =
        new CObjectComponent_HeightmapPhysics(CIndexedString(CString("physics"), CIndexedString::NoNumber));
    CaptureStdoutOf([&] { collider->ReadFromXML(*Parse("<c/>")); });
    CSmartPointer<CResourceObject_Heightmap> other = Grid("other", 4, 10.0f, 1.0f, [](unsigned int, unsigned int) {
        return 0.0f;
    });
    // The object does have a heightmap, but in its collider. The overlay must end up without
    // heightmap, map, fragment and drawable instead of borrowing it.
    collider->SetHeightmapResource(other.Get());
    Attach(*collided, collider);
    Overlay* bare = Bound(*collided);
    EXPECT_EQ(bare->GetHeightmap(), nullptr);
    EXPECT_EQ(bare->GetFoliageMap(), nullptr);
    EXPECT_TRUE(bare->GetFragments().empty());
    EXPECT_EQ(bare->GetMeshDrawable(), nullptr);

    // A registered foliage material is used; a map read from data is kept, and planted from.
    CSmartPointer<CResourceObject_Material> registered =
        new CResourceObject_Material(CString("DefaultFoliageMaterial"));
    CResourceObject::ResourceManager.RegisterResource(*registered);
    CSmartPointer<CResourceObject_Texture> white = new CResourceObject_Texture(CString("white"), 10, 10, PF_RGB888);
    // White means density 1 in each pixel, so on the flat ground the planted mesh cannot be empty.
    white->ResetImage(CColor(1, 1, 1, 1));
    // The map is read back from disk by the XML below, so the test ends here if the file cannot be
    // written.
    ASSERT_TRUE(white->WriteToFile(CFile(CString("white.tga"))));
    Overlay* planted = Bound(*Ground("planted"), "<FoliageMap Resource='white.tga'/>");
    ASSERT_NE(planted->GetFoliageMap(), nullptr) << Log;
    EXPECT_EQ(planted->GetFoliageMap()->GetFileSource().GetFileNameWithExtension(), CString("white.tga"));
    // An overlay that brings its own map does not pick up the registered material; the one below,
    // left without a loaded map, does.
    EXPECT_NE(planted->GetMaterial(0, 0), registered.Get());
    EXPECT_GT(planted->GetFoliageMesh()->GetNumTriangles(), 0u);

    // The later element wins: missing.tga is a file this test never writes, so the white map named
    // before it is not kept and the overlay gets another one.
    Overlay* fresh = Bound(*Ground("fresh"), "<FoliageMap Resource='white.tga'/><FoliageMap Resource='missing.tga'/>");
    EXPECT_EQ(fresh->GetMaterial(0, 0), registered.Get());
    EXPECT_NE(fresh->GetFoliageMap(), planted->GetFoliageMap());
}

TEST_F(HeightmapFoliageOverlayTest, TheFoliageMapIsWrittenBackAndTheDynamicModeShowsTheFoliageDrawable)
{
    Overlay* overlay = Bound(*Ground());
    CXmlElement written(CString("object"));
    overlay->WriteToXML(written, true);
    EXPECT_NE(ToText(written).find("<FoliageMap Resource=\"levels/ground_foliage.tga\""), std::string::npos)
        << ToText(written);
    CXmlElement none(CString("object"));
    // This overlay is not attached, so it has no map. The element is written all the same, with an
    // empty resource name.
    NewOverlay()->WriteToXML(none, true);
    EXPECT_NE(ToText(none).find("<FoliageMap Resource=\"\""), std::string::npos) << ToText(none);

    // Both pointers are taken before the switch, so the checks below show that the same two
    // drawables trade places and none is created anew.
    CGraphicsObject_Mesh* mesh = overlay->GetMeshDrawable();
    CGraphicsObject_HeightmapFragment* foliage = overlay->GetFragmentDrawable();
    // Changes what drawable 0 is and swaps the two in the graph: the foliage goes in and the mesh
    // comes out. Switching off has to undo both.
    overlay->EnableDynamicFoliage(true);
    EXPECT_TRUE(overlay->IsDynamicFoliage());
    EXPECT_EQ(overlay->GetGraphicsObject(0), foliage);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*foliage));
    EXPECT_FALSE(Graph().IsGraphicsObjectAttached(*mesh));
    overlay->EnableDynamicFoliage(false);
    EXPECT_EQ(overlay->GetGraphicsObject(0), mesh);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*mesh));
}
