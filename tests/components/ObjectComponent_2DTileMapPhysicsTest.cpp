// Tile-map collision: the squares of the blocking cells and what counts as blocking, the primitive it replaces and the
// element's path-building flag, the "TileMap" element and when it rebuilds, and the map's notifications, which wait
// for the next activation.

#include "PhysicsBodySupport.h"

#include "framework/components/ObjectComponent_2DTileMapPhysics.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/ClassManager.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/physics/PhysicsPrimitive_2DLines.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/ResourceObject_CollisionMesh2D.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using CTile = CResourceObject_2DTileMap::CTile;

// Both constants are tile indices. What a tile does comes from the flags SetUp gives that index,
// so index 1 having flag 1 and index 2 having flag 2 is a coincidence of this sheet, not a rule.
const unsigned char BlockTile = 1;
// A wall for the lighting only: it does not block.
const unsigned char LitWallTile = 2;

// One expected line, start point first. ExpectSegments compares start with start and entry k with
// line k, so both the direction and the order of the segments count.
struct Segment
{
    float X0, Y0, X1, Y1;
};

// Map turns text rows into a registered map and Collider puts a collider for it into the test
// world. The mesh then shows what was computed, and rays show what the world really collides with.
class TileMapPhysics : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        // Eight 64-pixel tiles.
        Sheet = new CResourceObject_2DTileSheet(CString("tiles.tlsh"));
        Sheet->SetTexture(new CResourceObject_Texture(CString("tiles"), 256, 128, PF_RGBA8888));
        Sheet->SetTileFlags(BlockTile, 1);
        Sheet->SetTileFlags(LitWallTile, 2);
    }

    // Rows of '#' (blocking), 'o' (floor), 'w' (lighting wall), 'x' (a sheet slot with no sheet) and '.' (empty);
    // the sheet sits in slot 1. Registered under the file's resource name, so XML naming the path finds it.
    CResourceObject_2DTileMap* Map(const std::vector<std::string>& rows, const char* path = "levels/rooms.tlmp")
    {
        auto* map = new CResourceObject_2DTileMap(CResourceObject::GetResourceNameForFile(CFile(path)));
        map->SetFileSource(CFile(path));
        Held.push_back(map);
        // The width comes from the first row, so rows must not be empty and no later row may be
        // longer than the first.
        map->SetSize(static_cast<unsigned int>(rows[0].size()), static_cast<unsigned int>(rows.size()));
        map->SetTileSheet(1, Sheet.Get());
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
            {
                CTile cell;
                const char c = rows[y][x];
                cell.SheetIndex = c == '.' ? 0 : c == 'x' ? 5 : 1;
                // 'x' takes the blocking tile index, so only the vacant slot 5 can keep it from
                // colliding. The row "owx." becomes the sheet and tile pairs (1,3), (1,2), (5,1)
                // and (0,0).
                cell.TileIndex = c == '#' || c == 'x' ? BlockTile : c == 'w' ? LitWallTile : c == 'o' ? 3 : 0;
                map->SetTile(static_cast<unsigned int>(x), static_cast<unsigned int>(y), cell);
            }
        CResourceObject::ResourceManager.RegisterResource(*map);
        return map;
    }

    // A tile-map collider read from the XML, bound in code, tile size 200 and built, on an object at the origin that
    // then enters the world.
    CObjectComponent_2DTileMapPhysics* Collider(CResourceObject_2DTileMap* map, const std::string& xml = "<c/>")
    {
        CWorldObject* object = NewObject("walls", false);
        auto* physics = new CObjectComponent_2DTileMapPhysics(CIndexedString(CString("physics"), CIndexedString::NoNumber));
        CaptureStdoutOf([&] {
            physics->ReadFromXML(*Parse(xml));
            physics->SetTileMapResource(map);
            physics->SetTileSize(200, 200);
            // Comes after the map and the size because it computes the edges from both. It also
            // clears the stale mark that binding the map sets, before the object enters the world.
            physics->BuildCollisionData();
            object->AddObjectComponent(*physics, true);
            TheWorld->AddObject(*object, true);
        });
        return physics;
    }

    // Null stands for no element, no primitive, or a first primitive of another type. The type
    // check is what makes the cast below valid.
    static const CPhysicsPrimitive_2DLines* Lines(const CObjectComponent_2DTileMapPhysics& physics)
    {
        const CPhysicsElementBase* element = physics.GetPhysicsElement();
        if (!element || element->GetPrimitives().empty() || !element->GetPrimitives()[0] ||
            element->GetPrimitives()[0]->GetPrimitiveType() != EPhysicsPrimitiveType_2DLines)
            return nullptr;
        return static_cast<const CPhysicsPrimitive_2DLines*>(element->GetPrimitives()[0]);
    }

    static void ExpectSegments(const CObjectComponent_2DTileMapPhysics& physics, const std::vector<Segment>& expected)
    {
        ASSERT_NE(physics.GetCollisionMesh(), nullptr);
        const std::vector<C2DLine>& lines = physics.GetCollisionMesh()->GetLines();
        // A failed ASSERT leaves just this helper, and the calling test goes on. Here it also
        // keeps expected[k] within bounds.
        ASSERT_EQ(lines.size(), expected.size());
        for (size_t k = 0; k < lines.size(); ++k)
        {
            EXPECT_NEAR(lines[k].Start.X, expected[k].X0, 1e-3f) << k;
            EXPECT_NEAR(lines[k].Start.Y, expected[k].Y0, 1e-3f) << k;
            EXPECT_NEAR(lines[k].End.X, expected[k].X1, 1e-3f) << k;
            EXPECT_NEAR(lines[k].End.Y, expected[k].Y1, 1e-3f) << k;
        }
    }

    // Whether a vertical line at x through the first row of cells hits anything in the collision world.
    bool RayHits(float x)
    {
        CRayCastResult result;
        // At tile size 200 row 0 spans y 30 to -170. The ray would cross lower rows too, so
        // callers use one-row maps. x 100 is the middle of column 0, x 300 that of column 1.
        CPhysicsRay_Line3D ray(C3DVector(x, 500, 0), C3DVector(x, -500, 0));
        return CollisionWorld()->RayCast(ray, result);
    }

    std::string ReadXml(CObjectComponent_2DTileMapPhysics& physics, const std::string& xml)
    {
        CLogLines lines;
        CaptureStdoutOf([&] { physics.ReadFromXML(*Parse(xml)); });
        return lines.Text;
    }

    CSmartPointer<CResourceObject_2DTileSheet> Sheet;
    std::vector<CSmartPointer<CResourceObject_2DTileMap>> Held;
};
} // namespace

