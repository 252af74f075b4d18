// The scene graph as a structure: its priority groups, filing atoms into buckets, attaching, detaching and the
// re-attach and transform queues, and what happens to drawables still attached when it goes.

#include "SceneGraphTestSupport.h"

#include "framework/components/GameComponents/ClientView.h"
#include "support/AllocationCounter.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Tests compare this with the whole captured log, so the trailing newline counts, and a second
// line logged by the same add would fail them too.
const char* const AddWarning =
    "WARNING: CSceneGraph::AddGraphicsObject invalid priority group specified. Object not added\n";
// Ends in the same words as the add warning, so only the function name tells the two apart when
// both stand in one log. The exact text is compared; changing either side alone breaks the rename
// test.
const char* const RemoveWarning =
    "WARNING: CSceneGraph::RemoveGraphicsObject invalid priority group specified. Object not added\n";
} // namespace

TEST(SceneGraph, ThirteenPriorityGroupsInDrawingOrderWithTheirSettings)
{
    // Row i is checked against groups[i], so the order of the rows is itself under test. Most
    // names stand twice, once opaque and once not, as PRIORITY_GROUP_UI does in rows 11 and 12;
    // the screen background has a single row.
    const struct
    {
        const char* Name;
        bool Opaque;
        EProjectionType Projection;
        ETransformBasis Basis;
        unsigned int Clear;
    } expected[] = {
        {"PRIORITY_GROUP_SCREEN_BACKGROUND", false, PROJECTION_Orthographic, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_WORLD", true, PROJECTION_Perspective, TRANSFORMBASIS_World, 6},
        {"PRIORITY_GROUP_WORLD_FOREGROUND", true, PROJECTION_Perspective, TRANSFORMBASIS_World, 6},
        {"PRIORITY_GROUP_WORLD_PRE", true, PROJECTION_Perspective, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_BACKGROUND", true, PROJECTION_Perspective, TRANSFORMBASIS_RotationOnly, 0},
        {"PRIORITY_GROUP_BACKGROUND", false, PROJECTION_Perspective, TRANSFORMBASIS_RotationOnly, 0},
        {"PRIORITY_GROUP_WORLD_PRE", false, PROJECTION_Perspective, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_WORLD", false, PROJECTION_Perspective, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_WORLD_FOREGROUND", false, PROJECTION_Perspective, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_CAMERA_FOREGROUND", true, PROJECTION_Perspective, TRANSFORMBASIS_CameraSpace, 0},
        {"PRIORITY_GROUP_CAMERA_FOREGROUND", false, PROJECTION_Perspective, TRANSFORMBASIS_CameraSpace, 0},
        {"PRIORITY_GROUP_UI", true, PROJECTION_Orthographic, TRANSFORMBASIS_World, 0},
        {"PRIORITY_GROUP_UI", false, PROJECTION_Orthographic, TRANSFORMBASIS_World, 0},
    };
    CSceneGraph graph;
    const auto& groups = graph.GetPriorityGroups();
    // Must stop the test when it fails: the loop indexes the table by the group count, and the
    // lookups further down use groups[11] and groups[12].
    ASSERT_EQ(groups.size(), 13u);
    for (size_t i = 0; i < groups.size(); ++i)
    {
        // Names the row in a failure message, which the expectations alone would not do.
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i]->GetName(), GroupName(expected[i].Name));
        EXPECT_EQ(groups[i]->IsOpaque(), expected[i].Opaque);
        EXPECT_EQ(groups[i]->GetProjection(), expected[i].Projection);
        EXPECT_EQ(groups[i]->GetTransformBasis(), expected[i].Basis);
        EXPECT_EQ(groups[i]->GetClearFlags(), expected[i].Clear);
        // These three settings are alike for all thirteen groups, so they are checked here and
        // have no column in the table.
        EXPECT_TRUE(groups[i]->Cull);
        EXPECT_EQ(groups[i]->SortAxis, eSortAxisDefault);
        EXPECT_FALSE(groups[i]->WorldSpaceSort);
    }

    // A name alone is ambiguous, so the opaque flag picks between the two groups that share it:
    // true gives row 11, false row 12.
    EXPECT_EQ(graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_UI"), true), groups[11]);
    EXPECT_EQ(graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_UI"), false), groups[12]);
    // The single screen background group answers for both values of the flag, although its own
    // IsOpaque is false. An atom of either kind therefore finds a home there.
    EXPECT_EQ(graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_SCREEN_BACKGROUND"), true), groups[0]);
    EXPECT_EQ(graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_SCREEN_BACKGROUND"), false), groups[0]);
    // A name without a group yields null. The tests of refused drawables below rely on this name
    // staying unknown.
    EXPECT_EQ(graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_NONE"), true), nullptr);

    // The screen view: orthographic over (0, 0) to (1, 1).
    const CClientView* screen = graph.GetScreenView();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetProjectionType(), PROJECTION_Orthographic);
    EXPECT_EQ(screen->GetWorldBasis(), Y_Up);
    // The near plane is the larger number, so the range runs downward from 10 to -10 with depth 0
    // in its middle.
    EXPECT_EQ(screen->GetNearPlane(), 10.0f);
    EXPECT_EQ(screen->GetFarPlane(), -10.0f);
    EXPECT_EQ(screen->GetOrthoBounds().MaxX, 1.0f);
    EXPECT_EQ(screen->GetViewMode(), VIEWMODE_Unlit);
}

TEST(SceneGraph, SortAxisNamesIgnoreCaseAndEverythingElseIsTheDefault)
{
    EXPECT_EQ(CEnumClass_ESortAxis::GetEnumFromString(CString("Y")), eSortAxisY);
    // The sign belongs to the name, and the lower-case letter shows that case is ignored for the
    // negative axes as well.
    EXPECT_EQ(CEnumClass_ESortAxis::GetEnumFromString(CString("-z")), eSortAxisNegZ);
    EXPECT_EQ(CEnumClass_ESortAxis::GetEnumFromString(CString("default")), eSortAxisDefault);
    // An unknown name gives the same value as "default", so a caller cannot tell a misspelt axis
    // from a chosen default.
    EXPECT_EQ(CEnumClass_ESortAxis::GetEnumFromString(CString("sideways")), eSortAxisDefault);
    // The wide-string overload has to follow the same rules as the narrow one.
    EXPECT_EQ(CEnumClass_ESortAxis::GetEnumFromString(CWString(L"-X")), eSortAxisNegX);
}

TEST_F(SceneGraphTest, AnUnknownGroupIsRefusedWithAWarning)
{
    CSceneGraph graph;
    CCountingDrawable drawable;
    drawable.SetPriorityGroup(GroupName("PRIORITY_GROUP_NONE"));
    // Has to exist before the add, since the warning is logged during that call.
    CLogLines log;
    CaptureStdoutOf([&] { graph.AddGraphicsObject(drawable); });
    EXPECT_EQ(log.Text, AddWarning);
    EXPECT_EQ(drawable.GetSceneGraph(), nullptr);
    EXPECT_FALSE(graph.IsGraphicsObjectAttached(drawable));
    // The refusal comes before any atoms are made, so a refused drawable costs no generation and
    // is left without a scene graph.
    EXPECT_EQ(drawable.Generated, 0);
}

TEST_F(SceneGraphTest, AddingTwiceFilesTheAtomsOnce)
{
    CSceneGraph graph;
    const auto material = MakeMaterial("a");
    CCountingDrawable drawable;
    // Only slot 1 is set. Slot 0 still counts and gets an atom of its own without a material,
    // which is why two atoms are expected below.
    drawable.SetMaterial(material.Get(), 1);
    CaptureStdoutOf([&] {
        graph.AddGraphicsObject(drawable);
        graph.AddGraphicsObject(drawable);
    });
    EXPECT_EQ(drawable.Generated, 2);
    EXPECT_EQ(drawable.GetSceneGraph(), &graph);
    ASSERT_EQ(drawable.GetSceneAtoms().size(), 2u);
    // Counts what the graph holds, not what the drawable lists. Two atoms filed twice would give 4
    // here even if the drawable's own list still looked right.
    EXPECT_EQ(CountFiledAtoms(graph), 2u);

    // Slot 0 is empty (sort id 0), slot 1 has the material: two buckets, ascending by sort id.
    const CRenderPriorityGroup& world = *graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_WORLD"), true);
    const auto buckets = Buckets(world, RENDERPASS_Opaque);
    ASSERT_EQ(buckets.size(), 2u);
    EXPECT_EQ(buckets[0], std::vector<const CSceneAtom*>{drawable.GetSceneAtoms()[0].Get()});
    EXPECT_EQ(buckets[1], std::vector<const CSceneAtom*>{drawable.GetSceneAtoms()[1].Get()});
    // Checks the link from atom to bucket against the one from pass to bucket: the atom must point
    // at the very object the pass owns under the material's sort id. The lookup result is
    // dereferenced unchecked, which relies on that bucket being there.
    EXPECT_EQ(drawable.GetSceneAtoms()[1]->GetBucket(), world.GetPass(RENDERPASS_Opaque).find(
                                                            CSceneAtom::GenerateSortId(material.Get()))->second.get());
}

TEST_F(SceneGraphTest, AtomsOfOneMaterialShareABucketThatDiesWithItsLastAtom)
{
    CSceneGraph graph;
    const auto shared = MakeMaterial("shared");
    const auto blended = MakeMaterial("blended", true);
    CCountingDrawable first("First"), second("Second"), glass("Glass");
    first.SetMaterial(shared.Get(), 0);
    second.SetMaterial(shared.Get(), 0);
    glass.SetMaterial(blended.Get(), 0);
    CaptureStdoutOf([&] {
        graph.AddGraphicsObject(first);
        graph.AddGraphicsObject(second);
        graph.AddGraphicsObject(glass);
    });
    const CRenderPriorityGroup& opaque = *graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_WORLD"), true);
    const CRenderPriorityGroup& translucent = *graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_WORLD"), false);
    // First and second use one material and so have one sort id, which is the key of a bucket;
    // their two atoms meet in a single bucket.
    auto buckets = Buckets(opaque, RENDERPASS_Opaque);
    ASSERT_EQ(buckets.size(), 1u);
    // The vectors are compared in order, so this also fixes that atoms within a bucket stand in
    // the order their drawables were attached.
    EXPECT_EQ(buckets[0], (std::vector<const CSceneAtom*>{first.GetSceneAtoms()[0].Get(),
                                                          second.GetSceneAtoms()[0].Get()}));
    // Fully blended atoms: the non-opaque group, pass 2.
    EXPECT_EQ(Buckets(translucent, RENDERPASS_Translucent).size(), 1u);
    EXPECT_EQ(Buckets(translucent, RENDERPASS_Opaque).size(), 0u);
    EXPECT_EQ(Buckets(opaque, RENDERPASS_Translucent).size(), 0u);

    graph.RemoveGraphicsObject(first);
    EXPECT_EQ(first.GetSceneGraph(), nullptr);
    EXPECT_EQ(first.GetSceneAtoms().size(), 1u); // the drawable keeps its list
    EXPECT_EQ(first.GetSceneAtoms()[0]->GetBucket(), nullptr);
    // The local list is a copy taken before the removal, so it has to be fetched again to see the
    // change.
    buckets = Buckets(opaque, RENDERPASS_Opaque);
    ASSERT_EQ(buckets.size(), 1u);
    EXPECT_EQ(buckets[0], std::vector<const CSceneAtom*>{second.GetSceneAtoms()[0].Get()});
    // Takes the last atom out of the shared bucket. The pass must then have no entry for it at
    // all, not an empty bucket left behind.
    graph.RemoveGraphicsObject(second);
    EXPECT_TRUE(Buckets(opaque, RENDERPASS_Opaque).empty());

    // Removing what is not attached does nothing.
    graph.RemoveGraphicsObject(first);
    // The one atom left is the glass drawable's; the repeated removal of first has not disturbed
    // it.
    EXPECT_EQ(CountFiledAtoms(graph), 1u);
}

// A drawable detached and attached again (a kept object leaving its world and joining one) makes its atoms over and
// files them in kept entries: once warm that takes no block, yet the atoms follow what changed meanwhile.
TEST_F(SceneGraphTest, AWarmReattachTakesNoBlockAndItsAtomsFollowTheirMaterials)
{
    CSceneGraph graph;
    const auto plain = MakeMaterial("plain");
    const auto glass = MakeMaterial("glass", true);
    const auto lit = MakeMaterial("lit", false, true);
    CCountingDrawable drawable;
    drawable.SetMaterial(plain.Get(), 0);
    drawable.SetMaterial(glass.Get(), 1);
    const CRenderPriorityGroup& opaque = *graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_WORLD"), true);
    const CRenderPriorityGroup& translucent = *graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_WORLD"), false);
    AllocationCounter::IgnoreCallersIn({});
    size_t taken = 0;
    std::vector<const CSceneAtom*> first;
    // Round 0 warms up the kept entries and is not counted; rounds 1 to 3 must take nothing. Each
    // round begins and ends with the drawable detached.
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        AllocationCounter::ForgetCallers();
        // Read just before the three calls and again just after them. The checks below build
        // vectors of their own, so they must stay behind the second reading or they would be
        // counted as well.
        const size_t before = AllocationCounter::CountOutsideIgnored();
        // Add, remove, add covers both cases in one round: attaching a drawable that was detached
        // when the round began, and attaching it again straight after a removal.
        graph.AddGraphicsObject(drawable);
        graph.RemoveGraphicsObject(drawable);
        graph.AddGraphicsObject(drawable);
        if (round > 0)
            taken += AllocationCounter::CountOutsideIgnored() - before;
        // The sum is carried over the rounds, so it must be 0 after each one. In round 0 nothing
        // has been added to it and the check passes trivially.
        ASSERT_EQ(taken, 0u) << AllocationCounter::FirstCallers();
        ASSERT_EQ(drawable.GetSceneAtoms().size(), 2u);
        if (round == 0)
            first = {drawable.GetSceneAtoms()[0].Get(), drawable.GetSceneAtoms()[1].Get()};
        // The same atoms, made over.
        EXPECT_EQ(drawable.GetSceneAtoms()[0].Get(), first[0]);
        // In round 0 this compares the atoms with themselves; from round 1 on it proves that the
        // same two objects are used again, each for its old slot.
        EXPECT_EQ(drawable.GetSceneAtoms()[1].Get(), first[1]);
        // Comparing the whole nested list checks the number of buckets and their contents at once:
        // one opaque bucket holding only the atom of slot 0.
        EXPECT_EQ(Buckets(opaque, RENDERPASS_Opaque),
                  std::vector<std::vector<const CSceneAtom*>>{{drawable.GetSceneAtoms()[0].Get()}});
        EXPECT_EQ(Buckets(translucent, RENDERPASS_Translucent),
                  std::vector<std::vector<const CSceneAtom*>>{{drawable.GetSceneAtoms()[1].Get()}});
        EXPECT_EQ(CountFiledAtoms(graph), 2u);
        graph.RemoveGraphicsObject(drawable);
        EXPECT_EQ(CountFiledAtoms(graph), 0u);
    }

    // Materials changed while detached are the atoms' at the next attachment: the glass slot is opaque now.
    drawable.SetMaterial(lit.Get(), 1);
    graph.AddGraphicsObject(drawable);
    ASSERT_EQ(drawable.GetSceneAtoms().size(), 2u);
    EXPECT_EQ(drawable.GetSceneAtoms()[1]->GetMaterial(), lit.Get());
    EXPECT_EQ(drawable.GetSceneAtoms()[1]->GetRenderPass(), RENDERPASS_Opaque);
    EXPECT_EQ(drawable.GetSceneAtoms()[1]->GetSortId(), CSceneAtom::GenerateSortId(lit.Get()));
    // Plain and lit are different materials with different sort ids, so the opaque pass now has
    // two buckets, and the translucent one that glass used is gone.
    EXPECT_EQ(Buckets(opaque, RENDERPASS_Opaque).size(), 2u);
    EXPECT_TRUE(Buckets(translucent, RENDERPASS_Translucent).empty());

    // An atom someone else holds stays as it is.
    const CSmartPointer<CSceneAtom> held = drawable.GetSceneAtoms()[0];
    // The extra reference in held keeps atom first[0] from being made over. That leaves first[1],
    // which served slot 1 until now, to become slot 0 with the plain material, while slot 1 needs
    // a new atom.
    graph.RemoveGraphicsObject(drawable);
    graph.AddGraphicsObject(drawable);
    ASSERT_EQ(drawable.GetSceneAtoms().size(), 2u);
    // The free one is made over for the first slot, and the second is new.
    EXPECT_EQ(drawable.GetSceneAtoms()[0].Get(), first[1]);
    EXPECT_NE(drawable.GetSceneAtoms()[1].Get(), held.Get());
    EXPECT_EQ(drawable.GetSceneAtoms()[0]->GetMaterial(), plain.Get());
    // The held atom is still alive but filed nowhere, so the graph counts 2 atoms and not 3.
    EXPECT_EQ(held->GetBucket(), nullptr);
    EXPECT_EQ(CountFiledAtoms(graph), 2u);
    graph.RemoveGraphicsObject(drawable);
}

TEST_F(SceneGraphTest, TheScreenBackgroundGroupTakesOpaqueAndBlendedAtoms)
{
    CSceneGraph graph;
    const auto blended = MakeMaterial("blended", true);
    CCountingDrawable drawable;
    drawable.SetPriorityGroup(GroupName("PRIORITY_GROUP_SCREEN_BACKGROUND"));
    // Slot 0 stays empty and gives an opaque atom, slot 1 a blended one. In the world groups these
    // would part into two groups; here both land in one, in different passes.
    drawable.SetMaterial(blended.Get(), 1);
    CaptureStdoutOf([&] { graph.AddGraphicsObject(drawable); });
    const CRenderPriorityGroup& group = *graph.GetPriorityGroups()[0];
    EXPECT_EQ(Buckets(group, RENDERPASS_Opaque).size(), 1u);
    EXPECT_EQ(Buckets(group, RENDERPASS_Translucent).size(), 1u);
    EXPECT_EQ(CountFiledAtoms(graph), 2u);
}

TEST_F(SceneGraphTest, ReattachesInOneFrameRegenerateOnceAndMovesOnlyRefreshTransforms)
{
    CSceneGraph graph;
    const auto a = MakeMaterial("a");
    const auto b = MakeMaterial("b");
    CCountingDrawable drawable;
    CaptureStdoutOf([&] { graph.AddGraphicsObject(drawable); });
    ASSERT_EQ(drawable.Generated, 1);

    // Each of these three changes asks for a re-attach, but none does the work at once. The count
    // stays at 1 until the update, then goes to 2, not 4.
    drawable.SetMaterial(a.Get(), 0);
    drawable.SetMaterial(b.Get(), 0);
    drawable.SetPriorityGroup(GroupName("PRIORITY_GROUP_UI"));
    EXPECT_EQ(drawable.Generated, 1);
    graph.UpdateSceneGraphElements();
    EXPECT_EQ(drawable.Generated, 2);
    // Filed anew in the UI group only, with the last material.
    const CRenderPriorityGroup& ui = *graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_UI"), true);
    ASSERT_EQ(Buckets(ui, RENDERPASS_Opaque).size(), 1u);
    // With only one bucket in the pass, the first key is the only one. It must be that of b, since
    // a was replaced before the queue was worked off.
    EXPECT_EQ(ui.GetPass(RENDERPASS_Opaque).begin()->first, CSceneAtom::GenerateSortId(b.Get()));
    EXPECT_EQ(CountFiledAtoms(graph), 1u);
    // The first update emptied the queue, so a second one with no change between must not
    // regenerate.
    graph.UpdateSceneGraphElements();
    EXPECT_EQ(drawable.Generated, 2);

    // A move refreshes the atom in place.
    const CSceneAtom* atom = drawable.GetSceneAtoms()[0].Get();
    drawable.Position = C3DVector(1, 2, 3);
    // Moving takes two steps: set Position, then tell the graph. The repeated call checks that
    // asking twice before one update does no harm.
    graph.UpdateTransform(drawable);
    graph.UpdateTransform(drawable);
    graph.UpdateSceneGraphElements();
    EXPECT_EQ(drawable.Generated, 2);
    // The same address and an unchanged count show that the atom was refreshed where it is filed,
    // not replaced. Its transform now has the new Z of 3.
    EXPECT_EQ(drawable.GetSceneAtoms()[0].Get(), atom);
    EXPECT_EQ(atom->GetTransform().GetTranslation().Z, 3.0f);
    EXPECT_NE(atom->GetBucket(), nullptr);
}

TEST_F(SceneGraphTest, ADrawableThatDiesWhileQueuedLeavesTheQueue)
{
    CSceneGraph graph;
    auto doomed = std::make_unique<CCountingDrawable>("Doomed");
    CCountingDrawable other("Other");
    CaptureStdoutOf([&] {
        graph.AddGraphicsObject(*doomed);
        graph.AddGraphicsObject(other);
    });
    // Puts the drawable up for a re-attach, and the next call for a transform refresh, so it dies
    // with both requests open.
    doomed->SetPriorityGroup(GroupName("PRIORITY_GROUP_UI"));
    graph.UpdateTransform(*doomed);
    other.SetPriorityGroup(GroupName("PRIORITY_GROUP_UI"));
    // Destroying it must take its atoms out of the graph and its requests out of both queues;
    // otherwise the update below would work on freed memory.
    doomed.reset();
    EXPECT_EQ(CountFiledAtoms(graph), 1u);
    graph.UpdateSceneGraphElements();
    // This request was made after the doomed drawable's, so it also shows that dropping the one
    // entry leaves the other in place.
    EXPECT_EQ(other.Generated, 2);
    EXPECT_EQ(CountFiledAtoms(graph), 1u);
}

// A drawable is queued once until its entry leaves the queue, however it leaves: worked off, detached, or with the
// scene graph that held it; a copy of a queued drawable is queued on its own.
TEST_F(SceneGraphTest, ADrawableIsQueuedAgainOnceItsEntryLeft)
{
    auto first = std::make_unique<CSceneGraph>();
    CCountingDrawable drawable;
    CaptureStdoutOf([&] { first->AddGraphicsObject(drawable); });
    // Reads the position stored in the atom, not the drawable's Position, so it changes only once
    // the graph has refreshed or regenerated the atom.
    const auto translationZ = [](const CGraphicsObjectBase& of) {
        return of.GetSceneAtoms()[0]->GetTransform().GetTranslation().Z;
    };

    // Worked off: the next move is refreshed too.
    for (float z : {1.0f, 2.0f})
    {
        drawable.Position = C3DVector(0, 0, z);
        first->UpdateTransform(drawable);
        first->UpdateSceneGraphElements();
        EXPECT_EQ(translationZ(drawable), z);
    }

    // Detached while queued for new atoms, then attached again: a later re-attach still regenerates.
    drawable.SetPriorityGroup(GroupName("PRIORITY_GROUP_UI"));
    first->RemoveGraphicsObject(drawable);
    CaptureStdoutOf([&] { first->AddGraphicsObject(drawable); });
    // Taken after the new attachment, so the atoms made by that add are not counted. The update
    // that follows must find no leftover request from before the detach.
    const int generated = drawable.Generated;
    first->UpdateSceneGraphElements();
    EXPECT_EQ(drawable.Generated, generated);
    drawable.SetPriorityGroup(GroupName("PRIORITY_GROUP_WORLD"));
    first->UpdateSceneGraphElements();
    EXPECT_EQ(drawable.Generated, generated + 1);

    // A copy made while the drawable is queued is queued when it moves.
    drawable.Position = C3DVector(0, 0, 3);
    first->UpdateTransform(drawable);
    // Copied while the original waits for its transform. Were the queued state copied along, the
    // graph would take the copy for queued already and pass over its move from 3 to 4.
    std::unique_ptr<CGraphicsObjectBase> copy(drawable.Duplicate());
    CaptureStdoutOf([&] { first->AddGraphicsObject(*copy); });
    copy->Position = C3DVector(0, 0, 4);
    first->UpdateTransform(*copy);
    first->UpdateSceneGraphElements();
    EXPECT_EQ(translationZ(drawable), 3.0f);
    EXPECT_EQ(translationZ(*copy), 4.0f);
    // The copy outlives the first graph, which reports any drawable still attached when it goes,
    // so it is detached here.
    first->RemoveGraphicsObject(*copy);

    // Queued in a scene graph that goes: the next one takes its moves and re-attaches.
    drawable.Position = C3DVector(0, 0, 5);
    first->UpdateTransform(drawable);
    drawable.SetPriorityGroup(GroupName("PRIORITY_GROUP_UI"));
    first->RemoveGraphicsObject(drawable);
    // Asks the old graph once more, although the drawable is already detached. Whatever this
    // leaves behind must end with that graph, or the second one would pass over the move to 6.
    first->UpdateTransform(drawable);
    first.reset();
    CSceneGraph second;
    CaptureStdoutOf([&] { second.AddGraphicsObject(drawable); });
    drawable.Position = C3DVector(0, 0, 6);
    second.UpdateTransform(drawable);
    drawable.SetPriorityGroup(GroupName("PRIORITY_GROUP_WORLD"));
    // Read after the add and before the update, so the difference is the re-attach alone: one
    // regeneration, with the move queued beside it.
    const int before = drawable.Generated;
    second.UpdateSceneGraphElements();
    EXPECT_EQ(drawable.Generated, before + 1);
    EXPECT_EQ(translationZ(drawable), 6.0f);
    // The second graph was declared after the drawable and so is destroyed first; without this
    // removal it would report a drawable still attached.
    second.RemoveGraphicsObject(drawable);
}

TEST_F(SceneGraphTest, ADrawableRenamedToAnUnknownGroupIsDetachedCompletely)
{
    // Both live on the heap so that the test can choose which is destroyed first.
    auto graph = std::make_unique<CSceneGraph>();
    auto drawable = std::make_unique<CCountingDrawable>();
    CaptureStdoutOf([&] { graph->AddGraphicsObject(*drawable); });
    // The atoms are still filed in the world group while the drawable already names an unknown
    // one. The detach must therefore succeed without finding a group by the new name.
    drawable->SetPriorityGroup(GroupName("PRIORITY_GROUP_NONE"));
    CLogLines log;
    CaptureStdoutOf([&] { graph->UpdateSceneGraphElements(); });
    // The removal warns but finishes the detach; the new add is refused.
    EXPECT_EQ(log.Text, std::string(RemoveWarning) + AddWarning);
    EXPECT_EQ(drawable->GetSceneGraph(), nullptr);
    EXPECT_FALSE(graph->IsGraphicsObjectAttached(*drawable));
    EXPECT_EQ(CountFiledAtoms(*graph), 0u);

    // Neither order of destruction touches freed memory.
    drawable.reset();
    // With the drawable detached and destroyed, the graph has nothing left to name or assert
    // about, so no report may appear.
    const std::string out = CaptureStdoutOf([&] { graph.reset(); });
    EXPECT_EQ(CountReports(out), 0u);
}

TEST_F(SceneGraphTest, DestroyedWithDrawablesItNamesThemAssertsAndLetsThemGo)
{
    auto graph = std::make_unique<CSceneGraph>();
    const auto shared = MakeMaterial("shared");
    CCountingDrawable left("Left"), right("Right"), gone("Gone");
    for (CCountingDrawable* drawable : {&left, &right, &gone})
        drawable->SetMaterial(shared.Get(), 0);
    CaptureStdoutOf([&] {
        graph->AddGraphicsObject(left);
        graph->AddGraphicsObject(right);
        graph->AddGraphicsObject(gone);
    });
    graph->RemoveGraphicsObject(gone);

    // Started only after the setup, so the text compared below comes from the destruction alone.
    CLogLines log;
    const std::string out = CaptureStdoutOf([&] { graph.reset(); });
    // Names stand in the order of attachment. Gone was attached too but removed in time, so it
    // must be missing from the list.
    EXPECT_EQ(log.Text, "\nGraphicsObjects still in scene:\n  Left\n  Right\n");
    EXPECT_NE(out.find("Not all GraphicsObjects have been removed from the scene!"), std::string::npos);
    // The graph clears the link in each drawable it lets go. These live on the stack until the
    // test ends, and a link left set would point to a destroyed graph.
    EXPECT_EQ(left.GetSceneGraph(), nullptr);
    EXPECT_EQ(right.GetSceneGraph(), nullptr);
    // The drawables die after the scene graph without reaching it (AddressSanitizer watches).
}

TEST_F(SceneGraphTest, AddingToASecondSceneGraphLeavesTheFirst)
{
    CSceneGraph first, second;
    CCountingDrawable drawable;
    CaptureStdoutOf([&] {
        first.AddGraphicsObject(drawable);
        // No removal from the first graph comes before this: adding to the second has to detach
        // the drawable there by itself, so that one atom is filed in all and not two.
        second.AddGraphicsObject(drawable);
    });
    EXPECT_EQ(drawable.GetSceneGraph(), &second);
    EXPECT_FALSE(first.IsGraphicsObjectAttached(drawable));
    EXPECT_EQ(CountFiledAtoms(first), 0u);
    EXPECT_EQ(CountFiledAtoms(second), 1u);
}

TEST_F(SceneGraphTest, DefaultMaterialAndTextureAreMadeOnceAndRegistered)
{
    // Made afresh here: a test of another fixture may have made them earlier, in a folder without the shader.
    CaptureStdoutOf([] { CSceneGraph::ReleaseDefaults(); });
    // Must be in place before the default material is first asked for. The dynamic lighting
    // enabled in it is what lets the material count as lit below.
    Folder.WriteFile("resources/shaders/default_lit_fogoff.shd",
                     "<object class=\"CResourceObject_Shader\"><DynamicLighting Enabled=\"true\"/></object>");
    CResourceObject_Material* material = nullptr;
    CaptureStdoutOf([&] { material = CSceneGraph::GetDefaultMaterial(); });
    ASSERT_NE(material, nullptr);
    // The same pointer on the second call shows that the material is kept and not built again.
    EXPECT_EQ(CSceneGraph::GetDefaultMaterial(), material);
    EXPECT_EQ(std::string(material->GetResourceName().c_str()), "RendererDefaultMaterial");
    ASSERT_NE(material->GetShaderResource(0), nullptr);
    EXPECT_TRUE(CSceneGraph::IsLitMaterial(material));

    CResourceObject_Texture* texture = CSceneGraph::GetDefaultTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(CSceneGraph::GetDefaultTexture(), texture);
    EXPECT_EQ(std::string(texture->GetResourceName().c_str()), "RendererDefaultTexture");
    EXPECT_EQ(texture->GetWidth(), 16u);
    EXPECT_EQ(texture->GetImageData().size(), 1u);
    // Asks the resource manager by name, so the texture is shown to be registered there and not
    // merely remembered by the scene graph.
    EXPECT_EQ(CResourceObject::ResourceManager.GetRegisteredResource("RendererDefaultTexture",
                                                                     Class_CResourceObject_Texture),
              texture);
}
