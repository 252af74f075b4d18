// The heightmap collider: ground height on the cell's triangle split under the owner-placed grid, the normal unturned
// by the owner, the far edges and the missing heightmap, cell indices, an update that moves nothing, its name, the
// heightmap primitive from level XML or put under it, and its bounds.

#include "PhysicsBodySupport.h"

#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/ClassManager.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/io/FileReaders/FileReader_Heightmap.h"
#include "framework/math/Quaternion.h"
#include "framework/physics/PhysicsPrimitive_Heightmap.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Not a plane, so the triangle split and a bilinear blend differ inside a cell.
float Sample(unsigned int i, unsigned int j)
{
    // The product term bends the surface. Cell (1, 1) has corners 12, 14, 23 and 26: its
    // diagonal's midpoint is 19, while the mean of the four is 18.75.
    return static_cast<float>(i + 10 * j + i * j);
}

// Puts a 6 by 5 grid of Sample values under a collider far from the origin. The sides differ so
// that mixing up x and y shows, and the vertical scale of 2 separates stored samples from world
// heights.
class HeightmapPhysics : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as Ground needs its world and physics system.
        PhysicsBodyTest::SetUp();
        Heightmap = new CResourceObject_Heightmap(CString("valley"));
        Heightmap->Resize(6, 5);
        Heightmap->SetHorizontalScale(10.0f);
        Heightmap->SetVerticalScale(2.0f);
        for (unsigned int j = 0; j < 5; ++j)
            for (unsigned int i = 0; i < 6; ++i)
                Heightmap->SetHeight(i, j, Sample(i, j));
    }

    // The three offsets differ, so a forgotten or swapped one gives a wrong height. The heightmap
    // is put in after Body has made the collider, not read from its XML.
    CObjectComponent_HeightmapPhysics* Ground(const C3DVector& at = C3DVector(1000, 2000, 50))
    {
        auto* ground = Body<CObjectComponent_HeightmapPhysics>("<c/>", at, "ground");
        ground->SetHeightmapResource(Heightmap.Get());
        return ground;
    }

    CSmartPointer<CResourceObject_Heightmap> Heightmap;
};

bool Near(const C3DVector& a, const C3DVector& b, float tolerance = 1e-5f)
{
    // Compared axis by axis, with a difference equal to the tolerance still accepted.
    return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance && std::fabs(a.Z - b.Z) <= tolerance;
}
} // namespace

TEST_F(HeightmapPhysics, TheGroundLiesAtTheOwnersHeightPlusTheSampleOnTheCellsTriangles)
{
    CObjectComponent_HeightmapPhysics* ground = Ground();
    ASSERT_EQ(ground->GetHeightmapResource(), Heightmap.Get());
    // Sample is the expected value before scaling. For the point below the diagonal, the local
    // position (17.5, 12.5) is 0.75 and 0.25 into cell (1, 1): 14 - 12 = 2 along x, then 26 - 14 =
    // 12 along y, so 12 + 1.5 + 3 = 16.5 and a world height of 50 + 2 * 16.5 = 83. Above the
    // diagonal the path goes along y first, using 23 - 12 = 11 and 26 - 23 = 3.
    const struct
    {
        float X, Y, Sample;
    } cases[] = {
        {1030, 2040, Sample(3, 4)},                       // a sample
        {1015, 2015, (Sample(1, 1) + Sample(2, 2)) / 2},  // a diagonal's midpoint, not the four corners' mean
        {1017.5f, 2012.5f, 12 + 2 * 0.75f + 12 * 0.25f},  // below the diagonal
        {1012.5f, 2017.5f, 12 + 3 * 0.25f + 11 * 0.75f},  // above it
        {1060, 2010, 0},                                  // at the far edges: the owner's height
        {1010, 2050, 0},
        {5000, 2010, 0},
    };
    // The query's own z of -300 must have no effect on the result.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ground->GetHeight(C3DVector(c.X, c.Y, -300)), 50 + 2 * c.Sample) << c.X << "," << c.Y;
    // Beyond the grid the normal points straight up, matching the flat height there.
    EXPECT_EQ(ground->GetNormal(C3DVector(1060, 2010, 0)), C3DVector(0, 0, 1));

    // Far before the origin the grid's own clamping keeps every read inside it.
    EXPECT_TRUE(std::isfinite(ground->GetHeight(C3DVector(-1e30f, -5000, 0))));
    EXPECT_TRUE(std::isfinite(ground->GetNormal(C3DVector(900, 1900, 0)).Z));
}

