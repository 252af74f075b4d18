/*
 * Checks a path over nodes it does not own: the points it gives, its style, the listeners it tells
 * when a node moves, its XML form and its debug drawing. A move goes from the node through a
 * path-node component on it to the path, and from there to each registered listener. The component
 * is attached when a node is added or inserted, or by Activate for nodes read from XML. A
 * destroyed node leaves an empty entry, while one removed from the world with notification is
 * taken out of the list.
 */
#include "framework/worldobjects/WorldObject_Path.h"

#include "framework/components/ObjectComponent_PathNode.h"
#include "framework/core/World.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/IndexedName.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct CPathCountingListener : CPathObjectListener
{
    int Calls = 0;
    void OnPathChange(CWorldObject_Path&) override { ++Calls; }
};

unsigned int PathNodeComponents(const CWorldObjectBase& node)
{
    std::vector<CObjectComponent_PathNode*> found;
    node.GetComponentsOfType(found);
    return static_cast<unsigned int>(found.size());
}

// Three nodes in an L at height 1: A (0, 0), B (4, 0) and C (4, 4). They are declared before Path,
// so Path is destroyed first, while they still exist. The style is left at its default, open.
struct PathWithNodes : testing::Test
{
    std::unique_ptr<CWorldObject> A{new CWorldObject(Named("A"))};
    std::unique_ptr<CWorldObject> B{new CWorldObject(Named("B"))};
    std::unique_ptr<CWorldObject> C{new CWorldObject(Named("C"))};
    CWorldObject_Path Path{Named("Path")};

    void SetUp() override
    {
        A->SetPosition(C3DVector(0, 0, 1));
        B->SetPosition(C3DVector(4, 0, 1));
        C->SetPosition(C3DVector(4, 4, 1));
        for (CWorldObject* node : {A.get(), B.get(), C.get()})
            Path.AddPathNode(*node);
    }
};
} // namespace

TEST_F(PathWithNodes, SkipsNodesThatAreGone)
{
    B.reset();
    // The stray point shows that GetPathPoints replaces the vector's contents instead of
    // appending.
    std::vector<C3DVector> points{C3DVector(9, 9, 9)};
    Path.GetPathPoints(points);
    EXPECT_EQ(points, (std::vector<C3DVector>{C3DVector(0, 0, 1), C3DVector(4, 4, 1)}));
    EXPECT_EQ(Path.GetPathNode(1), nullptr);
    EXPECT_EQ(Path.GetPathNode(3), nullptr);
    EXPECT_EQ(Path.GetNodeIndex(C.get()), 2);
    CXmlElement written(CString("object"));
    Path.WriteToXML(written, true);
    int nodes = 0;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        nodes += child->hasTagName("PathNode") ? 1 : 0;
    EXPECT_EQ(nodes, 2);
    EXPECT_EQ(written.getChildByName(CString("Style"))->getStringAttribute("open", CString()), CString("true"));
}