// The shift is 0.15 x 200 = 30, so the cell's top lies at y 30 and its bottom at 30 - 200 = -170.
// The edges come in the order top, left, right, bottom, and the vertical ones run downwards. The
// same 30 is reported as the collision offset.
TEST_F(TileMapPhysics, ABlockingCellBecomesFourEdgesShiftedUpByFifteenHundredthsOfACell)
{
    CObjectComponent_2DTileMapPhysics* physics = Collider(Map({"#"}));
    ExpectSegments(*physics, {{0, 30, 200, 30}, {0, 30, 0, -170}, {200, 30, 200, -170}, {0, -170, 200, -170}});
    EXPECT_EQ(physics->GetCollisionOffset().X, 0.0f);
    EXPECT_NEAR(physics->GetCollisionOffset().Y, 30.0f, 1e-3f);
    EXPECT_EQ(physics->GetCollisionOffset().Z, 0.0f);
    ASSERT_NE(Lines(*physics), nullptr);
    EXPECT_EQ(Lines(*physics)->GetMesh(), physics->GetCollisionMesh());
    EXPECT_EQ(physics->GetPhysicsElement()->GetFlags() & CPhysicsElementBase::Flag_BlocksPathBuilding,
              unsigned(CPhysicsElementBase::Flag_BlocksPathBuilding));
    EXPECT_FALSE(physics->IsCollisionStale());
    EXPECT_TRUE(RayHits(100));
}

