/*
 * Checks how triangle meshes for collision are filled, split into a tree, cast against and merged.
 * Triangles arrive from a plain list, a heightmap, a raw mesh or a segmented mesh posed by bones,
 * and the tests compare points, indices and hit times with values that follow from the helpers'
 * regular layouts. Hit indices refer to the mesh's triangle list, so the order in which a test
 * adds triangles matters throughout. The last test reaches the mesh through its physics primitive,
 * once with a mesh and once with none.
 */
#include "framework/physics/ResourceObject_CollisionMesh.h"

#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Matrix.h"
#include "framework/physics/Simple/PhysicsPrimitive_TriangleMesh_Simple.h"

#include "PhysicsTestSupport.h"
#include "support/CheckReports.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// A small triangle facing +Z with its first corner at the point.
CTriangle Small(float x, float y, float z)
{
    // The centre lies at (x + 0.1, y + 0.1, z), the mean of the three corners; the expected split
    // distance depends on that 0.1.
    return CTriangle(C3DVector(x, y, z), C3DVector(x + 0.3f, y, z), C3DVector(x, y + 0.3f, z));
}

// A wide triangle facing +Z over the square -10..10 at height z.
CTriangle Floor(float z)
{
    // The long edge runs along x + y = 20 and so just touches the corner (10, 10). That is why the
    // other corners reach out to 30.
    return CTriangle(C3DVector(-10, -10, z), C3DVector(30, -10, z), C3DVector(-10, 30, z));
}

CSmartPointer<CResourceObject_CollisionMesh> MeshOf(std::vector<CTriangle> const& triangles)
{
    CSmartPointer<CResourceObject_CollisionMesh> mesh(new CResourceObject_CollisionMesh(CString("mesh")));
    // Also builds the tree: callers read the root and cast rays with no further call.
    mesh->SetData(triangles);
    return mesh;
}