TEST_F(PathWithNodes, NodeComponentsLinkNodesBackAndAMoveTellsEachListenerOnce)
{
    EXPECT_EQ(PathNodeComponents(*A), 1u);
    Path.FixupPathNode(*A); // already linked
    EXPECT_EQ(PathNodeComponents(*A), 1u);
    CWorldObject_Path other(Named("Other"));
    // Components are told apart by the path they point to, so another path adds a second one and
    // FindMatchingPathNodeComponent still finds Path's own.
    other.FixupPathNode(*A); // one component per path
    EXPECT_EQ(PathNodeComponents(*A), 2u);
    EXPECT_EQ(Path.FindMatchingPathNodeComponent(*A)->GetPathObject(), &Path);
    EXPECT_TRUE(Path.FindMatchingPathNodeComponent(*A)->IsTransient());

    CPathCountingListener first, second;
    Path.RegisterPathListener(first);
    Path.RegisterPathListener(second);
    Path.RegisterPathListener(first);
    B->SetPosition(C3DVector(5, 0, 1));
    EXPECT_EQ(first.Calls, 1);
    EXPECT_EQ(second.Calls, 1);

    std::unique_ptr<CWorldObject> x(new CWorldObject(Named("X")));
    const C3DBox before = Path.GetBounds();
    Path.InsertNode(0, *x);
    EXPECT_EQ(Path.GetPathNode(0), x.get());
    EXPECT_EQ(Path.GetPathNode(1), A.get());
    EXPECT_EQ(PathNodeComponents(*x), 1u);
    EXPECT_EQ(Path.GetBounds().Min, before.Min);
    // Removal takes X out of the list but leaves the component on it, so having a component does
    // not prove that an object is still a node.
    Path.RemovePathNode(*x);
    EXPECT_EQ(Path.GetNodeIndex(x.get()), -1);
    EXPECT_EQ(PathNodeComponents(*x), 1u);
    // The listeners are locals and die with the test body, before the fixture's Path, so the path
    // must forget them here.
    Path.UnregisterPathListener(first);
    Path.UnregisterPathListener(second);
}

TEST(WorldObjectPath, NodesReadFromXmlGetTheirComponentsOnActivation)
{
    // Both node elements count whatever the case of their tag, Other is skipped, and a Style
    // without the open attribute closes the path, although a new path is open.
    std::unique_ptr<CXmlElement> element =
        Parse("<object><PathNode reference_id='3'/><Other/><pathnode reference_id='5'/><Style/></object>");
    CWorldObject_Path path(Named("Path"));
    path.ReadFromXML(*element);
    EXPECT_EQ(path.GetNumPathNodes(), 2u);
    EXPECT_EQ(path.GetStyle(), CWorldObject_Path::StyleClosed);
    CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList().clear();

    std::unique_ptr<CXmlElement> open = Parse("<object><Style open='true'/></object>");
    path.ReadFromXML(*open);
    EXPECT_EQ(path.GetStyle(), CWorldObject_Path::StyleOpen);
    std::unique_ptr<CXmlElement> bare = Parse("<object/>");
    path.SetStyle(CWorldObject_Path::StyleClosed);
    // An element with no Style leaves the style alone, so the value set just before survives the
    // read.
    path.ReadFromXML(*bare);
    EXPECT_EQ(path.GetStyle(), CWorldObject_Path::StyleClosed);
    CXmlElement written(CString("object"));
    path.WriteToXML(written, true);
    EXPECT_EQ(written.getChildByName(CString("Style"))->getStringAttribute("open", CString()), CString("false"));
}

TEST(WorldObjectPath, ActivationAttachesComponentsMovesBeforeItTellNobody)
{
    std::unique_ptr<CWorldObject> node(new CWorldObject(Named("Node")));
    std::unique_ptr<CXmlElement> element = Parse("<object><PathNode reference_id='0'/></object>");
    CWorldObject_Path path(Named("Path"));
    path.ReadFromXML(*element);
    // Does the level's fix-up by hand: every pending pointer gets the node, so no other test may
    // have left pointers waiting. The loop runs over a copy, and so it does not matter whether an
    // assignment changes the list.
    for (auto* pending : std::vector<CSerializableSmartPointer<CWorldObjectBase>*>(
             CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList().begin(),
             CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList().end()))
        *pending = CSerializableSmartPointer<CWorldObjectBase>(node.get());
    CSerializableSmartPointer<CWorldObjectBase>::GetPendingFixupList().clear();
    ASSERT_EQ(path.GetPathNode(0), node.get());

    CPathCountingListener listener;
    path.RegisterPathListener(listener);
    node->SetPosition(C3DVector(1, 0, 0));
    EXPECT_EQ(listener.Calls, 0);
    EXPECT_EQ(PathNodeComponents(*node), 0u);
    path.Activate();
    EXPECT_EQ(PathNodeComponents(*node), 1u);
    node->SetPosition(C3DVector(2, 0, 0));
    EXPECT_EQ(listener.Calls, 1);
    path.UnregisterPathListener(listener);
}