// Edges are written cell by cell and not merged. The side at x 200 appears twice, as the right
// edge of the first cell and the left edge of the second, which gives 2 x 4 = 8 segments. The four
// cells of row 1 add none.
TEST_F(TileMapPhysics, OnlyCellsWhoseSheetFlagsTheTileBlockingCollideAndSharedEdgesStay)
{
    // Row 0: two blocking cells side by side; row 1: floor, lighting wall, a missing sheet, empty.
    CObjectComponent_2DTileMapPhysics* physics = Collider(Map({"##..", "owx."}));
    ExpectSegments(*physics, {{0, 30, 200, 30},
                              {0, 30, 0, -170},
                              {200, 30, 200, -170},
                              {0, -170, 200, -170},
                              {200, 30, 400, 30},
                              {200, 30, 200, -170},
                              {400, 30, 400, -170},
                              {200, -170, 400, -170}});
}

// A '.' cell stores sheet 0 and tile 0 and is looked up like the others. It normally stays open
// because slot 0 is vacant; with a sheet there whose tile 0 blocks, both cells collide and give 2
// x 4 = 8 lines.
TEST_F(TileMapPhysics, EmptyCellsAreJudgedBySheetZerosTileZero)
{
    CResourceObject_2DTileMap* map = Map({".#"});
    CSmartPointer<CResourceObject_2DTileSheet> blockingZero = new CResourceObject_2DTileSheet(CString("zero.tlsh"));
    blockingZero->SetTexture(new CResourceObject_Texture(CString("zero"), 64, 64, PF_RGBA8888));
    blockingZero->SetTileFlags(0, 1);
    map->SetTileSheet(0, blockingZero.Get());
    CObjectComponent_2DTileMapPhysics* physics = Collider(map);
    EXPECT_EQ(physics->GetCollisionMesh()->GetLines().size(), 8u);
}

TEST_F(TileMapPhysics, AMapWithoutBlockingCellsStillReplacesPrimitiveZeroWithEmptyLines)
{
    // The XML first gives the body a box, and the build then puts the line primitive in its place
    // even though neither cell blocks. Skipping the swap for an empty result would leave the box
    // colliding.
    CObjectComponent_2DTileMapPhysics* physics = Collider(Map({"o."}), BoxXml(C3DVector(10, 10, 10)));
    ASSERT_NE(Lines(*physics), nullptr);
    EXPECT_TRUE(physics->GetCollisionMesh()->GetLines().empty());
    // Where the box was.
    EXPECT_FALSE(RayHits(2));
}

// A build with no map bound makes no mesh and does not put a line primitive into the body.
TEST_F(TileMapPhysics, WithoutAMapNothingIsBuilt)
{
    auto* physics = Body<CObjectComponent_2DTileMapPhysics>(BoxXml(C3DVector(10, 10, 10)));
    physics->BuildCollisionData();
    EXPECT_EQ(physics->GetCollisionMesh(), nullptr);
    EXPECT_EQ(Lines(*physics), nullptr);
}

TEST_F(TileMapPhysics, AMapBoundInCodeCollidesFromTheNextActivation)
{
    CResourceObject_2DTileMap* map = Map({"#"});
    CWorldObject* object = NewObject("walls", false);
    auto* physics = Attach(*object, new CObjectComponent_2DTileMapPhysics(CIndexedString(CString("physics"), CIndexedString::NoNumber)));
    // Binding only marks the collision as stale. The edges are computed when AddObject activates
    // the component, at the default tile size of 200, so x 100 lies inside the cell and x 300
    // beyond it.
    physics->SetTileMapResource(map);
    EXPECT_TRUE(physics->IsCollisionStale());
    EXPECT_EQ(physics->GetCollisionMesh(), nullptr);

    CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
    EXPECT_FALSE(physics->IsCollisionStale());
    EXPECT_TRUE(RayHits(100));
    EXPECT_FALSE(RayHits(300));
}