TEST_F(HeightmapPhysics, TheNormalIsTheHeightmapsUnturnedByTheOwner)
{
    CObjectComponent_HeightmapPhysics* ground = Ground();
    // The same spot in the heightmap's frame as world (1023, 2017) with the owner at (1000, 2000).
    const C3DVector local(23, 17, 0);
    const C3DVector expected = Heightmap->GetNormal(local);
    EXPECT_NEAR(expected.GetMagnitude(), 1.0f, 1e-5f);
    // Makes sure that the ground leans here; on a level spot the comparisons below would prove
    // nothing.
    EXPECT_LT(expected.Z, 0.99f);
    EXPECT_TRUE(Near(ground->GetNormal(C3DVector(1023, 2017, 0)), expected));
    // A turn of 1.4 radians about z, twice the 0.7 in the quaternion. A normal that followed the
    // owner would swing round and miss the expected one.
    ground->GetOwner()->SetRotation(CQuaternion(0.0f, 0.0f, std::sin(0.7f), std::cos(0.7f)));
    EXPECT_TRUE(Near(ground->GetNormal(C3DVector(1023, 2017, 999)), expected));
}

TEST_F(HeightmapPhysics, WithoutAHeightmapTheGroundIsZeroAndFlat)
{
    auto* ground = Body<CObjectComponent_HeightmapPhysics>("<c/>", C3DVector(1000, 2000, 50), "bare");
    EXPECT_EQ(ground->GetHeightmapResource(), nullptr);
    // Without a heightmap the height is plain 0, not the owner's 50, unlike a position beyond the
    // edges of an existing grid.
    EXPECT_FLOAT_EQ(ground->GetHeight(C3DVector(1030, 2040, 0)), 0.0f);
    EXPECT_EQ(ground->GetNormal(C3DVector(1030, 2040, 0)), C3DVector(0, 0, 1));
    EXPECT_EQ(ground->GetTileX(1030), 0);
    // A primitive 0 of another kind is no heightmap either.
    ground->GetPhysicsElement()->SetPrimitive(0, System()->CreateHeightmapPrimitive(*Heightmap));
    // The primitive was set on the element directly, yet the component reports its heightmap: the
    // answer is read from primitive 0, so the two cannot drift apart.
    EXPECT_EQ(ground->GetHeightmapResource(), Heightmap.Get());
    ground->GetPhysicsElement()->RemovePrimitive(0);
    EXPECT_EQ(ground->GetHeightmapResource(), nullptr);
}

