// The terrain foliage drawable: one atom per foliage type with its packed index, the placement walk (strongest
// material, weight above a tenth, slope below a quarter, jitter before the origin, narrow grids), the crossed quads
// built in one fill and capped at 16-bit indices, drawing crossed and mesh types, and duplicates.

#include "DrawableTestSupport.h"
#include "HeightmapTestSupport.h"

#include "framework/graphics/GraphicsObject_TerrainFoliage.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_Terrain.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"

#include "support/StdoutCapture.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Engine reports print their format, "Assert!".
size_t Reports(const std::string& out)
{
    size_t count = 0;
    for (size_t at = out.find("Assert!"); at != std::string::npos; at = out.find("Assert!", at + 1))
        ++count;
    return count;
}

// The shared random tables set to fixed values for a test and given back afterwards.
class CRandomTables
{
public:
    CRandomTables()
    {
        std::copy(std::begin(Terrain::TerrainRandomOffsets), std::end(Terrain::TerrainRandomOffsets), Offsets);
        std::copy(std::begin(Terrain::TerrainRandomScales), std::end(Terrain::TerrainRandomScales), Scales);
        std::fill(std::begin(Terrain::TerrainRandomOffsets), std::end(Terrain::TerrainRandomOffsets), 0.0f);
        std::fill(std::begin(Terrain::TerrainRandomScales), std::end(Terrain::TerrainRandomScales), 1.0f);
    }
    ~CRandomTables()
    {
        std::copy(std::begin(Offsets), std::end(Offsets), Terrain::TerrainRandomOffsets);
        std::copy(std::begin(Scales), std::end(Scales), Terrain::TerrainRandomScales);
    }

private:
    using Terrain = CGraphicsObject_Terrain;
    float Offsets[Terrain::NumRandomNumbers];
    float Scales[Terrain::NumRandomNumbers];
};

// A terrain material growing the given number of foliage types, each with its own material and the given density.
CSmartPointer<CResourceObject_TerrainMaterial> FoliageMaterial(const char* name, unsigned int types,
                                                               const std::vector<float>& densities = {})
{
    CSmartPointer<CResourceObject_TerrainMaterial> material = new CResourceObject_TerrainMaterial(CString(name));
    std::string children;
    for (unsigned int t = 0; t < types; ++t)
        children += "<Foliage enabled=\"1\" index=\"" + std::to_string(t) + "\" density=\"" +
                    std::to_string(t < densities.size() ? densities[t] : 1.0f) + "\"/>";
    if (types > 0)
    {
        const auto root = ParseXml("<object class=\"CResourceObject_TerrainMaterial\">" + children + "</object>");
        CaptureStdoutOf([&] { material->ReadFromXML(*root); });
    }
    for (unsigned int t = 0; t < types; ++t)
        material->GetFoliageTypes()[t].Material =
            new CResourceObject_Material(CString(name) + "_" + CString(std::to_string(t).c_str()));
    return material;
}

// The xs of one row, repeated for every row.
std::vector<float> Rows(unsigned int rows, const std::vector<float>& xs)
{
    std::vector<float> all;
    for (unsigned int i = 0; i < rows; ++i)
        all.insert(all.end(), xs.begin(), xs.end());
    return all;
}

float Flat(unsigned int, unsigned int)
{
    return 0.0f;
}

