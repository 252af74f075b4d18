// Path builder over tile maps: walls from blocking cells and their merging, the flood fill over the physics world,
// the assembled "pathdata" result, the suspension of blocking flags, and a step length that cannot fill.

#include "framework/AI/pathfinding/PathBuilder_2DTileMap.h"

#include "components/ComponentWorldSupport.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/ObjectComponent_2DTileMapPhysics.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"
#include "support/LogLines.h"
#include "support/IndexedName.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
const unsigned char WallTile = 2;

// A map from rows of '#' (blocking) and '.' (open), tile sheet 0 with tile 2 blocking.
CSmartPointer<CResourceObject_2DTileMap> MapOf(const std::vector<std::string>& rows)
{
    // Row 0 is the top row and y falls with each row: with 100 by 100 cells at the origin, row i
    // spans y from -100 * i down to -100 * (i + 1).
    auto* sheet = new CResourceObject_2DTileSheet(CString("walls.tlsh"));
    sheet->SetTexture(new CResourceObject_Texture("walls", 256, 128, PF_RGBA8888));
    sheet->SetTileFlags(WallTile, 1);
    CSmartPointer<CResourceObject_2DTileMap> map(new CResourceObject_2DTileMap(CString("walls.tlmp")));
    map->SetTileSheet(0, sheet);
    // The width comes from the first row, so all rows must be equally long; the check for no rows
    // keeps rows[0] from being read on an empty map.
    map->SetSize(rows.empty() ? 0 : static_cast<unsigned int>(rows[0].size()), static_cast<unsigned int>(rows.size()));
    for (unsigned int i = 0; i < rows.size(); ++i)
        for (unsigned int j = 0; j < rows[i].size(); ++j)
        {
            CResourceObject_2DTileMap::CTile tile;
            tile.TileIndex = rows[i][j] == '#' ? WallTile : 1;
            // Column first, then row: j is x and i is y.
            map->SetTile(j, i, tile);
        }
    return map;
}

// Edges as "(x0,y0)-(x1,y1) n(nx,ny)", rounded to whole units.
std::multiset<std::string> EdgesOf(const CResourceObject_PathData& data)
{
    // A multiset ignores the order in which edges were made but keeps duplicates, so a wall added
    // twice does not pass as one.
    std::multiset<std::string> edges;
    for (const CBoundaryEdge& e : data.GetBoundaryEdges())
    {
        char text[128];
        // Rounding hides small float errors, but a negative zero prints as "-0" and would not
        // match the "0" in the expected text.
        std::snprintf(text, sizeof(text), "(%.0f,%.0f)-(%.0f,%.0f) n(%.0f,%.0f)", e.Start.X, e.Start.Y, e.End.X,
                      e.End.Y, e.Normal.X, e.Normal.Y);
        edges.insert(text);
    }
    return edges;
}

struct CWallCase
{
    const char* name;
    std::vector<std::string> rows;
    std::multiset<std::string> edges;
};

// Each case's map as walls at the origin, merged when asked; lengths follow the merged ends.
void ExpectWalls(const std::vector<CWallCase>& cases, bool simplify)
{
    for (const CWallCase& c : cases)
    {
        // Fresh data for each case, so no walls carry over from the one before.
        CSmartPointer<CResourceObject_PathData> data(new CResourceObject_PathData(CString("walls")));
        CPathBuilder_2DTileMap::AddTileMapBoundaries(*data, *MapOf(c.rows), 100.0f, 100.0f, C3DVector());
        if (simplify)
            CPathBuilder_2DTileMap().SimplifyBoundaries(data.Get());
        EXPECT_EQ(EdgesOf(*data), c.edges) << c.name;
        // Merging moves the ends of an edge, so a length left over from before the merge would
        // show up here.
        for (const CBoundaryEdge& e : data->GetBoundaryEdges())
            EXPECT_NEAR(e.Length, (e.End - e.Start).GetMagnitude(), 1e-3f) << c.name;
    }
}