TEST_F(PathWithNodes, DebugRenderDrawsThreeLinesPerSegmentAndTheCurve)
{
    const CColor lines(1, 0, 0, 1), curve(0, 1, 0, 1);
    struct SCase
    {
        int Style;
        bool DropC;
        size_t Lines;
    };
    // Each leg gives three lines. Closed with three nodes has three legs, so 9; open has two, so
    // 6. Closed with only two nodes has a single leg, so 3, with no second one back.
    for (const SCase& c : {SCase{CWorldObject_Path::StyleClosed, false, 9}, SCase{CWorldObject_Path::StyleOpen, false, 6},
                           SCase{CWorldObject_Path::StyleClosed, true, 3}})
    {
        CWorldObject_Path path(Named("Drawn"));
        path.SetStyle(c.Style);
        path.AddPathNode(*A);
        path.AddPathNode(*B);
        if (!c.DropC)
            path.AddPathNode(*C);
        CGraphicsObject_Debug target(Named("Debug"));
        path.DebugRender(&target, lines, curve);
        size_t straight = 0, grounded = 0;
        std::vector<C3DVector> curve;
        for (const CGraphicsObject_Debug::CDebugLine& line : target.GetDebugPrimitiveList()[0].Lines)
        {
            // Colour tells the lines apart: the straight ones have no green, the curve full green.
            // Two of the three lines for a leg have half the red, so 6 of 9.
            straight += line.Vertices[0].Color.g == 0.0f ? 1 : 0;
            if (line.Vertices[0].Color.g == 1.0f)
                curve.push_back(line.Vertices[0].Position);
            grounded += line.Vertices[0].Color.r == 0.5f ? 1 : 0;
        }
        EXPECT_EQ(straight, c.Lines) << c.Style;
        EXPECT_EQ(grounded, c.Lines / 3 * 2);
        // Ten lines for each of the curve's pieces, one piece a point; the bend at B runs between the legs' midpoints.
        ASSERT_EQ(curve.size(), c.DropC ? 20u : 30u);
        EXPECT_EQ(curve[0], C3DVector(0, 0, 1));
        EXPECT_EQ(curve[10], C3DVector(2, 0, 1));
        if (!c.DropC)
        {
            // Halfway round the bend, a quadratic curve from (2, 0) to (4, 2) with B (4, 0) as
            // control point: x = 0.25 * 2 + 0.5 * 4 + 0.25 * 4 = 3.5 and y = 0.25 * 2 = 0.5.
            EXPECT_EQ(curve[15], C3DVector(3.5f, 0.5f, 1));
            EXPECT_EQ(curve[20], C3DVector(4, 2, 1));
        }
    }
}

TEST(WorldObjectPath, ANodeThatLeavesTheWorldLeavesThePathAndListenersHear)
{
    CWorld world;
    auto* a = new CWorldObject(Named("A"));
    auto* b = new CWorldObject(Named("B"));
    auto* path = new CWorldObject_Path(Named("Path"));
    for (CWorldObjectBase* object : {static_cast<CWorldObjectBase*>(a), static_cast<CWorldObjectBase*>(b),
                                     static_cast<CWorldObjectBase*>(path)})
        world.AddObject(*object, false);
    path->AddPathNode(*a);
    path->AddPathNode(*b);
    CPathCountingListener listener;
    path->RegisterPathListener(listener);

    // Unlike a destroyed node, A loses its entry altogether and B moves up to index 0. The pointer
    // is not used after this, as the object may be gone.
    world.RemoveObject(*a, true, false);
    ASSERT_EQ(path->GetNumPathNodes(), 1u);
    EXPECT_EQ(path->GetPathNode(0), b);
    EXPECT_EQ(listener.Calls, 1);
    path->UnregisterPathListener(listener);
}
