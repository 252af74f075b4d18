// The floating terrain's underside: its rim on the heightmap's edge, its inside hanging below by a random depth.

#include "Components/ObjectComponent_FloatingTerrainBase.h"

#include "components/PhysicsBodySupport.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The tests check the generated mesh against heights worked out again from Hill's formula, so the
// formula, the two scales and the checks below must change together.
class FloatingTerrainBaseTest : public PhysicsBodyTest
{
protected:
    // Sample (x, y) is 10 x + y, so every vertex shows which sample it came from.
    static CSmartPointer<CResourceObject_Heightmap> Hill(const char* name, unsigned int w, unsigned int h)
    {
        CSmartPointer<CResourceObject_Heightmap> map(new CResourceObject_Heightmap(CString(name)));
        map->Resize(w, h);
        for (unsigned int y = 0; y < h; ++y)
            for (unsigned int x = 0; x < w; ++x)
                map->SetHeight(x, y, static_cast<float>(10 * x + y));
        // Samples lie 100 units apart and a height unit is worth 2, so sample (1, 0), with height
        // 10, becomes a vertex at X 100 and Z 20.
        map->SetHorizontalScale(100.0f);
        map->SetVerticalScale(2.0f);
        return map;
    }
    static CResourceObject_SegmentedMesh* Registered(const char* heightmap)
    {
        // The mesh is looked up under a name built from the heightmap's own name, so each test
        // gives its map a different one. The cast yields null both for a missing resource and for
        // one of another class.
        return dynamic_cast<CResourceObject_SegmentedMesh*>(CResourceObject::ResourceManager.GetRegisteredResource(
            CString("floatingterrain_from_") + heightmap, Class_CResourceObject_SegmentedMesh));
    }
    // The geometry of the component's mesh, back in raw form.
    static CSmartPointer<CResourceObject_RawTriangleMesh> Geometry(const CObjectComponent_FloatingTerrainBase& base)
    {
        CResourceObject_SegmentedMesh* mesh = base.GetMeshResource(0);
        // An empty pointer stands for no mesh or no first submesh, which is why callers assert the
        // result before reading triangles from it.
        if (!mesh || !mesh->GetSubMesh(0))
            return CSmartPointer<CResourceObject_RawTriangleMesh>();
        return CSmartPointer<CResourceObject_RawTriangleMesh>(new CResourceObject_RawTriangleMesh(*mesh->GetSubMesh(0)));
    }
};
} // namespace

TEST_F(FloatingTerrainBaseTest, ATwoByTwoMapGivesTwoTrianglesWithEveryCornerAtTerrainHeight)
{
    // With two samples a side, all four lie on the rim. No random depth comes into play, so the
    // heights can be checked without seeding.
    CSmartPointer<CResourceObject_Heightmap> map = Hill("small", 2, 2);
    CObjectComponent_FloatingTerrainBase base(CIndexedString("base", CIndexedString::NoNumber));
    base.SetHeightmap(map.Get());
    CaptureStdoutOf([&] { base.GenerateTerrainMeshResource(); });
    ASSERT_NE(base.GetMeshResource(0), nullptr);
    // Generating also registers the mesh, and the registered resource must be the very object the
    // component holds.
    EXPECT_EQ(Registered("small"), base.GetMeshResource(0));
    CSmartPointer<CResourceObject_RawTriangleMesh> raw = Geometry(base);
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->GetNumTriangles(), 2u);
    for (unsigned corner = 0; corner < 6; ++corner)
    {
        const C3DVector p = raw->GetCornerPosition(corner);
        // The sample is recovered from the vertex position. A corner at X 100, Y 100 rounds to
        // sample (1, 1), whose height is (10 + 1) * 2 = 22.
        const float terrain = (10.0f * std::round(p.X / 100.0f) + std::round(p.Y / 100.0f)) * 2.0f;
        EXPECT_NEAR(p.Z, terrain, 1e-3f) << corner;
    }
}