TEST_F(TileMapPhysics, ANotificationAfterActivationWaitsForTheNextActivation)
{
    CResourceObject_2DTileMap* map = Map({"#o"});
    CObjectComponent_2DTileMapPhysics* physics = Collider(map);
    const CResourceObject_CollisionMesh2D* built = physics->GetCollisionMesh();

    CResourceObject_2DTileMap* wall = Map({"#"}, "levels/wall.tlmp");
    // Overwrites the floor cell at column 1, row 0 with the blocking cell of the other map and
    // notifies the listeners. Until the next activation the old mesh and the old ray results must
    // hold.
    map->PasteMap(1, 0, *wall);
    EXPECT_TRUE(physics->IsCollisionStale());
    EXPECT_EQ(physics->GetCollisionMesh(), built);
    EXPECT_TRUE(RayHits(100));
    EXPECT_FALSE(RayHits(300));

    // Both cells block by now, so the rebuilt mesh has 2 x 4 = 8 lines.
    CaptureStdoutOf([&] { physics->OnActivate(); });
    EXPECT_FALSE(physics->IsCollisionStale());
    EXPECT_EQ(physics->GetCollisionMesh()->GetLines().size(), 8u);
    EXPECT_TRUE(RayHits(300));
}

TEST_F(TileMapPhysics, OnlyTheBoundMapIsListenedToAndADeletedColliderIsForgotten)
{
    CResourceObject_2DTileMap* first = Map({"#"}, "levels/first.tlmp");
    CResourceObject_2DTileMap* second = Map({"#"}, "levels/second.tlmp");
    CObjectComponent_2DTileMapPhysics* physics = Collider(first);
    physics->SetTileMapResource(second);
    // Clears the stale mark left by the rebinding; otherwise the check after
    // first->NotifyListeners() could not tell whether the old map still reaches the collider.
    physics->BuildCollisionData();
    first->NotifyListeners();
    EXPECT_FALSE(physics->IsCollisionStale());
    second->NotifyListeners();
    EXPECT_TRUE(physics->IsCollisionStale());

    // The map outlives the component here; it must not call it afterwards.
    CWorldObjectBase* owner = physics->GetOwner();
    CaptureStdoutOf([&] { owner->RemoveObjectComponent(*physics, true); });
    // No expectation follows: the test succeeds when this call returns without touching the
    // deleted component.
    second->NotifyListeners();
}

TEST_F(TileMapPhysics, ATileMapElementRebuildsOnlyWhenTheMapOrASizeChanges)
{
    Map({"#"}, "levels/a.tlmp");
    CResourceObject_2DTileMap* other = Map({"##"}, "levels/b.tlmp");
    // The path is resolved through the registered maps. With a height of 50 the shift is 0.15 x 50
    // = 7.5 and the bottom 7.5 - 50 = -42.5, so the shift follows the height, not the width of
    // 100.
    auto* physics = Body<CObjectComponent_2DTileMapPhysics>(
        "<c><TileMap Resource='levels/a.tlmp' TileSizeX='100' TileSizeY='50'/></c>");
    ASSERT_NE(physics->GetCollisionMesh(), nullptr);
    ExpectSegments(*physics, {{0, 7.5f, 100, 7.5f}, {0, 7.5f, 0, -42.5f}, {100, 7.5f, 100, -42.5f},
                              {0, -42.5f, 100, -42.5f}});

    // The rows run in order on one component, so each starts from what the earlier ones left.
    // Absent attributes keep their value, other elements are ignored, and a map that does not load
    // or a size that is not a number changes nothing but the log.
    const struct
    {
        const char* Xml;
        bool Rebuilds;
        size_t Lines;
        const char* Log;
    } cases[] = {
        {"<c><tilemap resource='levels/a.tlmp' TileSizeX='100' TileSizeY='50'/></c>", false, 4, ""},
        {"<c><TileMap/><Other TileSizeX='7'/></c>", false, 4, ""},
        {"<c><TileMap Resource='levels/missing.tlmp'/></c>", false, 4, "levels/missing.tlmp' did not load"},
        {"<c><TileMap TileSizeX='nan'/></c>", false, 4, "TileSizeX is not a number"},
        {"<c><TileMap TileSizeY='60'/></c>", true, 4, ""},
        {"<c><TileMap Resource='levels/b.tlmp'/></c>", true, 8, ""},
    };
    for (const auto& c : cases)
    {
        // A rebuild is recognised by a different mesh object, which works even when the line count
        // stays at 4, as with TileSizeY 60.
        const CResourceObject_CollisionMesh2D* before = physics->GetCollisionMesh();
        const std::string log = ReadXml(*physics, c.Xml);
        EXPECT_EQ(physics->GetCollisionMesh() != before, c.Rebuilds) << c.Xml;
        EXPECT_EQ(physics->GetCollisionMesh()->GetLines().size(), c.Lines) << c.Xml;
        if (*c.Log)
            EXPECT_NE(log.find(c.Log), std::string::npos) << c.Xml << ": " << log;
        else
            EXPECT_EQ(log.find("WARNING"), std::string::npos) << c.Xml << ": " << log;
    }
    EXPECT_EQ(physics->GetTileMapResource(), other);
    EXPECT_EQ(physics->GetTileSizeX(), 100.0f);
    EXPECT_EQ(physics->GetTileSizeY(), 60.0f);
}