// A heightmap and a terrain of one point per sample, every point fully material 0 unless a weight is given.
struct SFoliageGround
{
    SFoliageGround(unsigned int width, unsigned int height, float cell, float (*h)(unsigned int, unsigned int) = Flat)
        : Heightmap(HeightmapGrid(width, height, cell, 1.0f, h)), Terrain(new CResourceObject_Terrain(CString("t"),
                                                                                                    width, height))
    {
    }
    void Cover(CResourceObject_TerrainMaterial& material, float weight = 1.0f)
    {
        const int index = Terrain->AddMaterial(material);
        for (unsigned int y = 0; y < Terrain->GetHeight(); ++y)
            for (unsigned int x = 0; x < Terrain->GetWidth(); ++x)
                Terrain->SetMaterialWeightAtPosition(x, y, weight, static_cast<unsigned int>(index));
    }
    // The used points of type t of material m.
    std::vector<CGraphicsObject_TerrainFoliage::SFoliagePoint> Points(unsigned int m, unsigned int t) const
    {
        std::vector<CGraphicsObject_TerrainFoliage::SFoliagePoint> points;
        CGraphicsObject_TerrainFoliage::ForEachFoliagePoint(
            *Heightmap, *Terrain, m, t,
            [&](const CGraphicsObject_TerrainFoliage::SFoliagePoint& point) { points.push_back(point); });
        return points;
    }
    // Linked to the ground, which builds its quads; what that printed goes to out.
    std::unique_ptr<CGraphicsObject_TerrainFoliage> Drawable(std::string* out = nullptr) const
    {
        auto foliage = std::make_unique<CGraphicsObject_TerrainFoliage>(Named("foliage"));
        foliage->SetHeightMap(Heightmap.Get());
        const std::string printed = CaptureStdoutOf([&] { foliage->SetTerrainResource(Terrain.Get()); });
        if (out)
            *out = printed;
        return foliage;
    }

    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    CSmartPointer<CResourceObject_Terrain> Terrain;
};

// 81 x 81 flat samples of cell 1 under one grass type: points at x and y of 0 and 40.
struct SGrassGround : SFoliageGround
{
    SGrassGround() : SFoliageGround(81, 81, 1.0f), Grass(FoliageMaterial("grass", 1)) { Cover(*Grass); }

    CSmartPointer<CResourceObject_TerrainMaterial> Grass;
};
} // namespace

TEST(TerrainFoliage, AtomsCountTheTypesOfMaterialsWithFoliageAndPackTypeMaterialAndSlot)
{
    CRandomTables tables;
    SFoliageGround ground(3, 3, 1.0f);
    CSmartPointer<CResourceObject_TerrainMaterial> two = FoliageMaterial("two", 2);
    CSmartPointer<CResourceObject_TerrainMaterial> three = FoliageMaterial("three", 3);
    CSmartPointer<CResourceObject_TerrainMaterial> bare = FoliageMaterial("bare", 0);
    ground.Terrain->AddMaterial(*two);
    ground.Terrain->AddMaterial(*three);
    ground.Terrain->AddMaterial(*bare);
    std::unique_ptr<CGraphicsObject_TerrainFoliage> foliage = ground.Drawable();
    // The slots hold the types' materials, but slot 4 another one.
    const CResourceObject_TerrainMaterial* order[5][2] = {{two.Get(), nullptr}, {two.Get(), nullptr},
                                                          {three.Get(), nullptr}, {three.Get(), nullptr},
                                                          {three.Get(), nullptr}};
    const unsigned int types[5] = {0, 1, 0, 1, 2};
    for (unsigned int n = 0; n < 4; ++n)
        foliage->SetMaterial(order[n][0]->GetFoliageMaterial(types[n]), n);
    CSmartPointer<CResourceObject_Material> other = new CResourceObject_Material(CString("other"));
    foliage->SetMaterial(other.Get(), 4);

    std::vector<CSmartPointer<CSceneAtom>> atoms;
    // Slot 4's material is reported, and its atom still made.
    EXPECT_EQ(Reports(CaptureStdoutOf([&] { foliage->GenerateSceneAtoms(atoms); })), 1u);
    ASSERT_EQ(atoms.size(), 5u);
    EXPECT_EQ(atoms[3]->GetIndex(), 1u | 1u * 256u | 3u * 65536u);
    for (unsigned int n = 0; n < 5; ++n)
    {
        const unsigned int m = n < 2 ? 0 : 1;
        EXPECT_EQ(atoms[n]->GetIndex(), types[n] | m << 8 | n << 16) << n;
    }
    EXPECT_EQ(atoms[4]->GetMaterial(), other.Get());
    // One cross buffer per atom.
    EXPECT_EQ(foliage->GetNumCrossBuffers(), 5u);

    // Without a terrain there is nothing to grow.
    CGraphicsObject_TerrainFoliage alone(Named("alone"));
    atoms.clear();
    alone.GenerateSceneAtoms(atoms);
    EXPECT_TRUE(atoms.empty());
}

