#include "framework/physics/Simple/PhysicsPrimitive_Heightmap_Simple.h"

#include "framework/io/File.h"
#include "framework/io/XmlElement.h"

#include "PhysicsTestSupport.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// width x height samples of the given height, spacing 2, vertical scale 3.
CSmartPointer<CResourceObject_Heightmap> Terrain(unsigned int width, unsigned int height, float level)
{
    CSmartPointer<CResourceObject_Heightmap> map(new CResourceObject_Heightmap(CString("terrain")));
    map->Resize(width, height);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            map->SetHeight(x, y, level);
    map->SetHorizontalScale(2.0f);
    map->SetVerticalScale(3.0f);
    return map;
}
} // namespace

TEST(PhysicsPrimitive_Heightmap, TilesAreClampedIntoTheGrid)
{
    CSmartPointer<CResourceObject_Heightmap> map = Terrain(3, 3, 0);
    CPhysicsPrimitive_Heightmap_Simple const primitive(*map);
    EXPECT_EQ(primitive.GetPrimitiveType(), EPhysicsPrimitiveType_Heightmap);
    EXPECT_EQ(primitive.GetTileX(-5.0f), 0);
    EXPECT_EQ(primitive.GetTileX(1.9f), 0);
    EXPECT_EQ(primitive.GetTileX(2.5f), 1);
    EXPECT_EQ(primitive.GetTileX(100.0f), 1);
    EXPECT_EQ(primitive.GetTileY(-0.5f), 0);
    EXPECT_EQ(primitive.GetTileY(5.9f), 1);
    // The bounds reach one cell past the last sample.
    EXPECT_EQ(primitive.GetBounds().Max, C3DVector(6, 6, 0));
}

TEST(PhysicsPrimitive_Heightmap, RaysHitTheFirstCellOnTheirWay)
{
    // Flat at 10, scaled by 3: the surface lies at z = 30, but for a peak at the far corner of X that lifts the
    // bounds to 60.
    CSmartPointer<CResourceObject_Heightmap> map = Terrain(5, 5, 10);
    map->SetHeight(4, 0, 20);
    CPhysicsPrimitive_Heightmap_Simple const primitive(*map);

    CCountingRay slanted(C3DVector(1, 1, 40), C3DVector(6, 3, 20));
    CRayCastResult result;
    ASSERT_TRUE(primitive.RayCast(slanted, result));
    EXPECT_NEAR(result.HitTime, 0.5f, 1e-5f);
    ExpectNear(result.HitNormal, C3DVector(0, 0, 1));

    // Straight down it tests only the one cell below: its two triangles.
    CCountingRay down(C3DVector(3, 5, 40), C3DVector(3, 5, 35));
    EXPECT_FALSE(primitive.RayCast(down, result));
    EXPECT_EQ(down.Tests, 2);
    CCountingRay downHit(C3DVector(3, 5, 40), C3DVector(3, 5, 20));
    ASSERT_TRUE(primitive.RayCast(downHit, result));
    EXPECT_NEAR(result.HitTime, 0.5f, 1e-5f);

    // Passing over the terrain, along Y, along X and slanted: nothing, after the cells on the way.
    for (C3DVector const& end : {C3DVector(1, 7, 31), C3DVector(7, 1, 31), C3DVector(7, 7, 31)})
    {
        CCountingRay over(C3DVector(1, 1, 31), end);
        EXPECT_FALSE(primitive.RayCast(over, result));
        EXPECT_GE(over.Tests, 2);
        EXPECT_LE(over.Tests, 2 * 7);
    }
}

TEST(PhysicsPrimitive_Heightmap, OnTheDiagonalTheFirstTriangleWins)
{
    // Only sample (1, 0) is raised: the first triangle of cell (0, 0) slopes, the second is flat, and both meet the
    // diagonal at height 0.
    CSmartPointer<CResourceObject_Heightmap> map = Terrain(3, 3, 0);
    map->SetHeight(1, 0, 1.0f);
    map->SetVerticalScale(1.0f);
    CPhysicsPrimitive_Heightmap_Simple const primitive(*map);
    CRayCastResult result;
    ASSERT_TRUE(primitive.RayCast(CPhysicsRay_Line3D(C3DVector(1, 1, 0.5f), C3DVector(1, 1, -0.5f)), result));
    EXPECT_NEAR(result.HitTime, 0.5f, 1e-5f);
    float const sixth = 1.0f / std::sqrt(6.0f);
    ExpectNear(result.HitNormal, C3DVector(-sixth, sixth, 2 * sixth));
}

TEST(PhysicsPrimitive_Heightmap, WritesItsResourcePath)
{
    CSmartPointer<CResourceObject_Heightmap> map = Terrain(2, 2, 0);
    map->SetFileSource(CFile(CString("resources/terrain/hill.hmp")));
    CXmlElement primitives(CString("Primitives"));
    CPhysicsPrimitive_Heightmap_Simple(*map).WriteToXml(primitives);
    ASSERT_EQ(primitives.getNumChildElements(), 1);
    EXPECT_EQ(primitives.getChildElement(0)->getTagName(), CString("Heightmap"));
    EXPECT_EQ(primitives.getChildElement(0)->getStringAttribute("resource", CString::EmptyString),
              CString("resources/terrain/hill.hmp"));
}