// A builder whose walls are one given map at a given origin.
class CTestBuilder : public CPathBuilder_2DTileMap
{
public:
    // Takes the place of the base builder's search through the world for tile-map collisions, so a
    // test controls the walls without placing any object. With no map set, the build has no walls.
    void AddWorldBoundaries(CWorld&, CResourceObject_PathData& data) override
    {
        if (Map)
            AddTileMapBoundaries(data, *Map, 100.0f, 100.0f, Origin);
    }
    CSmartPointer<CResourceObject_2DTileMap> Map;
    C3DVector Origin;
};

class PathBuilderTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        // The framework's own physics system.
        CGameComponent* found = nullptr;
        Game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
        System = static_cast<CGameComponent_PhysicsSystem*>(found);
        ASSERT_NE(System, nullptr);
        PhysicsWorld = System->CreateWorld(20000.0f, 1000.0f);
        // Ties the new physics world to the test's world, so that elements added to it are the
        // ones the fill meets.
        System->AddWorld(*PhysicsWorld, *TheWorld);
        Target = static_cast<CWorldObject_PathData*>(Class_CWorldObject_PathData.GetFactory()());
        TheWorld->AddObject(*Target, true);
    }
    void TearDown() override
    {
        // The elements are taken out while the physics world still exists; the base class tears
        // the rest down afterwards.
        for (CSmartPointer<CPhysicsElementBase>& element : Elements)
            PhysicsWorld->RemoveElement(*element);
        Elements.clear();
        ComponentWorldTest::TearDown();
    }

    // The world's box from two corner objects.
    void Bounds(const C3DVector& min, const C3DVector& max)
    {
        for (const C3DVector* corner : {&min, &max})
        {
            CWorldObject* object = NewObject("Corner");
            object->SetPosition(*corner);
            // The object's own bounds come first, because the world's box is then worked out from
            // its objects.
            object->CalculateBounds();
        }
        TheWorld->CalculateBounds();
    }
    // A box element in the physics world, owned by a physics component of a new object when asked.
    CPhysicsElementBase* Box(const C3DVector& min, const C3DVector& max, unsigned int flags,
                             CWorldObject* owner = nullptr)
    {
        // Shape, flags and bounds are set before the element enters the physics world.
        CPhysicsElementBase* element = System->CreateElement();
        element->AddPrimitive(*System->CreateBoxPrimitive(C3DBox(min, max)));
        element->SetFlags(flags);
        element->CalculateBounds();
        // Keeps a reference, so that TearDown can take the element out again.
        Elements.emplace_back(element);
        PhysicsWorld->AddElement(*element);
        // Going through a component gives the element an owner object, which is how a test can
        // mark it as belonging to a run-time object.
        if (owner)
            Attach(*owner, new CObjectComponent_Physics(Named("physics")))->SetPhysicsElement(element);
        return element;
    }
    // Builds with the current Target and Map and a new builder each time. The reference is to the
    // result held by Target, so it is good only until the next build replaces it.
    CResourceObject_PathData& Built(bool simplify = false)
    {
        CTestBuilder builder;
        builder.Map = Map;
        builder.SimplifyGraphSwitch = simplify;
        CaptureStdoutOf([&] { builder.Build(Target, nullptr); });
        EXPECT_NE(Target->GetPathData(), nullptr);
        return *Target->GetPathData();
    }
    static std::set<std::pair<float, float>> NodesOf(const CResourceObject_PathData& data)
    {
        // Positions are rounded to whole units to absorb drift from repeated stepping. Nodes
        // landing on the same rounded place count once, so the size can be below GetNumNodes.
        std::set<std::pair<float, float>> nodes;
        for (unsigned int k = 0; k < data.GetNumNodes(); ++k)
            nodes.emplace(std::round(data.GetNode(k).Position.X), std::round(data.GetNode(k).Position.Y));
        return nodes;
    }

    CGameComponent_PhysicsSystem* System = nullptr;
    CPhysicsWorldBase* PhysicsWorld = nullptr;
    CWorldObject_PathData* Target = nullptr;
    CSmartPointer<CResourceObject_2DTileMap> Map;
    std::vector<CSmartPointer<CPhysicsElementBase>> Elements;
};
} // namespace

