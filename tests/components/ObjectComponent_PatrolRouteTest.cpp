// Patrol routes hand their path to the owner's brain; path nodes tell their path when they move or leave.

#include "components/ComponentWorldSupport.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_PathNode.h"
#include "framework/components/ObjectComponent_PatrolRoute.h"
#include "framework/core/Property.h"
#include "framework/worldobjects/WorldObject_Path.h"
#include "support/CheckReports.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const CIndexedString ScriptedMoveTarget("ScriptedMoveTarget", CIndexedString::NoNumber);

// The object the brain's "ScriptedMoveTarget" refers to; "none" without the property, "other" for another type.
std::string MoveTarget(const CObjectComponent_AIBrain& brain)
{
    // The three outcomes are kept apart on purpose: a missing property, one of another type, and
    // an object reference. A reference that holds no object gives an empty string, which is not
    // the same as "none".
    const CProperty* property = brain.GetProperties().GetProperty(ScriptedMoveTarget);
    if (!property)
        return "none";
    const auto* reference = dynamic_cast<const CProperty_ObjectReference*>(property);
    if (!reference)
        return "other";
    return reference->GetObject() ? reference->GetObject()->GetName().GetString().c_str() : "";
}

// Counts the notifications only; a test sets the count back to 0 before the steps it wants to
// measure.
class CCountingPathListener : public CPathObjectListener
{
public:
    void OnPathChange(CWorldObject_Path&) override { ++Changes; }
    int Changes = 0;
};

class PatrolRouteTest : public ComponentWorldTest
{
protected:
    CWorldObject_Path* NewPath(const char* name)
    {
        auto* path = new CWorldObject_Path(Named(name));
        TheWorld->AddObject(*path, true);
        return path;
    }
};
} // namespace

TEST(ObjectComponentAIBrain, DefaultsHoldAnEmptyScriptedMoveTarget)
{
    CObjectComponent_AIBrain brain(Named("Brain"));
    // An empty string rather than "none": the property exists from construction and holds a null
    // reference.
    EXPECT_EQ(MoveTarget(brain), "");
}

TEST_F(PatrolRouteTest, APathByNameReachesTheBrainWhileReadingAndAgainAtActivation)
{
    CWorldObject_Path* path = NewPath("Route");
    CWorldObject* guard = NewObject("Guard");
    auto* brain = Attach(*guard, new CObjectComponent_AIBrain(Named("Brain")));
    auto* route = new CObjectComponent_PatrolRoute(Named("Patrol"));
    guard->AddObjectComponent(*route, true);
    // The brain is already attached and the path already in the world, so the name can be resolved
    // and handed on during the read, before any activation.
    route->ReadFromXML(*Parse("<c><PathObject reference_name='Route'/></c>"));
    EXPECT_EQ(route->GetPathObject(), path);
    EXPECT_EQ(MoveTarget(*brain), "Route");

    // Something else cleared the target meanwhile; activation applies the route again.
    brain->GetProperties().RemoveProperty(ScriptedMoveTarget);
    EXPECT_EQ(MoveTarget(*brain), "none");
    route->OnActivate();
    EXPECT_EQ(MoveTarget(*brain), "Route");

    // A brain whose property has another type gets an object reference in its place.
    const CProperty_Int number(4);
    // Puts an int under the same name, for which the helper would answer "other"; the next
    // activation has to replace the property and not merely assign to it.
    brain->GetProperties().SetProperty(ScriptedMoveTarget, &number);
    route->Activate();
    EXPECT_EQ(MoveTarget(*brain), "Route");

    // An object that is no path clears both the reference and the brain's target.
    CWorldObject* rock = NewObject("Rock");
    // Two references in one record: the first names the path and the second the rock, so the
    // second has to undo what the first set. The target read "Route" just before, which shows that
    // it really was cleared.
    route->ReadFromXML(*Parse("<c><PathObject reference_name='Route'/><PathObject reference_name='Rock'/></c>"));
    (void)rock;
    route->OnActivate();
    EXPECT_EQ(route->GetPathObject(), nullptr);
    EXPECT_EQ(MoveTarget(*brain), "");
}