TEST(TerrainFoliage, PointsNeedTheStrongestMaterialAWeightAboveATenthAndASlopeBelowAQuarter)
{
    CRandomTables tables;
    struct SCase
    {
        const char* What;
        unsigned int Width, Height;
        float Cell, Weight;
        float (*H)(unsigned int, unsigned int);
        std::vector<float> Xs;
    };
    // Cell 160 makes the slope factor 1: the first point of a row at height h has slope 2h / 3.
    const SCase cases[] = {
        {"two samples wide, cell 1: x = 0 of each row", 2, 81, 1.0f, 1.0f, Flat, {0.0f, 0.0f}},
        {"one sample wide: no column", 1, 81, 1.0f, 1.0f, Flat, {}},
        {"weight exactly 0.1", 3, 3, 20.0f, 0.1f, Flat, {}},
        {"weight above 0.1", 3, 3, 20.0f, 0.11f, Flat, {0.0f}},
        {"slope exactly 0.25 at each row's start", 2, 2, 160.0f, 1.0f,
         [](unsigned int, unsigned int) { return 0.375f; }, Rows(4, {40.0f, 80.0f, 120.0f})},
        {"slope 0.2 at each row's start", 2, 2, 160.0f, 1.0f, [](unsigned int, unsigned int) { return 0.3f; },
         Rows(4, {0.0f, 40.0f, 80.0f, 120.0f})},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        SFoliageGround ground(c.Width, c.Height, c.Cell, c.H);
        CSmartPointer<CResourceObject_TerrainMaterial> grass = FoliageMaterial("grass", 1);
        ground.Cover(*grass, c.Weight);
        std::vector<float> xs;
        for (const auto& point : ground.Points(0, 0))
            xs.push_back(point.X);
        EXPECT_EQ(xs, c.Xs);
    }

    // Only where the material is the strongest, and only the type its draw picks (densities 1 and 3 at 0.5: type 1).
    SFoliageGround mixed(81, 2, 1.0f);
    CSmartPointer<CResourceObject_TerrainMaterial> grass = FoliageMaterial("grass", 2, {1.0f, 3.0f});
    CSmartPointer<CResourceObject_TerrainMaterial> rock = FoliageMaterial("rock", 1);
    mixed.Cover(*grass, 1.0f);
    mixed.Terrain->AddMaterial(*rock);
    mixed.Terrain->SetMaterialWeightAtPosition(40, 0, 0.0f, 0);
    mixed.Terrain->SetMaterialWeightAtPosition(40, 0, 1.0f, 1);
    EXPECT_TRUE(mixed.Points(0, 0).empty());
    ASSERT_EQ(mixed.Points(0, 1).size(), 1u);
    EXPECT_EQ(mixed.Points(0, 1)[0].X, 0.0f);
    ASSERT_EQ(mixed.Points(1, 0).size(), 1u);
    EXPECT_EQ(mixed.Points(1, 0)[0].X, 40.0f);
}

TEST(TerrainFoliage, JitterBeforeTheOriginReadsTheFirstCellAndKeepsThePointWhereItIs)
{
    CRandomTables tables;
    SFoliageGround ground(3, 3, 20.0f);
    CSmartPointer<CResourceObject_TerrainMaterial> grass = FoliageMaterial("grass", 1);
    ground.Cover(*grass, 0.0f);
    ground.Terrain->SetMaterialWeightAtPosition(0, 0, 1.0f, 0);
    CGraphicsObject_Terrain::TerrainRandomOffsets[0] = -0.25f;
    CGraphicsObject_Terrain::TerrainRandomOffsets[1] = -0.25f;
    const auto points = ground.Points(0, 0);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].X, -10.0f);
    EXPECT_EQ(points[0].Y, -10.0f);
    EXPECT_EQ(TerrainFoliage::CellIndex(-10.0f, 20.0f), 0u);
    EXPECT_EQ(TerrainFoliage::CellIndex(1e30f, 20.0f), 0xFFFFFFFFu);
}