TEST(PathBuilderWalls, BlockingCellsGiveOutwardEdgesOnOpenSidesAndTheBorder)
{
    // The lone cell is in column 1 of row 1, so it spans x 100 to 200 and y -100 to -200. In the
    // pair, the side at x 100 is shared by two blocking cells and gives no edge from either.
    ExpectWalls({
        {"lone cell", {"...", ".#.", "..."},
         {"(100,-100)-(200,-100) n(0,1)", "(100,-200)-(200,-200) n(0,-1)", "(100,-100)-(100,-200) n(-1,0)",
          "(200,-100)-(200,-200) n(1,0)"}},
        {"side by side share nothing", {"##"},
         {"(0,0)-(100,0) n(0,1)", "(100,0)-(200,0) n(0,1)", "(0,-100)-(100,-100) n(0,-1)",
          "(100,-100)-(200,-100) n(0,-1)", "(0,0)-(0,-100) n(-1,0)", "(200,0)-(200,-100) n(1,0)"}},
        {"no rows", {}, {}},
    }, false);
}

TEST(PathBuilderWalls, ACellWhoseSheetIsMissingDoesNotBlock)
{
    CSmartPointer<CResourceObject_2DTileMap> map = MapOf({"#"});
    CResourceObject_2DTileMap::CTile tile;
    // Only slot 0 has a sheet. The tile index is the one that blocks there, so the missing sheet
    // alone decides the answer.
    tile.SheetIndex = 3;
    tile.TileIndex = WallTile;
    map->SetTile(0, 0, tile);
    EXPECT_FALSE(CPathBuilder_2DTileMap::IsBlocking(*map, 0, 0));
    // Column 5 lies outside the map of one cell.
    EXPECT_FALSE(CPathBuilder_2DTileMap::IsBlocking(*map, 5, 0));
}

TEST(PathBuilderWalls, SimplifyingMergesAStraightWallIntoOneEdgeAndKeepsOneEdgePerLegOfAnL)
{
    // The straight wall starts as 12 pieces, five above, five below and one at each end, and ends
    // as 4. The L also starts as 12 and ends as 6: its two upward faces lie at different heights,
    // y 0 and y -200, so they stay apart.
    ExpectWalls({
        {"wall of five", {".....", "#####", "....."},
         {"(0,-100)-(500,-100) n(0,1)", "(0,-200)-(500,-200) n(0,-1)", "(0,-100)-(0,-200) n(-1,0)",
          "(500,-100)-(500,-200) n(1,0)"}},
        {"L", {"#..", "#..", "###"},
         {"(0,0)-(100,0) n(0,1)", "(100,-200)-(300,-200) n(0,1)", "(0,-300)-(300,-300) n(0,-1)",
          "(0,0)-(0,-300) n(-1,0)", "(100,0)-(100,-200) n(1,0)", "(300,-200)-(300,-300) n(1,0)"}},
    }, true);
}

TEST_F(PathBuilderTest, WithoutSimplifyingTheFillIsTheGridOfTheWorldBoxWithEveryEdgeBothWaysAtTheEdgeLength)
{
    Bounds(C3DVector(0, 0, 0), C3DVector(200, 100, 0));
    Target->EdgeLength = 50.0f;
    // Odd values, unlike any default one would expect, so that finding them in the result shows
    // they were copied from the target.
    Target->MaxEdgeLength = 321.0f;
    Target->EntityRadius = 12.0f;

    CResourceObject_PathData& data = Built();

    EXPECT_EQ(data.GetResourceName(), CString("pathdata"));
    // Candidates on the box's faces (x 200, y 100) are inside.
    std::set<std::pair<float, float>> expected;
    // Steps of 50 give 5 columns and 3 rows, 15 nodes in all.
    for (int x = 0; x <= 200; x += 50)
        for (int y = 0; y <= 100; y += 50)
            expected.emplace(static_cast<float>(x), static_cast<float>(y));
    EXPECT_EQ(NodesOf(data), expected);
    // 4 x 3 horizontal and 5 x 2 vertical links, each both ways.
    EXPECT_EQ(data.GetGraph().EdgeCount, 44u);
    for (unsigned int k = 0; k < data.GetNumNodes(); ++k)
    {
        EXPECT_EQ(data.GetNode(k).Index, static_cast<int>(k));
        std::set<unsigned int> targets;
        for (const CGraphEdge& edge : data.GetGraph().GetEdges(k))
        {
            // The insert fails on a repeated target, which catches a link added once from each end
            // and so doubled.
            EXPECT_TRUE(targets.insert(edge.To).second) << "second edge " << k << "->" << edge.To;
            EXPECT_NEAR(edge.Cost, 50.0f, 1e-3f);
            bool back = false;
            // The way back must cost exactly the same, not just nearly.
            for (const CGraphEdge& other : data.GetGraph().GetEdges(edge.To))
                back = back || (other.To == k && other.Cost == edge.Cost);
            EXPECT_TRUE(back) << k << "->" << edge.To;
        }
    }
    EXPECT_FLOAT_EQ(data.GetMaxEdgeLength(), 321.0f);
    EXPECT_FLOAT_EQ(data.GetEntityRadius(), 12.0f);
    EXPECT_FLOAT_EQ(data.GetCellSize(), 500.0f);
}