TEST_F(TileMapPhysics, WritesTheMapPathAndBothSizesAndReadsThemBack)
{
    CResourceObject_2DTileMap* map = Map({"#"}, "levels/rooms.tlmp");
    CObjectComponent_2DTileMapPhysics* physics = Collider(map);
    physics->SetTileSize(100, 75.5f);
    CXmlElement written(CString("Component"));
    physics->WriteToXML(written, true);
    const CXmlElement* child = written.getChildByName(CString("TileMap"));
    ASSERT_NE(child, nullptr) << ToText(written);
    EXPECT_EQ(std::string(child->getStringAttribute("resource", CString::EmptyString).c_str()), "levels/rooms.tlmp");
    EXPECT_EQ(std::string(child->getStringAttribute("TileSizeX", CString::EmptyString).c_str()), "100.000000");
    EXPECT_EQ(std::string(child->getStringAttribute("TileSizeY", CString::EmptyString).c_str()), "75.500000");

    // Reading the written text finds the same registered map by its path, so the pointers are
    // equal and not just the contents.
    auto* copy = Body<CObjectComponent_2DTileMapPhysics>(ToText(written), C3DVector(), "copy");
    EXPECT_EQ(copy->GetTileMapResource(), map);
    EXPECT_EQ(copy->GetTileSizeY(), 75.5f);

    auto* unbound = Body<CObjectComponent_2DTileMapPhysics>("<c/>", C3DVector(), "unbound");
    CXmlElement empty(CString("Component"));
    unbound->WriteToXML(empty, true);
    ASSERT_NE(empty.getChildByName(CString("TileMap")), nullptr);
    EXPECT_TRUE(empty.getChildByName(CString("TileMap"))->getStringAttribute("resource", CString::EmptyString).empty());
}

// Uses TEST under a suite name of its own, since googletest does not let one suite mix TEST with
// TEST_F. Creating the class by name needs nothing from the fixture.
TEST(TileMapPhysicsClass, IsCreatedByNameAsAPhysicsComponentWithTheDefaults)
{
    CSmartPointer<CObjectBase> made;
    CaptureStdoutOf([&] {
        made = CClass::GetClassManager()->CreateClassFromName(CString("CObjectComponent_2DTileMapPhysics"));
    });
    auto* physics = dynamic_cast<CObjectComponent_2DTileMapPhysics*>(made.Get());
    ASSERT_NE(physics, nullptr);
    EXPECT_TRUE(physics->GetClass().IsA(Class_CObjectComponent_Physics));
    EXPECT_EQ(physics->GetTileSizeX(), 200.0f);
    EXPECT_EQ(physics->GetTileSizeY(), 200.0f);
    EXPECT_FALSE(physics->IsCollisionStale());
    EXPECT_EQ(physics->GetTileMapResource(), nullptr);
}