// A raw mesh of count separate triangles, the first corner of triangle i at (i, 0, 0).
CResourceObject_RawTriangleMesh* RawStrip(unsigned int count)
{
    // The caller takes the plain pointer and has to place it with an owner; the tests pass it to a
    // segmented mesh or wrap it in a unique_ptr.
    auto* raw = new CResourceObject_RawTriangleMesh(CString("strip"));
    for (unsigned int i = 0; i < count; ++i)
    {
        float const x = static_cast<float>(i);
        raw->Vertices.insert(raw->Vertices.end(), {C3DVector(x, 0, 0), C3DVector(x + 1, 0, 0), C3DVector(x, 1, 0)});
        // No vertices are shared, so triangle i always uses vertices 3i to 3i + 2, and spoiling
        // one index touches one triangle only.
        raw->VertexIndices.insert(raw->VertexIndices.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    return raw;
}
} // namespace

TEST(ResourceObject_CollisionMesh, TreesSplitTenOrMoreAtTheMeanAlongTheWidestSpread)
{
    std::vector<CTriangle> triangles;
    for (int i = 0; i < 9; ++i)
        triangles.push_back(Small(0, static_cast<float>(i), 0));
    CSmartPointer<CResourceObject_CollisionMesh> nine = MeshOf(triangles);
    ASSERT_NE(nine->GetRoot(), nullptr);
    // Nine triangles are the most that this test expects to stay together in one leaf; the tenth,
    // added below, forces a split.
    EXPECT_EQ(nine->GetRoot()->Indices.size(), 9u);
    EXPECT_EQ(nine->GetRoot()->Front, nullptr);

    triangles.push_back(Small(0, 9, 0));
    CSmartPointer<CResourceObject_CollisionMesh> ten = MeshOf(triangles);
    auto const* root = ten->GetRoot();
    ASSERT_TRUE(root->Indices.empty());
    ASSERT_NE(root->Front, nullptr);
    ASSERT_NE(root->Back, nullptr);
    EXPECT_EQ(root->SplitPlane.Normal, C3DVector(0, 1, 0));
    // The first corners have a mean Y of (0 + ... + 9) / 10 = 4.5, and each centre lies 0.1 above
    // its first corner, so the plane sits at 4.6.
    EXPECT_NEAR(root->SplitPlane.Distance, 4.5f + 0.1f, 1e-5f);
    // Leaves hold indices into the mesh's own list. Centres from 5.1 up are in front of the plane,
    // those up to 4.1 behind it.
    EXPECT_EQ(root->Front->Indices, (std::vector<unsigned int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(root->Back->Indices, (std::vector<unsigned int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(root->Front->Front, nullptr);
    // Bounds enclose whole triangles, not their centres: the last one starts at y = 9 and reaches
    // 9.3.
    EXPECT_EQ(root->Bounds.Max, C3DVector(0.3f, 9.3f, 0));

    // Coincident centres cannot be split: one leaf.
    CSmartPointer<CResourceObject_CollisionMesh> same = MeshOf(std::vector<CTriangle>(12, Small(1, 1, 1)));
    // All twelve centres are equal, so no plane could separate them. Were the count alone to
    // decide, splitting would never end.
    EXPECT_EQ(same->GetRoot()->Indices.size(), 12u);

    // An empty mesh answers nothing.
    CSmartPointer<CResourceObject_CollisionMesh> empty = MeshOf({});
    CRayCastResult result;
    EXPECT_FALSE(empty->RayCast(CPhysicsRay_Line3D(C3DVector(0, 0, 1), C3DVector(0, 0, -1)), result));
    EXPECT_FALSE(empty->GetBounds().Valid);
}

TEST(ResourceObject_CollisionMesh, RayCastsFindTheNearestFrontFaceAndCollectEveryTriangle)
{
    // Twenty floors stacked along Z make a tree several levels deep; two equal floors lead the list.
    std::vector<CTriangle> floors = {Floor(5), Floor(5)};
    // After the two leading floors, index i lies at z = 2 - i, so the lowest floor is index 19 at
    // z = -17.
    for (int z = 0; z < 18; ++z)
        floors.push_back(Floor(static_cast<float>(-z)));
    CSmartPointer<CResourceObject_CollisionMesh> mesh = MeshOf(floors);
    ASSERT_TRUE(mesh->GetRoot()->Indices.empty());

    CPhysicsRay_Line3D const down(C3DVector(0, 0, 10), C3DVector(0, 0, -30), 1);
    CRayCastResult result;
    ASSERT_TRUE(mesh->RayCast(down, result));
    // The ray drops 40 units from z = 10 and reaches the floors at z = 5 after 5 of them: 5 / 40 =
    // 0.125. Of the two equal floors the first in the list is expected.
    EXPECT_FLOAT_EQ(result.HitTime, 0.125f);
    EXPECT_EQ(result.HitIndex, 0);
    EXPECT_EQ(result.HitNormal, C3DVector(0, 0, 1));

    // From below every floor is a back face: seen only when triangles are two-sided.
    CPhysicsRay_Line3D const up(C3DVector(0, 0, -30), C3DVector(0, 0, 10), 1);
    EXPECT_FALSE(mesh->RayCast(up, result));
    CPhysicsRay_Line3D const upBothSides(C3DVector(0, 0, -30), C3DVector(0, 0, 10), 1 | 8);
    ASSERT_TRUE(mesh->RayCast(upBothSides, result));
    // Coming from below, the ray meets the lowest floor first, at z = -17.
    EXPECT_EQ(result.HitIndex, 19);

    // Collecting skips no back face and lists each triangle once.
    std::vector<unsigned int> hits = {99};
    ASSERT_TRUE(mesh->RayCastDontStop(up, hits));
    ASSERT_EQ(hits.size(), 21u);
    EXPECT_EQ(hits.front(), 99u);
    // The order of the hits depends on how the tree is walked, so it is sorted away. The 99 ends
    // up last, leaving 0 to 19 in the first twenty places.
    std::sort(hits.begin(), hits.end());
    for (unsigned int i = 0; i < 20; ++i)
        EXPECT_EQ(hits[i], i);
    std::vector<unsigned int> none;
    EXPECT_FALSE(mesh->RayCastDontStop(CPhysicsRay_Line3D(C3DVector(50, 50, 10), C3DVector(50, 50, -30)), none));
    EXPECT_TRUE(none.empty());
}

TEST(ResourceObject_CollisionMesh, AFirstHitSearchStillHandsItsHitUp)
{
    std::vector<CTriangle> floors;
    // Here index i lies at z = -i, so its distance from the ray's start is 10 + i; the time check
    // below is built on that.
    for (int z = 0; z < 20; ++z)
        floors.push_back(Floor(static_cast<float>(-z)));
    CSmartPointer<CResourceObject_CollisionMesh> mesh = MeshOf(floors);
    ASSERT_TRUE(mesh->GetRoot()->Indices.empty());
    CCountingRay const first(C3DVector(0, 0, 10), C3DVector(0, 0, -30), 1 | 16);
    CRayCastResult result;
    ASSERT_TRUE(mesh->RayCast(first, result));
    // A first-hit search may stop at whichever floor the tree offers first, so only the range of
    // the index is fixed. What must hold is that index, time and normal belong to the same floor.
    ASSERT_GE(result.HitIndex, 0);
    ASSERT_LT(result.HitIndex, 20);
    // The reported time is that of the reported floor.
    EXPECT_FLOAT_EQ(result.HitTime, (10.0f + static_cast<float>(result.HitIndex)) / 40.0f);
    EXPECT_EQ(result.HitNormal, C3DVector(0, 0, 1));

    // The same ray without the first-hit bit has to go on until no nearer floor can remain, so it
    // must return floor 0.
    CCountingRay const nearest(C3DVector(0, 0, 10), C3DVector(0, 0, -30), 1);
    ASSERT_TRUE(mesh->RayCast(nearest, result));
    EXPECT_EQ(result.HitIndex, 0);
    // Proves that the first-hit search really stops early; the result alone could not show it.
    EXPECT_LT(first.Tests, nearest.Tests);
}

TEST(ResourceObject_CollisionMesh, HeightmapsGiveTwoTrianglesPerCellAndScalingChangesTheSharedMesh)
{
    CSmartPointer<CResourceObject_Heightmap> map(new CResourceObject_Heightmap(CString("hill")));
    map->Resize(3, 2);
    // Sample (x, y) gets the height 10x + y, so each height tells which sample it came from.
    for (unsigned int x = 0; x < 3; ++x)
        for (unsigned int y = 0; y < 2; ++y)
            map->SetHeight(x, y, static_cast<float>(10 * x + y));
    map->SetHorizontalScale(4.0f);
    map->SetVerticalScale(0.5f);
    CSmartPointer<CResourceObject_CollisionMesh> mesh(new CResourceObject_CollisionMesh(*map));
    ASSERT_EQ(mesh->GetTriangles().size(), 6u);
    // The third cell column reaches x = 12 on the heights of column 2.
    CTriangle const& a = mesh->GetTriangles()[4];
    // Cell column 2 starts at x = 2 * 4 = 8. Samples (2, 0) and (2, 1) hold 20 and 21, which the
    // vertical scale of 0.5 turns into 10 and 10.5.
    EXPECT_EQ(a.Points[0], C3DVector(8, 0, 10));
    EXPECT_EQ(a.Points[1], C3DVector(12, 0, 10));
    EXPECT_EQ(a.Points[2], C3DVector(12, 4, 10.5f));
    EXPECT_EQ(mesh->GetTriangles()[5].Points[2], C3DVector(8, 4, 10.5f));
    EXPECT_GT(a.Plane.Normal.Z, 0.0f);
    EXPECT_EQ(mesh->GetBounds().Max, C3DVector(12, 4, 10.5f));
    EXPECT_FALSE(mesh->IsTransformed());

    // Works in place on the mesh's own triangles, so anyone else holding this mesh sees the new
    // size too; IsTransformed records that it no longer matches its source.
    mesh->ScaleVertices(C3DVector(2, 2, 2));
    EXPECT_TRUE(mesh->IsTransformed());
    EXPECT_EQ(mesh->GetBounds().Max, C3DVector(24, 8, 21));
    // Edges are stored beside the points and have to be renewed with them: the edge from x = 8 to
    // x = 12 was 4 long and is now 8.
    EXPECT_EQ(mesh->GetTriangles()[4].Edges[0], C3DVector(8, 0, 0));

    // One sample row has no cells.
    map->Resize(3, 1);
    EXPECT_TRUE(CSmartPointer<CResourceObject_CollisionMesh>(new CResourceObject_CollisionMesh(*map))->GetTriangles().empty());
}

TEST(ResourceObject_CollisionMesh, SegmentedMeshesArePlacedByTheirBonesAndTracedBack)
{
    auto* segmented = new CResourceObject_RawSegmentedMesh(CString("parts"));
    // Holds the only reference that keeps the source alive; the plain pointer is just for
    // convenience and must not be used once this is cleared.
    CSmartPointer<CResourceObject_RawSegmentedMesh> keep(segmented);
    // Also creates the pose used on the next lines; a segmented mesh that skips this call has
    // none, as the end of this test shows.
    segmented->SetNumBones(3);
    segmented->GetSkeletalPose()->GetBoneData(2)->Translation = C3DVector(0, 0, 50);
    // The matrices are computed from the bone data, so this has to follow the change to the
    // translation.
    segmented->GetSkeletalPose()->CalculateMatrices();
    for (unsigned int part = 0; part < 3; ++part)
        segmented->AddSubMesh(part, RawStrip(100), part);

    CSmartPointer<CResourceObject_CollisionMesh> mesh(new CResourceObject_CollisionMesh(*segmented));
    ASSERT_EQ(mesh->GetTriangles().size(), 300u);
    // Parts of 100 triangles are merged in order, so 250 is triangle 50 of part 2. Its first
    // corner (50, 0, 0) is lifted by bone 2 to z = 50.
    EXPECT_EQ(mesh->GetTriangles()[250].Points[0], C3DVector(50, 0, 50));
    EXPECT_EQ(mesh->GetResourceName(), segmented->GetResourceName());
    unsigned int subMesh = 0;
    unsigned int triangle = 0;
    ASSERT_TRUE(mesh->GetSourceTriangleAndSubMeshIndex(250, subMesh, triangle));
    EXPECT_EQ(subMesh, 2u);
    EXPECT_EQ(triangle, 50u);
    EXPECT_FALSE(mesh->GetSourceTriangleAndSubMeshIndex(300, subMesh, triangle));
    // The outputs are written even on failure: the search has walked past all three parts. Callers
    // must check the return value before using them.
    EXPECT_EQ(subMesh, 3u);

    // The mesh keeps its merged triangles but does not keep the source alive, and tracing an index
    // back needs the source's parts.
    keep = nullptr;
    EXPECT_FALSE(mesh->GetSourceTriangleAndSubMeshIndex(250, subMesh, triangle));

    // A bone outside the pose is reported and its part left out; without a pose nothing is merged.
    CSmartPointer<CResourceObject_RawSegmentedMesh> stray(new CResourceObject_RawSegmentedMesh(CString("stray")));
    stray->SetNumBones(1);
    stray->AddSubMesh(0, RawStrip(2), 0);
    // Only bone 0 exists, so the three triangles bound to bone 7 are dropped and the two of the
    // first part remain.
    stray->AddSubMesh(1, RawStrip(3), 7);
    std::string out = CaptureStdoutOf([&] {
        EXPECT_EQ(CSmartPointer<CResourceObject_CollisionMesh>(new CResourceObject_CollisionMesh(*stray))->GetTriangles().size(), 2u);
    });
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\n");
    CSmartPointer<CResourceObject_RawSegmentedMesh> loose(new CResourceObject_RawSegmentedMesh(CString("loose")));
    loose->AddSubMesh(0, RawStrip(2), 0);
    ASSERT_EQ(loose->GetSkeletalPose(), nullptr);
    out = CaptureStdoutOf([&] {
        CSmartPointer<CResourceObject_CollisionMesh> none(new CResourceObject_CollisionMesh(*loose));
        EXPECT_TRUE(none->GetTriangles().empty());
        CRayCastResult result;
        // This ray would pass through the first triangle of the strip, so a miss shows that
        // nothing was merged.
        EXPECT_FALSE(none->RayCast(CPhysicsRay_Line3D(C3DVector(0.2f, 0.2f, 1), C3DVector(0.2f, 0.2f, -1)), result));
    });
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\n");
}

TEST(ResourceObject_CollisionMesh, MergesKeepTextureCoordinatesOnlyWhileEveryTriangleHasThem)
{
    std::unique_ptr<CResourceObject_RawTriangleMesh> raw(RawStrip(3));
    raw->UVSets = {{C2DVector(0, 0), C2DVector(1, 0), C2DVector(0, 1)}};
    // Three coordinate indices per triangle. The last one, 9, lies outside the set of three
    // coordinates above and covers the out-of-range case.
    raw->UVIndexSets = {{0, 1, 2, 2, 1, 0, 0, 1, 9}};
    // The second triangle names a position that is not there.
    raw->VertexIndices[4] = 77;
    CSmartPointer<CResourceObject_CollisionMesh> mesh(new CResourceObject_CollisionMesh(*raw));
    ASSERT_EQ(mesh->GetTriangles().size(), 2u);
    // The third source triangle moves up into the gap, so indices in the collision mesh need not
    // match those of the raw mesh.
    EXPECT_EQ(mesh->GetTriangles()[1].Points[0], C3DVector(2, 0, 0));
    // Its coordinates went with it; an index past the set reads (0, 0).
    EXPECT_EQ(mesh->GetTextureCoordinates(),
              (std::vector<C2DVector>{C2DVector(0, 0), C2DVector(1, 0), C2DVector(0, 1), C2DVector(0, 0),
                                      C2DVector(1, 0), C2DVector(0, 0)}));

    // Merging a mesh with coordinates keeps them, moved triangles and all.
    mesh->Merge(*mesh, CMatrix4::TranslationMatrix(C3DVector(0, 0, 5)));
    // Source and target are the same mesh here, so the merge must add just the two triangles
    // present when it began and not run into its own additions.
    ASSERT_EQ(mesh->GetTriangles().size(), 4u);
    EXPECT_EQ(mesh->GetTriangles()[3].Points[0], C3DVector(2, 0, 5));
    // Three coordinates for each of the four triangles; the shift in Z leaves them alone.
    EXPECT_EQ(mesh->GetTextureCoordinates().size(), 12u);

    // One without them leaves the result without any.
    CSmartPointer<CResourceObject_CollisionMesh> plain = MeshOf({Small(0, 0, 0)});
    mesh->Merge(*plain, CMatrix4::IdentityMatrix);
    EXPECT_EQ(mesh->GetTriangles().size(), 5u);
    // The coordinates run in step with the triangles, three for each. A triangle without any would
    // break that, so all twelve are given up, not padded.
    EXPECT_TRUE(mesh->GetTextureCoordinates().empty());
}

TEST(ResourceObject_CollisionMesh, TheMeshPrimitiveAnswersDrawsAndWritesItsMesh)
{
    CSmartPointer<CResourceObject_CollisionMesh> mesh = MeshOf({Small(0, 0, 0), Small(5, 0, 0)});
    mesh->SetFileSource(CFile(CString("resources/meshes/rock.obj")));
    CPhysicsPrimitive_TriangleMesh_Simple const primitive(mesh.Get());
    EXPECT_EQ(primitive.GetPrimitiveType(), EPhysicsPrimitiveType_TriangleMesh);
    EXPECT_EQ(primitive.GetBounds().Max, C3DVector(5.3f, 0.3f, 0));
    CRayCastResult result;
    // At (5.1, 0.1) the ray passes inside the second triangle only, and from above, so it meets
    // the front face.
    ASSERT_TRUE(primitive.RayCast(CPhysicsRay_Line3D(C3DVector(5.1f, 0.1f, 1), C3DVector(5.1f, 0.1f, -1)), result));
    EXPECT_EQ(result.HitIndex, 1);

    CXmlElement primitives(CString("Primitives"));
    primitive.WriteToXml(primitives);
    ASSERT_EQ(primitives.getNumChildElements(), 1);
    EXPECT_EQ(primitives.getChildElement(0)->getTagName(), CString("CollisionMesh"));
    EXPECT_EQ(primitives.getChildElement(0)->getStringAttribute("Resource", CString::EmptyString),
              CString("resources/meshes/rock.obj"));

    // Every triangle outlined in white where the transform puts it.
    {
        CDefaultDebugLines debug;
        CaptureStdoutOf([&] { primitive.RenderDebug(*debug.Graph, CMatrix4::TranslationMatrix(C3DVector(0, 0, 7))); });
        EXPECT_TRUE(debug.Drawn().Triangles.empty());
        // Two triangles with three edges each. They have to arrive as lines, which is why the list
        // of filled triangles is checked to be empty.
        ASSERT_EQ(debug.Drawn().Lines.size(), 6u);
        for (auto const& line : debug.Drawn().Lines)
        {
            EXPECT_EQ(line.Vertices[0].Color, CColor(1, 1, 1, 1));
            EXPECT_EQ(line.Vertices[0].Position.Z, 7.0f);
        }
    }

    // Without a mesh: no hits, nothing drawn, and its bounds are reported.
    CPhysicsPrimitive_TriangleMesh_Simple const empty(nullptr);
    EXPECT_FALSE(empty.RayCast(CPhysicsRay_Line3D(C3DVector(0.1f, 0.1f, 1), C3DVector(0.1f, 0.1f, -1)), result));
    C3DBox bounds;
    // Unlike the ray cast above, asking for bounds without a mesh reports a failed check; it still
    // returns, with a box marked invalid.
    std::string const out = CaptureStdoutOf([&] { bounds = empty.GetBounds(); });
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\n");
    EXPECT_FALSE(bounds.Valid);
}