TEST_F(PathBuilderTest, TileMapWallsStopTheFillOnlyThroughTheirPathBuildingElementAndEndUpInTheResult)
{
    Bounds(C3DVector(0, -300, 0), C3DVector(300, 0, 0));
    // Starting from (50,-50) in steps of 100, the fill can reach x 50, 150 and 250 and y -50, -150
    // and -250: the middle of each of the nine cells.
    Target->SetPosition(C3DVector(50, -50, 0));
    Target->EdgeLength = 100.0f;
    Target->EntityRadius = 10.0f;
    Map = MapOf({"...", "###", "..."});
    CTestBuilder builder;
    builder.Map = Map;
    builder.SimplifyGraphSwitch = false;
    CaptureStdoutOf([&] { builder.Build(Target, nullptr); });
    // Without collision the walls do not stop the fill.
    EXPECT_EQ(NodesOf(*Target->GetPathData()).size(), 9u);
    // The wall row gives 8 raw pieces, three above, three below and two ends. They are merged to 4
    // although SimplifyGraphSwitch is off, so the switch does not govern the merging of walls.
    EXPECT_EQ(EdgesOf(*Target->GetPathData()).size(), 4u);

    // The tile-map collision: a path-building blocker over the wall row.
    Box(C3DVector(0, -200, -100), C3DVector(300, -100, 100), CPhysicsElementBase::Flag_BlocksPathBuilding);
    CResourceObject_PathData& data = Built();
    EXPECT_EQ(NodesOf(data), (std::set<std::pair<float, float>>{{50, -50}, {150, -50}, {250, -50}}));
    EXPECT_EQ(EdgesOf(data).size(), 4u);
}

TEST_F(PathBuilderTest, EveryTileMapCollisionOfTheWorldGivesItsWallsAtItsPositionShiftedByItsCollisionOffset)
{
    Bounds(C3DVector(0, -300, 0), C3DVector(300, 0, 0));
    Target->SetPosition(C3DVector(50, -50, 0));
    Target->EdgeLength = 100.0f;
    // Two tile-map objects, one without rows; an object without a tile map and one whose component has none.
    const struct
    {
        std::vector<std::string> rows;
        C3DVector position;
    } placed[] = {{{"#."}, C3DVector(1000, 2000, 5)}, {{}, C3DVector(0, 0, 0)}};
    // The first map has a single blocking cell, the second no rows at all and so no edges to add.
    for (const auto& p : placed)
    {
        CWorldObject* object = NewObject("TileMapObject");
        object->SetPosition(p.position);
        auto* collision = Attach(*object, new CObjectComponent_2DTileMapPhysics(Named("tilemapphysics")));
        collision->SetTileSize(200.0f, 100.0f);
        collision->SetTileMapResource(MapOf(p.rows).Get());
    }
    // No tile map resource is set here; the builder has to pass over it.
    Attach(*NewObject("Bare"), new CObjectComponent_2DTileMapPhysics(Named("tilemapphysics")));
    NewObject("Plain");

    // The plain builder and not CTestBuilder, since its own search through the world is what is
    // tested.
    CPathBuilder_2DTileMap builder;
    builder.SimplifyGraphSwitch = false;
    CaptureStdoutOf([&] { builder.Build(Target, nullptr); });
    ASSERT_NE(Target->GetPathData(), nullptr);
    const CResourceObject_PathData& data = *Target->GetPathData();
    // The blocking cell spans x 1000..1200, y 2000..1900, lifted by 0.15 of the 100 high cell.
    EXPECT_EQ(EdgesOf(data), (std::multiset<std::string>{"(1000,2015)-(1200,2015) n(0,1)",
                                                         "(1000,1915)-(1200,1915) n(0,-1)",
                                                         "(1000,2015)-(1000,1915) n(-1,0)",
                                                         "(1200,2015)-(1200,1915) n(1,0)"}));
    // The collision offset moves the walls in y alone; z stays that of the object.
    for (const CBoundaryEdge& e : data.GetBoundaryEdges())
        EXPECT_FLOAT_EQ(e.Start.Z, 5.0f);
}