TEST(TerrainFoliage, CrossedQuadsOfEveryRowLandInOneBufferOfEightVerticesAndFourTrianglesAPoint)
{
    CRandomTables tables;
    SGrassGround ground;
    std::unique_ptr<CGraphicsObject_TerrainFoliage> foliage = ground.Drawable();
    const CGraphicsObject_TerrainFoliage::CCrossBuffer* entry = foliage->GetCrossBuffer(0);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->VertexBuffer && entry->IndexBuffer);
    EXPECT_EQ(entry->NumTriangles, 16u);
    EXPECT_EQ(entry->VertexBuffer->GetSize(), 32u);
    EXPECT_EQ(entry->IndexBuffer->GetSize(), 48u);
    EXPECT_EQ(entry->VertexBuffer->GetFormat().GetVertexSize(), 36);
    // The last point (40, 40): flat ground shades 0.65 at the foot and 0.825 at the top; 60 wide, 90 high.
    const CReadVertex foot = ReadVertex(*entry->VertexBuffer, 24);
    const CReadVertex top = ReadVertex(*entry->VertexBuffer, 25);
    EXPECT_EQ(foot.Position, C3DVector(40.0f, 70.0f, 0.0f));
    EXPECT_EQ(top.Position, C3DVector(40.0f, 70.0f, 90.0f));
    EXPECT_FLOAT_EQ(foot.Color.r, 0.65f);
    EXPECT_FLOAT_EQ(top.Color.r, 0.825f);
    EXPECT_EQ(top.UV, C2DVector(0.0f, 0.0f));
    EXPECT_EQ(ReadVertex(*entry->VertexBuffer, 30).Position, C3DVector(70.0f, 40.0f, 90.0f));
    const uint16_t* indices = entry->IndexBuffer->GetIndexPtr(0);
    EXPECT_EQ(std::vector<uint16_t>(indices + 36, indices + 48),
              (std::vector<uint16_t>{24, 25, 26, 24, 26, 27, 28, 29, 30, 28, 30, 31}));
    // The foliage bounds cover the heightmap.
    EXPECT_EQ(foliage->GetBoundsCentre(), C3DVector(40.5f, 40.5f, 0.0f));
}

TEST(TerrainFoliage, ATypeOfMorePointsThanSixteenBitIndicesReachIsReportedAndCut)
{
    CRandomTables tables;
    // Cell 40: one point per sample, 91 x 91 of them.
    SFoliageGround ground(92, 92, 40.0f);
    CSmartPointer<CResourceObject_TerrainMaterial> grass = FoliageMaterial("grass", 1);
    ground.Cover(*grass);
    std::string out;
    std::unique_ptr<CGraphicsObject_TerrainFoliage> foliage = ground.Drawable(&out);
    EXPECT_EQ(Reports(out), 1u) << out;
    const CGraphicsObject_TerrainFoliage::CCrossBuffer* entry = foliage->GetCrossBuffer(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->VertexBuffer->GetSize(), 8u * CGraphicsObject_TerrainFoliage::MaxCrossPoints);
    EXPECT_LE(entry->VertexBuffer->GetSize(), 0xFFFFu);
    EXPECT_EQ(entry->NumTriangles, 4u * CGraphicsObject_TerrainFoliage::MaxCrossPoints);
}

class TerrainFoliageDrawing : public DrawableTest
{
protected:
    std::pair<unsigned int, unsigned int> Draws(CGraphicsObjectBase& object, const CSceneAtom& atom,
                                                std::string* out = nullptr)
    {
        CClientRenderer::ResetRenderStats();
        const std::string printed = DrawAtom(object, &atom);
        if (out)
            *out = printed;
        return {CClientRenderer::GetRenderStats()[0], CClientRenderer::GetRenderStats()[1]};
    }
};

