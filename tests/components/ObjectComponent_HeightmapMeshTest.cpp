// Heightmap meshes: one landscape mesh per heightmap, a vertex per sample and two triangles per cell, shaded by the
// height step along x, shared by every component naming the heightmap.

#include "framework/components/ObjectComponent_HeightmapMesh.h"

#include "ComponentWorldSupport.h"
#include "framework/core/ClassManager.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "support/VectorNear.h"

#include <string>

namespace
{
// Drives the landscape mesh component at two levels: the static mesh builder alone, on small grids
// whose vertices, indices and colours can be worked out by hand, and whole components made through
// the class manager. Heightmap fills a grid from a row-by-row list, and NewMesh makes a component
// and feeds it XML, collecting what it prints in Log. A component becomes useful once it has a
// heightmap, from SetHeightmapResource or from its XML; the tests then follow the resulting mesh
// into the resource manager, the scene graph and the written XML. Components that are not attached
// to an object are deleted by the test.
class HeightmapMeshTest : public ComponentWorldTest
{
protected:
    // Cell 10, vertical scale 2.
    static CSmartPointer<CResourceObject_Heightmap> Heightmap(const char* name, unsigned int width, unsigned int height,
                                                              std::vector<float> samples)
    {
        CSmartPointer<CResourceObject_Heightmap> heightmap = new CResourceObject_Heightmap(CString(name));
        heightmap->Resize(width, height);
        heightmap->SetHorizontalScale(10.0f);
        heightmap->SetVerticalScale(2.0f);
        // Samples run row by row, so (i, j) is at j * width + i: in a 3 wide grid, (1, 1) is entry
        // 4. The list is either empty, which gives flat ground at 0, or holds width * height
        // values, since nothing here checks its length.
        for (unsigned int j = 0; j < height; ++j)
            for (unsigned int i = 0; i < width; ++i)
                heightmap->SetHeight(i, j, samples.empty() ? 0.0f : samples[j * width + i]);
        return heightmap;
    }
    CObjectComponent_HeightmapMesh* NewMesh(const std::string& xml = "")
    {
        // Going through the class name also proves that the component is registered with the class
        // manager; a record for another class would make the cast give null.
        auto* component = dynamic_cast<CObjectComponent_HeightmapMesh*>(
            CClass::GetClassManager()->CreateClassFromName(CString("CObjectComponent_HeightmapMesh")));
        // What the loader prints is kept instead of shown, so that a failing assertion can stream
        // it as the reason.
        Log += CaptureStdoutOf([&] {
            component->ReadFromXML(*Parse("<object class='CObjectComponent_HeightmapMesh'>" + xml + "</object>"));
        });
        return component;
    }
    std::string Log;
};
} // namespace

TEST_F(HeightmapMeshTest, ThreeByTwoSamplesGiveSixVerticesAndTwoCellsOfTwoTriangles)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap("hills", 3, 2, {1, 2, 2, 3, 3, 5});
    CSmartPointer<CResourceObject_RawTriangleMesh> mesh =
        CObjectComponent_HeightmapMesh::BuildLandscapeMesh(*heightmap, CString("m"));
    ASSERT_EQ(mesh->Vertices.size(), 6u);
    // Vertex 4 is sample (1, 1) with height 3: one cell of 10 along each axis, and 3 * 2 = 6 up.
    ExpectNear(mesh->Vertices[4], C3DVector(10, 10, 6));
    // Each cell is split along the diagonal from its first corner k to k + width + 1. Cell 0 has
    // corners 0, 1, 3, 4 and gives (0, 4, 3) and (0, 1, 4), both on the edge 0-4. The exact order
    // matters, as it fixes the winding and the corner numbers used for the colours below.
    EXPECT_EQ(mesh->VertexIndices, (std::vector<unsigned>{0, 4, 3, 0, 1, 4, 1, 5, 4, 1, 2, 5}));
    ASSERT_EQ(mesh->UVSets.size(), 3u);
    for (const std::vector<C2DVector>& set : mesh->UVSets)
    {
        ASSERT_EQ(set.size(), 6u);
        // Vertex 5 is sample (2, 1): two steps along x reach 1 and one step along y reaches 0.5,
        // so both axes share one scale. Stretching each axis to its own length would give 1 for Y
        // as well.
        EXPECT_EQ(set[5].X, 1.0f);
        EXPECT_EQ(set[5].Y, 0.5f);
    }
    // Colours per corner: corner 0 is sample (0, 0), the first of its row (h(-1, 0) = 0); corner 4 is sample (1, 0).
    ASSERT_EQ(mesh->Colors.size(), 12u);
    // Colours belong to triangle corners, hence 12 of them for 6 vertices. The step here is 1 - 0
    // = 1, which gives 16.65.
    EXPECT_NEAR(mesh->Colors[0].r, 0.65f + 1 * 16.0f, 1e-4f);
    // Alpha carries the step without the 0.65 base.
    EXPECT_NEAR(mesh->Colors[0].a, 16.0f, 1e-4f);
    EXPECT_NEAR(mesh->Colors[4].g, 0.65f + (2 - 1) * 16.0f, 1e-4f);
    // Corner 2 is sample (0, 1): first of its row again, brighter than the rest.
    EXPECT_NEAR(mesh->Colors[2].b, 0.65f + 3 * 16.0f, 1e-4f);
    // Corner 3 (sample (0, 0)) again, then (2, 1): step 5 - 3 = 2.
    EXPECT_NEAR(mesh->Colors[11].r, 0.65f + 2 * 16.0f, 1e-4f);
    EXPECT_EQ(mesh->GetNumTriangles(), 4u);
}