TEST_F(PathBuilderTest, ElementsWithoutThePathBuildingFlagNeverStopTheFillAndBlockingFlagsAreRestored)
{
    Bounds(C3DVector(0, 0, 0), C3DVector(100, 0, 0));
    Target->EdgeLength = 50.0f;
    Target->EntityRadius = 5.0f;
    // Blocking but not a path-building blocker, owned by a run-time object: suspended during the build.
    CWorldObject* spawned = NewObject("Spawned");
    // Transient is what marks the object as made at run time, so its blocking flag is suspended
    // for the build.
    spawned->SetTransient(true);
    // Spans x 20 to 30, between the nodes at 0 and 50, so it is the link and not a node that it
    // could cut.
    CPhysicsElementBase* blocking =
        Box(C3DVector(20, -10, -10), C3DVector(30, 10, 10), CPhysicsElementBase::Flag_Blocking, spawned);
    // Not blocking at all, and outside any component.
    CPhysicsElementBase* plain = Box(C3DVector(70, -10, -10), C3DVector(80, 10, 10), 0);

    CResourceObject_PathData& data = Built();

    // Nodes at x 0, 50 and 100: neither box cut the row.
    EXPECT_EQ(data.GetNumNodes(), 3u);
    EXPECT_EQ(blocking->GetFlags(), static_cast<unsigned int>(CPhysicsElementBase::Flag_Blocking));
    EXPECT_EQ(plain->GetFlags(), 0u);
}

TEST_F(PathBuilderTest, PreBuildSuspendsRunTimeObjectsAndPostBuildRestoresOnlyWhatItCleared)
{
    CWorldObject* spawned = NewObject("Spawned");
    spawned->SetTransient(true);
    // Bit 1 is the blocking one. Clearing it must leave 4, and restoring it must give 5 again.
    CPhysicsElementBase* suspended = Box(C3DVector(0, 0, 0), C3DVector(1, 1, 1), 1 | 4, spawned);
    // A run-time object whose element does not block: there is nothing to clear, so PostBuild must
    // not hand it a blocking bit it never had.
    CPhysicsElementBase* openOne = Box(C3DVector(0, 0, 0), C3DVector(1, 1, 1), 4, NewObject("SpawnedOpen"));
    static_cast<CWorldObject*>(openOne->GetOwnerComponent()->GetOwner())->SetTransient(true);
    // Not transient, so its blocking flag stays on during the build as well.
    CPhysicsElementBase* level = Box(C3DVector(0, 0, 0), C3DVector(1, 1, 1), 1, NewObject("Level"));

    CPathBuilder_2DTileMap builder;
    // The two halves are called directly on one builder, so the flags can be read in between,
    // which a full Build would not allow.
    builder.PreBuild(Target);
    EXPECT_EQ(suspended->GetFlags(), 4u);
    EXPECT_EQ(level->GetFlags(), 1u);
    builder.PostBuild(Target);
    EXPECT_EQ(suspended->GetFlags(), 5u);
    EXPECT_EQ(openOne->GetFlags(), 4u);
    EXPECT_EQ(level->GetFlags(), 1u);
}