TEST_F(TerrainFoliageDrawing, CrossedTypesDrawTheirQuadsAndMeshTypesOneInstancePerPoint)
{
    CRandomTables tables;
    SFoliageGround ground(81, 81, 1.0f);
    // Every point picks grass type 0 (densities 3 and 1 at 0.5); the bush grows where it is the strongest.
    CSmartPointer<CResourceObject_TerrainMaterial> grass = FoliageMaterial("grass", 2, {3.0f, 1.0f});
    CSmartPointer<CResourceObject_Material> material = MakeDrawingMaterial("foliage");
    grass->GetFoliageTypes()[0].Material = material;
    std::unique_ptr<CResourceObject_RawTriangleMesh> raw(new CResourceObject_RawTriangleMesh(CString("plant")));
    raw->SetMeshData({{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 1, 2}, {}, {}, {}, {}, {}, {});
    CSmartPointer<CResourceObject_SegmentedMesh> mesh = new CResourceObject_SegmentedMesh(CString("plant"));
    mesh->AddSubMesh(0, new CResourceObject_TriangleMesh(*raw), 0);
    CSmartPointer<CResourceObject_TerrainMaterial> bush = FoliageMaterial("bush", 1);
    bush->GetFoliageTypes()[0].Mesh = mesh;
    ground.Cover(*grass);
    ground.Terrain->AddMaterial(*bush);
    for (unsigned int y : {0u, 40u})
    {
        ground.Terrain->SetMaterialWeightAtPosition(40, y, 0.0f, 0);
        ground.Terrain->SetMaterialWeightAtPosition(40, y, 1.0f, 1);
    }
    std::unique_ptr<CGraphicsObject_TerrainFoliage> foliage = ground.Drawable();
    foliage->SetMaterial(material.Get(), 0);

    // Grass type 0, slot 0: its two points' quads in one draw.
    CSceneAtom crossed(*foliage, nullptr, material.Get(), 0u);
    EXPECT_EQ(Draws(*foliage, crossed), std::make_pair(1u, 8u));
    // Bush type 0 (material 1, slot 2): one draw of two triangles per point, at the point.
    CSceneAtom meshes(*foliage, nullptr, material.Get(), 0u | 1u << 8 | 2u << 16);
    EXPECT_EQ(Draws(*foliage, meshes), std::make_pair(2u, 4u));
    EXPECT_EQ(CClientRenderer::GetWorldMatrix().GetTranslation(), C3DVector(40.0f, 40.0f, 0.0f));

    // A type past the material's list and a missing material are reported and draw nothing.
    std::string out;
    CSceneAtom pastType(*foliage, nullptr, material.Get(), 5u);
    EXPECT_EQ(Draws(*foliage, pastType, &out), std::make_pair(0u, 0u));
    EXPECT_EQ(Reports(out), 1u) << out;
    CSceneAtom pastMaterial(*foliage, nullptr, material.Get(), 7u << 8);
    EXPECT_EQ(Draws(*foliage, pastMaterial, &out), std::make_pair(0u, 0u));
    EXPECT_EQ(Reports(out), 1u) << out;
    // A slot past the cross buffers draws nothing.
    CSceneAtom pastSlot(*foliage, nullptr, material.Get(), 9u << 16);
    EXPECT_EQ(Draws(*foliage, pastSlot), std::make_pair(0u, 0u));
}

TEST_F(TerrainFoliageDrawing, ADuplicateIsFoliageSharingTheLinksAndBuildsItsOwnQuads)
{
    CRandomTables tables;
    SGrassGround ground;
    std::unique_ptr<CGraphicsObject_TerrainFoliage> foliage = ground.Drawable();
    std::unique_ptr<CGraphicsObjectBase> copyBase(foliage->Duplicate());
    auto* copy = dynamic_cast<CGraphicsObject_TerrainFoliage*>(copyBase.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetHeightMap(), ground.Heightmap.Get());
    EXPECT_EQ(copy->GetTerrainResource(), ground.Terrain.Get());
    EXPECT_EQ(copy->GetNumCrossBuffers(), 0u);
    copy->GenerateVertexBuffers();
    ASSERT_EQ(copy->GetNumCrossBuffers(), 1u);
    EXPECT_NE(copy->GetCrossBuffer(0)->VertexBuffer.get(), foliage->GetCrossBuffer(0)->VertexBuffer.get());
    // The source goes first; the copy still draws its own.
    foliage.reset();
    CSceneAtom atom(*copy, nullptr, nullptr, 0u);
    ground.Grass->GetFoliageTypes()[0].Material = MakeDrawingMaterial("grass");
    EXPECT_EQ(Draws(*copy, atom).first, 1u);
}
