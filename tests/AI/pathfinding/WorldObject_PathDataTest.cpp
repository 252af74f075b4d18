// Path-data world object: its name, settings and path file in XML, handing its data to the pathing system, and what
// its debug drawing draws under the global and its own switches.

#include "framework/AI/pathfinding/WorldObject_PathData.h"

#include "AI/pathfinding/PathDataSupport.h"
#include "components/ComponentWorldSupport.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/io/File.h"

#include <map>
#include <string>
#include <tuple>

namespace
{
using CColourKey = std::tuple<float, float, float>;

// Each test runs in the base fixture's world with a pathing system added to the game, so a path
// data object has something to hand its data to. The tests keep the Pathing pointer and watch
// through it what the object passed on.
class PathDataObjectTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Pathing = new CGameComponent_PathingSystem(CIndexedString("Pathing", CIndexedString::NoNumber));
        Game->AddGameComponent(*Pathing, CGameComponent::eScopeGame);
    }
    void TearDown() override
    {
        // Both globals outlive the test. The switch left on would make path data objects in later
        // tests draw, and the renderer would still point at a debug object that was a local of the
        // finished test.
        GDebugRenderPathData = false;
        CDebugRender::DefaultRenderer = nullptr;
        ComponentWorldTest::TearDown();
    }
    // Goes through the class's registered factory instead of a constructor, so the name and class
    // given by the factory are tested too. The caller owns the result: tests that never add it to
    // the world delete it themselves.
    static CWorldObject_PathData* Made()
    {
        return static_cast<CWorldObject_PathData*>(Class_CWorldObject_PathData.GetFactory()());
    }
    // Two nodes joined both ways (one way through a wall), an edge leading nowhere, and two walls.
    CResourceObject_PathData* Drawn()
    {
        Build.Node(0, 0);
        Build.Node(100, 0);
        Build.Node(0, 100);
        Build.Link(0, 1);
        Build.Data->AddEdge(CGraphEdge(0, 2, 100));
        // The target index is far beyond the three nodes, so this edge has no end point. The
        // drawing has to cope with it and is expected to show it in red.
        Build.Data->AddEdge(CGraphEdge(1, 0xFFFFFFFFu, 1));
        // This wall runs along y = 50 from x = -50 to 50, so the line from node 0 at (0, 0) to
        // node 2 at (0, 100) crosses it at (0, 50). The next wall stands at x = 200, beyond node 1
        // at x = 100, and crosses no edge.
        Build.Wall(-50, 50, 50, 50, 0, -1);
        Build.Wall(200, -50, 200, 50, -1, 0);
        return Build.Done();
    }
    // Takes a line's colour from its first vertex only. The keys compare floats exactly, which
    // works because the expected colours consist of plain zeros and ones.
    static std::map<CColourKey, size_t> LinesByColour(const CGraphicsObject_Debug& debug)
    {
        std::map<CColourKey, size_t> counts;
        for (const auto& group : debug.GetDebugPrimitiveList())
            for (const auto& line : group.Lines)
                ++counts[CColourKey(line.Vertices[0].Color.r, line.Vertices[0].Color.g, line.Vertices[0].Color.b)];
        return counts;
    }

    CGameComponent_PathingSystem* Pathing = nullptr;
    CPathDataBuilder Build{400.0f, 5.0f, "drawn.pth"};
};

const CColourKey White(1, 1, 1), Green(0, 1, 0), Red(1, 0, 0), Blue(0, 0, 1);
} // namespace

TEST_F(PathDataObjectTest, AMadeObjectIsNamedAfterItsOwnClassAndKeepsItsDefaultsWithoutSettings)
{
    CWorldObject_PathData* object = Made();
    const std::string name = object->GetName().GetString().c_str();
    // A search from the back that starts at 0 can only match at position 0, so this checks the
    // prefix and leaves the rest of the name open.
    EXPECT_EQ(name.rfind("CWorldObject_PathData_", 0), 0u) << name;
    EXPECT_TRUE(object->GetClass().IsA(Class_CWorldObjectBase));

    // The attribute has a known name but sits on another element, so it must not be picked up:
    // only a Settings element changes the defaults.
    CaptureStdoutOf([&] { object->ReadFromXML(*Parse("<Object><Other EdgeLength=\"1\"/></Object>")); });
    EXPECT_FLOAT_EQ(object->EdgeLength, 50.0f);
    EXPECT_FLOAT_EQ(object->StepUpHeight, 25.0f);
    EXPECT_FLOAT_EQ(object->EntityHeight, 110.0f);
    EXPECT_FLOAT_EQ(object->EntityRadius, 40.0f);
    EXPECT_FLOAT_EQ(object->MaxEdgeLength, 400.0f);
    EXPECT_EQ(object->GetPathData(), nullptr);

    // Only two of the five attributes are given. The others keep the value they had, as
    // StepUpHeight shows by staying at 25.
    CaptureStdoutOf([&] { object->ReadFromXML(*Parse("<Object><Settings EdgeLength=\"60\" MaxEdgeLength=\"300\"/></Object>")); });
    EXPECT_FLOAT_EQ(object->EdgeLength, 60.0f);
    EXPECT_FLOAT_EQ(object->StepUpHeight, 25.0f);
    EXPECT_FLOAT_EQ(object->MaxEdgeLength, 300.0f);
    delete object;
}