TEST_F(HeightmapPhysics, TheCellOfAPositionIsHeldToTheGrid)
{
    CObjectComponent_HeightmapPhysics* ground = Ground();
    // Six samples along x make cells 0 to 4. 1019.9 is 19.9 into the grid and falls in cell 1,
    // while 1060 would be cell 6 and is held to 4. 1e30 is far too large for an int, so the limit
    // has to be applied before the conversion.
    const struct
    {
        float At;
        int X, Y;
    } cases[] = {{990, 0, 0}, {1000, 0, 0}, {1019.9f, 1, 0}, {1035, 3, 0}, {1040, 4, 0}, {1060, 4, 0}, {1e30f, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ground->GetTileX(c.At), c.X) << c.At;
    EXPECT_EQ(ground->GetTileY(1990), 0);
    EXPECT_EQ(ground->GetTileY(2025), 2);
    // Five samples along y make cells 0 to 3, so the last index differs from the one along x.
    EXPECT_EQ(ground->GetTileY(2500), 3);
    // A grid one sample wide has no cell.
    CSmartPointer<CResourceObject_Heightmap> line = new CResourceObject_Heightmap(CString("line"));
    line->Resize(1, 9);
    line->SetHorizontalScale(10.0f);
    ground->SetHeightmapResource(line.Get());
    // With one sample the highest cell index would be 1 - 2 = -1; the result has to stay 0.
    EXPECT_EQ(ground->GetTileX(1500), 0);
    // The other axis still works as usual: 45 / 10 lands in cell 4 of 0 to 7.
    EXPECT_EQ(ground->GetTileY(2045), 4);
}

TEST_F(HeightmapPhysics, AnUpdateMovesNothingAndTheNameComesFromThePhysicsComponentsRecord)
{
    CObjectComponent_HeightmapPhysics* ground = Ground();
    // A velocity that a normal physics step would use up or act on, so that it serves as a trace
    // of whether one ran.
    ground->SetCurrentVelocity(C3DVector(1, 2, 3));
    const C3DVector previous = ground->GetPreviousPosition();
    const C3DVector element = ground->GetPhysicsElement()->GetPosition();
    ground->Update(0.1f);
    // The physics component's update would have cleared the velocity.
    EXPECT_EQ(ground->GetCurrentVelocity(), C3DVector(1, 2, 3));
    EXPECT_EQ(ground->GetPreviousPosition(), previous);
    EXPECT_EQ(ground->GetPhysicsElement()->GetPosition(), element);
    EXPECT_EQ(ground->GetOwner()->GetPosition(), C3DVector(1000, 2000, 50));

    // This component is never attached to an object, so the pointer owns it.
    std::unique_ptr<CObjectBase> made(
        CClass::GetClassManager()->CreateClassFromName(CString("CObjectComponent_HeightmapPhysics")));
    ASSERT_TRUE(made);
    // The object's class is its own even though its name, checked below, starts with the physics
    // component's.
    EXPECT_EQ(&made->GetClass(), &Class_CObjectComponent_HeightmapPhysics);
    EXPECT_TRUE(made->GetClass().IsA(Class_CObjectComponent_Physics));
    const std::string name = made->GetName().GetString().c_str();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the number after it open.
    EXPECT_EQ(name.rfind("CObjectComponent_Physics_", 0), 0u) << name;
}

TEST_F(HeightmapPhysics, PuttingAHeightmapUnderItReplacesPrimitiveZeroOnlyForAnotherOne)
{
    CObjectComponent_HeightmapPhysics* ground = Ground();
    CPhysicsPrimitiveBase* first = ground->GetPhysicsElement()->GetPrimitives()[0];
    // Putting in the heightmap already there must keep the primitive object itself, not swap in an
    // equal one.
    ground->SetHeightmapResource(Heightmap.Get());
    EXPECT_EQ(ground->GetPhysicsElement()->GetPrimitives()[0], first);

    CSmartPointer<CResourceObject_Heightmap> other = new CResourceObject_Heightmap(CString("other"));
    ground->SetHeightmapResource(other.Get());
    // Still one primitive: the new one takes the place of the old instead of being added behind
    // it.
    ASSERT_EQ(ground->GetPhysicsElement()->GetPrimitives().size(), 1u);
    EXPECT_EQ(ground->GetHeightmapResource(), other.Get());
    ground->SetHeightmapResource(nullptr);
    EXPECT_EQ(ground->GetHeightmapResource(), nullptr);
}

TEST_F(HeightmapPhysics, AHeightmapPutUnderAColliderAlreadyInTheWorldIsHitByTheWorldsRays)
{
    // In the world with the valley's 50 by 40 units, then given a valley of 10,000 by 8,000, which reaches over
    // several of the collision world's grid cells.
    ASSERT_TRUE(CFileReader_Heightmap::WriteFile(CFile("resources/levels/valley.hmp"), *Heightmap));
    auto* ground = Body<CObjectComponent_HeightmapPhysics>(
        "<c><Primitives><Heightmap Resource='resources/levels/valley.hmp'/></Primitives></c>",
        C3DVector(1000, 2000, 50), "ground");
    // The swap further down is only of interest if the collider is already registered with the
    // collision world at its small size.
    ASSERT_EQ(ground->GetPhysicsElement()->GetPhysicsWorld(), CollisionWorld());
    CSmartPointer<CResourceObject_Heightmap> wide = new CResourceObject_Heightmap(CString("wide"));
    // (6 - 1) * 2000 by (5 - 1) * 2000 units. If the collision world kept the old extent, rays
    // beyond the first 50 by 40 units would miss.
    wide->Resize(6, 5);
    wide->SetHorizontalScale(2000.0f);
    ground->SetHeightmapResource(wide.Get());
    // Straight down over the grid: the world's rays hit wherever the collider's own do, at the same time.
    int own = 0, world = 0;
    // Ten values of x by eight of y make 80 rays. Starting one unit in keeps them off the grid's
    // sample lines.
    for (float x = 1001; x < 11000; x += 1100)
        for (float y = 2001; y < 10000; y += 1100)
        {
            CPhysicsRay_Line3D down(C3DVector(x, y, 1000), C3DVector(x, y, -1000));
            CRayCastResult direct;
            // Where the collider's own test finds nothing there is nothing to compare, so the ray
            // is not counted.
            if (!ground->GetPhysicsElement()->RayCast(down, direct))
                continue;
            ++own;
            CRayCastResult result;
            // A hit counts only on this element and at exactly the same time, so another body or a
            // differently placed surface does not pass.
            if (CollisionWorld()->RayCast(down, result) && result.HitElement == ground->GetPhysicsElement() &&
                result.HitTime == direct.HitTime)
                ++world;
        }
    // Guards against an empty comparison: if hardly any ray hit the collider itself, the equality
    // below would mean little.
    EXPECT_GT(own, 50);
    EXPECT_EQ(world, own);
}

TEST_F(HeightmapPhysics, TheLevelsHeightmapPrimitiveCarriesTheGroundAndBoundsFollowTheOwner)
{
    ASSERT_TRUE(CFileReader_Heightmap::WriteFile(CFile("resources/levels/valley.hmp"), *Heightmap));
    auto* ground = Body<CObjectComponent_HeightmapPhysics>(
        "<c><Primitives><Heightmap Resource='resources/levels/valley.hmp'/></Primitives></c>",
        C3DVector(1000, 2000, 50), "level ground");
    ASSERT_NE(ground->GetHeightmapResource(), nullptr);
    // Sample (3, 4) is 3 + 40 + 12 = 55, so the height is 50 + 110 = 160; this holds only if the
    // cell size and vertical scale survive the file.
    EXPECT_FLOAT_EQ(ground->GetHeight(C3DVector(1030, 2040, 0)), 50 + 2 * Sample(3, 4));

    // The element is moved away from its owner on purpose, so that the bounds calculation has to
    // bring it back to the owner's position.
    ground->GetPhysicsElement()->SetPosition(C3DVector(0, 0, 0));
    ground->CalculateBounds();
    EXPECT_EQ(ground->GetPhysicsElement()->GetPosition(), C3DVector(1000, 2000, 50));
}