TEST_F(PathBuilderTest, ASecondBuildConsumesTheFirstResultAndTheObjectHoldsTheNewOne)
{
    Bounds(C3DVector(0, 0, 0), C3DVector(100, 0, 0));
    // A weak pointer, so the test does not keep the first result alive and can see it go when the
    // second build replaces it.
    CWeakPointer<CResourceObject_PathData> first(&Built());
    ASSERT_TRUE(first);
    CResourceObject_PathData* second = &Built();
    EXPECT_FALSE(first);
    EXPECT_EQ(Target->GetPathData(), second);
    EXPECT_EQ(second->GetResourceName(), CString("pathdata"));
    EXPECT_EQ(second->GetNumNodes(), 3u);
}

TEST_F(PathBuilderTest, AStartWithEveryProbeRejectedGivesAnEmptyResult)
{
    Bounds(C3DVector(0, 0, 0), C3DVector(100, 100, 0));
    // The box reaches past the whole world on every side, start point included, so not even a
    // first node is accepted. Built still expects a result object, only one without nodes.
    Box(C3DVector(-200, -200, -200), C3DVector(200, 200, 200), CPhysicsElementBase::Flag_BlocksPathBuilding);
    EXPECT_EQ(Built().GetNumNodes(), 0u);
}

TEST_F(PathBuilderTest, AnEdgeLengthThatCannotStepBuildsNothingAndSaysSo)
{
    Bounds(C3DVector(0, 0, 0), C3DVector(100, 100, 0));
    // Zero would step on the spot and a negative length away from the intended side. NaN makes
    // every ordered comparison false, so a plain test for "not above zero" written as length <= 0
    // would let it through, and infinity passes that test too.
    for (float length : {0.0f, -50.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        // Cleared each round, so a null afterwards shows that this build made nothing.
        Target->SetPathData(nullptr);
        Target->EdgeLength = length;
        CTestBuilder builder;
        CLogLines log;
        CaptureStdoutOf([&] { builder.Build(Target, nullptr); });
        EXPECT_EQ(Target->GetPathData(), nullptr) << length;
        EXPECT_TRUE(log.Contains("ERROR: CPathBuilder_2DTileMap: EdgeLength")) << log.Text;
    }
    // A previous result stays as it was.
    Target->EdgeLength = 50.0f;
    // Steps of 50 over a box of 100 by 100 give 3 x 3 nodes, the 9 checked at the end.
    CResourceObject_PathData* kept = &Built();
    Target->EdgeLength = 0.0f;
    CTestBuilder builder;
    CaptureStdoutOf([&] { builder.Build(Target, nullptr); });
    EXPECT_EQ(Target->GetPathData(), kept);
    EXPECT_EQ(kept->GetNumNodes(), 9u);
}

TEST_F(PathBuilderTest, ANullObjectOrOneInNoWorldBuildsNothing)
{
    CTestBuilder builder;
    // Made by the factory but not added to any world, so the test has to delete it itself.
    CWorldObject_PathData* loose = static_cast<CWorldObject_PathData*>(Class_CWorldObject_PathData.GetFactory()());
    CaptureStdoutOf([&] {
        builder.Build(nullptr, nullptr);
        builder.Build(loose, nullptr);
    });
    EXPECT_EQ(loose->GetPathData(), nullptr);
    delete loose;
}

TEST_F(PathBuilderTest, SimplifyingCollapsesNodesAndKeepsTheResultDenseAndTwoWay)
{
    Bounds(C3DVector(0, 0, 0), C3DVector(400, 400, 0));
    Target->EdgeLength = 50.0f;
    Target->MaxEdgeLength = 400.0f;
    CResourceObject_PathData& data = Built(true);
    EXPECT_GT(data.GetNumNodes(), 0u);
    // Without collapsing, steps of 50 over 400 by 400 would give 9 x 9 = 81 nodes.
    EXPECT_LT(data.GetNumNodes(), 81u);
    for (unsigned int k = 0; k < data.GetNumNodes(); ++k)
    {
        EXPECT_EQ(data.GetNode(k).Index, static_cast<int>(k));
        // Collapsing must not leave a node cut off from its neighbours.
        EXPECT_FALSE(data.GetGraph().GetEdges(k).empty()) << k;
        for (const CGraphEdge& edge : data.GetGraph().GetEdges(k))
        {
            // An assertion that stops the test, because the target is used as an index just below.
            ASSERT_LT(edge.To, data.GetNumNodes());
            bool back = false;
            for (const CGraphEdge& other : data.GetGraph().GetEdges(edge.To))
                back = back || other.To == k;
            EXPECT_TRUE(back) << k << "->" << edge.To;
        }
    }
}

TEST(PathBuilderCollapse, AnEdgeIsNotCollapseableBeyondTheMaximumLengthOrThroughAWall)
{
    CSmartPointer<CResourceObject_PathData> data(new CResourceObject_PathData(CString("collapse")));
    data->Initialise(C3DBox(C3DVector(-1000, -1000, -100), C3DVector(1000, 1000, 100)), 500.0f);
    data->SetEntityRadius(1.0f);
    // The three nodes form a right angle. Collapsing the middle one into the first would link
    // (0,0) straight to (100,100), a length of about 141.4: within the limit of 400, beyond that
    // of 120.
    const unsigned int keep = data->AddNode(C3DVector(0, 0, 0));
    const unsigned int remove = data->AddNode(C3DVector(100, 0, 0));
    const unsigned int beyond = data->AddNode(C3DVector(100, 100, 0));
    for (auto pair : {std::make_pair(keep, remove), std::make_pair(remove, beyond)})
    {
        data->AddEdge(CGraphEdge(pair.first, pair.second, 1));
        data->AddEdge(CGraphEdge(pair.second, pair.first, 1));
    }
    data->FinaliseBoundaries();
    CPathBuilder_2DTileMap builder;
    // No node has this index, so a candidate left unwritten is noticed.
    unsigned int candidate = 99;
    EXPECT_TRUE(builder.IsEdgeCollapseable(keep, remove, *data, 400.0f));
    EXPECT_TRUE(builder.GetCollapseCandidate(keep, *data, 400.0f, candidate));
    EXPECT_EQ(candidate, remove);
    EXPECT_FALSE(builder.IsEdgeCollapseable(keep, remove, *data, 120.0f));
    // There are only nodes 0 to 2, so index 7 must be refused.
    EXPECT_FALSE(builder.IsEdgeCollapseable(keep, 7, *data, 400.0f));

    // The wall stands at x 60 from y 40 to 160. The present edge along y 0 passes beneath it, but
    // the link that collapsing would create crosses it at (60,60).
    data->AddBoundaryEdge(C3DVector(60, 40, 0), C3DVector(60, 160, 0), C3DVector(-1, 0, 0));
    // Finalised again, since the wall was added after the first time.
    data->FinaliseBoundaries();
    EXPECT_FALSE(builder.IsEdgeCollapseable(keep, remove, *data, 400.0f));
}

TEST_F(PathBuilderTest, AStepTooSmallToMoveACoordinateNeverTiesANodeToItself)
{
    // At x = 1e8 single precision cannot move by 1: the steps along x land on the node they start from.
    Bounds(C3DVector(1e8f, -3, 0), C3DVector(1e8f, 3, 0));
    // Floats near 1e8 are 8 apart, so adding or subtracting 1 rounds back to the same value. Steps
    // in y still work and give the 7 nodes from -3 to 3.
    Target->SetPosition(C3DVector(1e8f, 0, 0));
    Target->EdgeLength = 1.0f;
    Target->EntityRadius = 0.1f;
    // A step that lands on its own start finds that node already there; linking to it would make
    // an edge from the node to itself.
    CResourceObject_PathData& data = Built();
    EXPECT_EQ(data.GetNumNodes(), 7u);
    for (unsigned int k = 0; k < data.GetNumNodes(); ++k)
        for (const CGraphEdge& edge : data.GetGraph().GetEdges(k))
            EXPECT_NE(edge.To, k);
}