TEST_F(FloatingTerrainBaseTest, TheCentreOfAThreeByThreeMapHangsBetween550And1050BelowAndTheRimStays)
{
    CSmartPointer<CResourceObject_Heightmap> map = Hill("middle", 3, 3);
    CObjectComponent_FloatingTerrainBase base(CIndexedString("base", CIndexedString::NoNumber));
    base.SetHeightmap(map.Get());
    // The depth is random, so the range is checked for several seeds, each with a freshly
    // generated mesh on the same component.
    for (unsigned int seed : {1u, 7u, 12345u})
    {
        std::srand(seed);
        CaptureStdoutOf([&] { base.GenerateTerrainMeshResource(); });
        CSmartPointer<CResourceObject_RawTriangleMesh> raw = Geometry(base);
        ASSERT_TRUE(raw);
        // Three samples a side span 2 x 2 cells, and two triangles a cell make 8.
        ASSERT_EQ(raw->GetNumTriangles(), 8u);
        for (unsigned corner = 0; corner < raw->GetNumTriangles() * 3; ++corner)
        {
            const C3DVector p = raw->GetCornerPosition(corner);
            const float terrain = (10.0f * std::round(p.X / 100.0f) + std::round(p.Y / 100.0f)) * 2.0f;
            // X 100, Y 100 is sample (1, 1), the single one off the rim. Its terrain height is 22,
            // so the vertex must lie between -1028 and -528.
            if (std::fabs(p.X - 100.0f) < 1e-3f && std::fabs(p.Y - 100.0f) < 1e-3f)
            {
                EXPECT_LE(p.Z, terrain - 550.0f);
                EXPECT_GE(p.Z, terrain - 1050.0f);
            }
            else
                EXPECT_NEAR(p.Z, terrain, 1e-3f) << p.X << "," << p.Y;
        }
    }
    // The last activation's mesh is the one registered.
    EXPECT_EQ(Registered("middle"), base.GetMeshResource(0));
}

TEST_F(FloatingTerrainBaseTest, ActivationTakesTheOwnersHeightmapAndAThinMapOrNoneMakesNoMesh)
{
    // One sample across leaves no cell to build triangles from, however long the map is.
    CSmartPointer<CResourceObject_Heightmap> thin = Hill("thin", 1, 4);
    CObjectComponent_FloatingTerrainBase alone(CIndexedString("alone", CIndexedString::NoNumber));
    // This first call runs with no heightmap set at all, the second with the thin one. Neither may
    // leave a mesh behind or register one.
    alone.GenerateTerrainMeshResource();
    alone.SetHeightmap(thin.Get());
    alone.GenerateTerrainMeshResource();
    EXPECT_EQ(alone.GetMeshResource(0), nullptr);
    EXPECT_EQ(Registered("thin"), nullptr);

    CSmartPointer<CResourceObject_Heightmap> map = Hill("island", 4, 3);
    auto* ground = Body<CObjectComponent_HeightmapPhysics>(BoxXml(C3DVector(1, 1, 1)), C3DVector(), "ground");
    CaptureStdoutOf([&] { ground->SetHeightmapResource(map.Get()); });
    ASSERT_EQ(ground->GetHeightmapResource(), map.Get());
    auto* base = new CObjectComponent_FloatingTerrainBase();
    // The component has to be on the owner before it is activated, because activation takes the
    // heightmap from the owner's physics component. No SetHeightmap call is made here.
    CaptureStdoutOf([&] {
        ground->GetOwner()->AddObjectComponent(*base, true);
        base->OnActivate();
    });
    EXPECT_EQ(base->GetHeightmap(), map.Get());
    ASSERT_NE(base->GetMeshResource(0), nullptr);
    EXPECT_EQ(Registered("island"), base->GetMeshResource(0));
    CSmartPointer<CResourceObject_RawTriangleMesh> raw = Geometry(*base);
    ASSERT_TRUE(raw);
    // A map of 4 x 3 samples has 3 x 2 cells with two triangles each, 12 in all. The unequal sides
    // would show a mix-up of width and height.
    EXPECT_EQ(raw->GetNumTriangles(), 3u * 2u * 2u);
}