TEST_F(HeightmapMeshTest, OneRowOrColumnGivesNoTriangles)
{
    // Such a grid has (4 - 1) * (1 - 1) = 0 cells. Both directions are tried because a count that
    // wraps below zero could go wrong on just one axis.
    for (const auto& size : {std::make_pair(4u, 1u), std::make_pair(1u, 4u)})
    {
        CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap("line", size.first, size.second, {});
        CSmartPointer<CResourceObject_RawTriangleMesh> mesh =
            CObjectComponent_HeightmapMesh::BuildLandscapeMesh(*heightmap, CString("m"));
        EXPECT_EQ(mesh->Vertices.size(), 4u);
        EXPECT_EQ(mesh->GetNumTriangles(), 0u);
    }
}

TEST_F(HeightmapMeshTest, TwoComponentsOnOneHeightmapShareOneRegisteredMesh)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap("valley", 3, 3, {});
    CObjectComponent_HeightmapMesh* first = NewMesh();
    CObjectComponent_HeightmapMesh* second = NewMesh();
    // The default name is built from the skeletal mesh component's class name, not from the
    // component's own.
    EXPECT_EQ(first->GetName().GetBaseString(), CString("CObjectComponent_SkeletalMesh"));
    first->SetHeightmapResource(heightmap.Get());
    second->SetHeightmapResource(heightmap.Get());
    CResourceObject_SegmentedMesh* mesh = first->GetMeshResource(0);
    ASSERT_NE(mesh, nullptr);
    // The same pointer, not just an equal mesh: the second component must find the first one's
    // result.
    EXPECT_EQ(second->GetMeshResource(0), mesh);
    EXPECT_EQ(mesh->GetResourceName(), CString("landscapemesh_from_valley"));
    // The mesh is findable by a name derived from the heightmap's, which is what lets later
    // components pick it up.
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource(CString("landscapemesh_from_valley"),
                                                                     Class_CResourceObject_SegmentedMesh),
              mesh);
    EXPECT_EQ(mesh->GetNumBones(), 1);
    ASSERT_EQ(mesh->GetNumSubMeshes(), 1u);
    // 3 by 3 samples make 2 * 2 cells of two triangles each.
    EXPECT_EQ(mesh->GetSubMesh(0)->GetNumTriangles(), 8u);
    // The render-ready form is named after the raw mesh it was converted from.
    EXPECT_STREQ(mesh->GetSubMesh(0)->GetResourceName().c_str(), "Optimized_landscapemesh_from_valleySub_mesh");
    delete first;
    delete second;
}

TEST_F(HeightmapMeshTest, AHeightmapFromDataBuildsTheMeshAndIsWrittenBack)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap("written", 2, 2, {0, 1, 2, 3});
    // The component reads its heightmap by file name, so the grid has to be on disk before the XML
    // is parsed.
    ASSERT_TRUE(heightmap->WriteToFile(CFile(CString("ground.hmp"))));
    // The good entry sits between two that cannot be loaded: a failure before it must not stop the
    // reading, and one after it must not drop the heightmap already found.
    CObjectComponent_HeightmapMesh* component =
        Attach(*NewObject("Ground"), NewMesh("<Heightmap Resource='missing.hmp'/><Heightmap Resource='ground.hmp'/>"
                                             "<Heightmap Resource='missing.hmp'/>"));
    ASSERT_NE(component->GetHeightmapResource(), nullptr) << Log;
    ASSERT_NE(component->GetMeshResource(0), nullptr);
    EXPECT_EQ(component->GetMeshResource(0)->GetSubMesh(0)->GetNumTriangles(), 2u);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*component->GetGraphicsObject(0)));
    CXmlElement written(CString("object"));
    component->WriteToXML(written, true);
    // The file's name has to come back, not "written", the name of the grid in memory.
    EXPECT_NE(ToText(written).find("<Heightmap Resource=\"ground.hmp\""), std::string::npos) << ToText(written);
}

TEST_F(HeightmapMeshTest, TheDynamicModeSwapsDrawableZeroForAHeightmapDrawableAndBack)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Heightmap("dynamic", 3, 3, {});
    CObjectComponent_HeightmapMesh* component = Attach(*NewObject("Ground"), NewMesh());
    component->SetHeightmapResource(heightmap.Get());
    // Kept to check later that leaving the dynamic mode restores this very drawable instead of
    // building a new one.
    CGraphicsObjectBase* mesh = component->GetGraphicsObject(0);
    ASSERT_NE(mesh, nullptr);

    component->EnableDynamicHeightmap(true);
    EXPECT_TRUE(component->IsDynamicHeightmap());
    auto* strips = dynamic_cast<CGraphicsObject_Heightmap*>(component->GetGraphicsObject(0));
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(strips->GetHeightMap(), heightmap.Get());
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*strips));
    // The mesh drawable leaves the scene graph but must stay alive, since it is put back below.
    EXPECT_FALSE(Graph().IsGraphicsObjectAttached(*mesh));
    // Switching on again keeps the one heightmap drawable.
    component->EnableDynamicHeightmap(true);
    EXPECT_EQ(component->GetGraphicsObject(0), strips);

    component->EnableDynamicHeightmap(false);
    EXPECT_EQ(component->GetGraphicsObject(0), mesh);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*mesh));
    // A full round trip gives the same heightmap drawable again, so neither of the two is rebuilt
    // by a switch.
    component->EnableDynamicHeightmap(true);
    EXPECT_EQ(component->GetGraphicsObject(0), strips);
}