TEST_F(PatrolRouteTest, APathByIdReachesTheBrainAtActivationEvenWhenTheBrainIsReadLater)
{
    CaptureStdoutOf([&] {
        // The route stands before the brain in the guard's record, so there is no brain to hand
        // the path to when the route is read. Only the activation further down can deliver it.
        ASSERT_TRUE(TheWorld->InitFromXml(*Parse(
            "<world><object class='CWorldObject_Path' id='7' name='Route'/>"
            "<object class='CWorldObject' id='8' name='Guard'>"
            "<object class='CObjectComponent_PatrolRoute'><PathObject reference_id='7'/></object>"
            "<object class='CObjectComponent_AIBrain'/></object></world>")));
    });
    CWorldObjectBase* guard = TheWorld->GetObjects()[1].Get();
    std::vector<CObjectComponent_AIBrain*> brains;
    guard->GetComponentsOfType(brains);
    ASSERT_EQ(brains.size(), 1u);
    std::vector<CObjectComponent_PatrolRoute*> routes;
    guard->GetComponentsOfType(routes);
    ASSERT_EQ(routes.size(), 1u);
    // Named from its own record.
    EXPECT_EQ(std::string(routes[0]->GetName().GetString().c_str()).rfind("CObjectComponent_PatrolRoute", 0), 0u)
        << routes[0]->GetName().GetString().c_str();
    routes[0]->OnActivate();
    // Compared with the name the loaded path object holds, not with a literal, so the check does
    // not depend on how the world names what it loads.
    EXPECT_EQ(MoveTarget(*brains[0]), TheWorld->GetObjects()[0]->GetName().GetString().c_str());
    // Without a brain the route only keeps its reference.
    CWorldObject* loner = NewObject("Loner");
    auto* route = Attach(*loner, new CObjectComponent_PatrolRoute(Named("Patrol")));
    route->SetPathObject(dynamic_cast<CWorldObject_Path*>(TheWorld->GetObjects()[0].Get()));
    EXPECT_NE(route->GetPathObject(), nullptr);
}

TEST_F(PatrolRouteTest, NodesTellTheirPathOfEachMoveAndLeaveItWithTheWorldAndAreNeverWritten)
{
    CWorldObject_Path* path = NewPath("Route");
    CCountingPathListener listener;
    path->RegisterPathListener(listener);
    CWorldObject* a = NewObject("A");
    CWorldObject* b = NewObject("B");
    path->AddPathNode(*a);
    path->AddPathNode(*b);
    path->Activate();
    ASSERT_NE(path->FindMatchingPathNodeComponent(*a), nullptr);

    // Adding the nodes and activating may have been counted already. From 0 the expected totals
    // are 1 after the first move, 2 after the second and 3 after the removal.
    listener.Changes = 0;
    a->SetPosition(C3DVector(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(listener.Changes, 1);
    b->SetPosition(C3DVector(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(listener.Changes, 2);

    CXmlElement written(CString("object"));
    a->WriteToXML(written, true);
    EXPECT_EQ(ToText(written).find("CObjectComponent_PathNode"), std::string::npos) << ToText(written);

    // Removing the object from the world must also take it out of the path: b, added second, moves
    // from index 1 to index 0, and the listener hears of it as one more change.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*a, true, false); });
    EXPECT_EQ(path->GetNumPathNodes(), 1u);
    EXPECT_EQ(path->GetPathNode(0), b);
    EXPECT_EQ(listener.Changes, 3);
    path->UnregisterPathListener(listener);

    // A node whose reference is no path reports it and does nothing more.
    CWorldObject* rock = NewObject("Rock");
    auto* node = Attach(*b, new CObjectComponent_PathNode(Named("Stray")));
    node->ReadFromXML(*Parse("<c><PathObject reference_name='Rock'/></c>"));
    (void)rock;
    // Called directly, so the log holds the report of this one node alone; the text must match in
    // full, which rules out a second report.
    const std::string log = CaptureStdoutOf([&] { node->OnOwnerMove(); });
    EXPECT_EQ(WithoutCheckDetails(log), "Assert!\n");
}