TEST_F(PathDataObjectTest, WritesThePathFileOnlyWithDataBeforeAllFiveSettingsAndReadsItBack)
{
    CWorldObject_PathData* object = Made();
    object->EntityRadius = 33.0f;
    CXmlElement bare(CString("Object"));
    object->WriteToXML(bare, true);
    std::string text = ToText(bare);
    EXPECT_EQ(text.find("<PathData"), std::string::npos) << text;
    const size_t settings = text.find("<Settings");
    ASSERT_NE(settings, std::string::npos) << text;
    // The search starts at the Settings tag, so a match earlier in the text cannot count. The
    // radius is compared only up to its first digits, which leaves the number format open.
    for (const char* attribute : {"EdgeLength", "StepUpHeight", "EntityHeight", "EntityRadius=\"33", "MaxEdgeLength"})
        EXPECT_NE(text.find(attribute, settings), std::string::npos) << attribute << " in " << text;

    Build.Node(0, 0);
    Build.Node(50, 0);
    Build.Link(0, 1);
    // Writing this file makes the levels folder exist before nav.pth is written into it.
    Folder.WriteFile("levels/keep.txt", "");
    ASSERT_TRUE(Build.Done()->WriteToFile(CFile(CString("levels/nav.pth"))));
    CaptureStdoutOf([&] {
        object->ReadFromXML(*Parse("<Object><PathData resource=\"levels/nav.pth\"/></Object>"));
    });
    ASSERT_NE(object->GetPathData(), nullptr);
    EXPECT_EQ(object->GetPathData()->GetNumNodes(), 2u);

    CXmlElement full(CString("Object"));
    object->WriteToXML(full, true);
    text = ToText(full);
    const size_t pathData = text.find("<PathData resource=\"levels/nav.pth\"");
    ASSERT_NE(pathData, std::string::npos) << text;
    EXPECT_LT(pathData, text.find("<Settings"));

    // A file that cannot be had leaves the data as it was.
    CResourceObject_PathData* kept = object->GetPathData();
    CaptureStdoutOf([&] { object->ReadFromXML(*Parse("<Object><PathData resource=\"levels/none.pth\"/></Object>")); });
    EXPECT_EQ(object->GetPathData(), kept);
    delete object;
}

TEST_F(PathDataObjectTest, HandsItsDataToThePathingSystemOnActivationAndOnEverySetInAWorld)
{
    CWorldObject_PathData* object = Made();
    object->SetPathData(Build.Done());
    // Not in a world yet.
    EXPECT_EQ(Pathing->GetPathData(), nullptr);
    CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
    object->Activate();
    EXPECT_EQ(Pathing->GetPathData(), Build.Data.Get());

    // The same data again still reaches the pathing system.
    CPathDataBuilder other(100.0f);
    // Swaps the system's data behind the object's back. The object still holds its old pointer, so
    // a setter that returned early on an unchanged pointer would leave the system with the wrong
    // data and fail the next check.
    Pathing->SetPathData(other.Done());
    object->SetPathData(Build.Data.Get());
    EXPECT_EQ(Pathing->GetPathData(), Build.Data.Get());
    object->SetPathData(other.Data.Get());
    EXPECT_EQ(Pathing->GetPathData(), other.Data.Get());
    EXPECT_EQ(object->GetPathData(), other.Data.Get());
}

TEST_F(PathDataObjectTest, DrawsGraphAndWallsUnderTheGlobalSwitchAndOnlyWallsUnderItsOwn)
{
    CGraphicsObject_Debug debug(CIndexedString("debug", CIndexedString::NoNumber));
    CDebugRender::DefaultRenderer = &debug;
    CWorldObject_PathData* object = Made();
    object->SetPathData(Drawn());
    CaptureStdoutOf([&] { TheWorld->AddObject(*object, false); });

    object->Update(0.1f);
    EXPECT_TRUE(LinesByColour(debug).empty());

    object->SetDebugDraw(true);
    // The first drawing makes the drawable's material, reporting the shader the test folder lacks.
    CaptureStdoutOf([&] { object->Update(0.1f); });
    std::map<CColourKey, size_t> own = LinesByColour(debug);
    EXPECT_EQ(own[White], 2u);
    EXPECT_EQ(own[Green], 2u);
    EXPECT_EQ(own.count(Red) + own.count(Blue), 0u);

    // Without clearing, the lines of the previous update would be counted again below.
    debug.ClearPrimitives();
    object->SetDebugDraw(false);
    // With both of the object's own switches off, the walls counted below can only come from the
    // global switch.
    object->SetDrawBoundaries(false);
    GDebugRenderPathData = true;
    object->Update(0.1f);
    std::map<CColourKey, size_t> all = LinesByColour(debug);
    EXPECT_EQ(all[White], 2u);
    EXPECT_EQ(all[Green], 2u);
    // Edges 0-1, 1-0 in plain sight; 0-2 through the wall and 1's edge to nowhere in red.
    EXPECT_GT(all[Blue], 0u);
    EXPECT_GT(all[Red], 0u);
    // The number of lines per edge is left open. Two blue edges make an even count and two red
    // ones make the same count: at three lines an edge, both would be 6.
    EXPECT_EQ(all[Blue] % 2, 0u);
    EXPECT_EQ(all[Red], all[Blue]);

    // Nothing to draw without data.
    debug.ClearPrimitives();
    object->SetPathData(nullptr);
    object->Update(0.1f);
    EXPECT_TRUE(LinesByColour(debug).empty());
}
