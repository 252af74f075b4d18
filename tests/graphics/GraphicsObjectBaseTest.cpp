// The drawable base: render IDs, material slots and the re-attaches they queue, default atoms, shader variables, PVS
// membership and duplicates.

#include "SceneGraphTestSupport.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/components/ObjectComponent_PVSVolume.h"

#include <gtest/gtest.h>

#include <memory>

// Cases here build small drawables and check them through their public interface, either alone or
// attached to a CSceneGraph. Those that need materials or a graph run on the SceneGraphTest
// fixture. Attaching files a drawable's atoms in the graph, while a later slot change waits for
// UpdateSceneGraphElements, so CCountingDrawable's Generated counter shows whether a re-attach
// really ran. Shader variables travel through a static list in CClientRenderer, which the case
// using it clears before and after.
TEST(GraphicsObjectBase, RenderIDsCountUpFromOne)
{
    CCountingDrawable first;
    CCountingDrawable second;
    EXPECT_GE(first.GetRenderID(), 1u);
    EXPECT_EQ(second.GetRenderID(), first.GetRenderID() + 1);

    std::vector<CString> lines;
    second.GetDebugText(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::string(lines.back().c_str()), "ID: " + std::to_string(second.GetRenderID()));
}

TEST_F(SceneGraphTest, MaterialSlotsGrowOnSetAndReadThePastEndFromTheLast)
{
    const auto a = MakeMaterial("a");
    const auto b = MakeMaterial("b");
    CCountingDrawable drawable;
    EXPECT_EQ(drawable.GetMaterial(0), nullptr);

    // Setting slot 3 of an empty list grows it to 3 + 1 = 4 slots, leaving 0 to 2 null.
    drawable.SetMaterial(a.Get(), 3);
    ASSERT_EQ(drawable.GetNumMaterials(), 4u);
    EXPECT_EQ(drawable.GetMaterial(0), nullptr);
    EXPECT_EQ(drawable.GetMaterial(3), a.Get());

    std::vector<CSmartPointer<CSceneAtom>> atoms;
    CaptureStdoutOf([&] { drawable.GenerateSceneAtoms(atoms); });
    ASSERT_EQ(atoms.size(), 4u);
    // Null slots still produce an atom with the default material, so an atom's index equals its
    // slot.
    for (unsigned int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(atoms[i]->GetMaterial(), CSceneGraph::GetDefaultMaterial());
        EXPECT_EQ(atoms[i]->GetIndex(), i);
    }
    EXPECT_EQ(atoms[3]->GetMaterial(), a.Get());

    // Shrinking to two drops slot 3 and with it a. Slot 1 is then the last, so index 7 reads b.
    drawable.SetNumMaterials(2);
    drawable.SetMaterial(b.Get(), 1);
    EXPECT_EQ(drawable.GetMaterial(7), b.Get());
}

TEST_F(SceneGraphTest, OnlyAChangedSlotQueuesAReattach)
{
    CSceneGraph graph;
    const auto a = MakeMaterial("a");
    CCountingDrawable drawable;
    drawable.SetMaterial(a.Get(), 0);
    CaptureStdoutOf([&] { graph.AddGraphicsObject(drawable); });

    // The same pointer again is no change: the count stays at the 1 from attaching.
    drawable.SetMaterial(a.Get(), 0);
    graph.UpdateSceneGraphElements();
    EXPECT_EQ(drawable.Generated, 1);

    // Going from a to null is a change, but the atoms are rebuilt only by the update, which takes
    // the count to 2.
    drawable.SetMaterial(nullptr, 0);
    CaptureStdoutOf([&] { graph.UpdateSceneGraphElements(); });
    EXPECT_EQ(drawable.Generated, 2);
    EXPECT_EQ(drawable.GetSceneAtoms()[0]->GetSortId(), 0u);

    // Not attached: the name is only stored, and counts when the drawable is added.
    CCountingDrawable loose;
    loose.SetPriorityGroup(GroupName("PRIORITY_GROUP_UI"));
    EXPECT_EQ(loose.GetSceneGraph(), nullptr);
    CaptureStdoutOf([&] { graph.AddGraphicsObject(loose); });
    // No material was ever set on this drawable, yet it files one atom, in the opaque pass.
    EXPECT_EQ(Buckets(*graph.GetPriorityGroup(GroupName("PRIORITY_GROUP_UI"), true), RENDERPASS_Opaque).size(), 1u);
}

TEST(GraphicsObjectBase, AShaderVariableReadBeforeItIsSetIsZeroAndSentFromThenOn)
{
    CCountingDrawable drawable;
    drawable.SetShaderVariable(GroupName("Tint"), C4DVector(1, 2, 3, 4));
    // The read itself stores Glow as zeros, which is why two variables are sent below although
    // only Tint was set.
    const C4DVector& unset = drawable.GetShaderVariable(GroupName("Glow"));
    EXPECT_EQ(unset.X, 0.0f);
    EXPECT_EQ(unset.W, 0.0f);

    CClientRenderer::ClearShaderVariables();
    drawable.SendShaderVariablesToRenderer();
    const auto& sent = CClientRenderer::GetShaderVariables();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Name < sent[1].Name, true); // in name order
    CClientRenderer::ClearShaderVariables();
}

TEST(GraphicsObjectBase, PVSVolumesAreListedOnce)
{
    CCountingDrawable drawable;
    CPVSVolume a, b;
    drawable.AddToPVSVolume(a);
    drawable.AddToPVSVolume(b);
    drawable.AddToPVSVolume(a);
    EXPECT_EQ(drawable.GetPVSVolumes(), (std::vector<CPVSVolume*>{&a, &b}));
    // The second removal finds nothing and must leave b in place.
    drawable.RemoveFromPVSVolume(a);
    drawable.RemoveFromPVSVolume(a);
    EXPECT_EQ(drawable.GetPVSVolumes(), std::vector<CPVSVolume*>{&b});
}

TEST_F(SceneGraphTest, ADuplicateCopiesTheDescriptionButNotTheAttachment)
{
    CSceneGraph graph;
    const auto a = MakeMaterial("a");
    // Held on the heap so that it can be destroyed before its copy while the graph is still alive.
    auto source = std::make_unique<CGraphicsObjectBase>(GroupName("Source"));
    source->SetMaterial(a.Get(), 0);
    source->SetPriorityGroup(GroupName("PRIORITY_GROUP_UI"));
    source->Position = C3DVector(1, 2, 3);
    source->MaxCullDistance = 50.0f;
    source->Visible = false;
    source->SetShaderVariable(GroupName("Tint"), C4DVector(1, 0, 0, 1));
    CaptureStdoutOf([&] { graph.AddGraphicsObject(*source); });

    std::unique_ptr<CGraphicsObjectBase> copy(source->Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&copy->GetClass(), &Class_CGraphicsObjectBase);
    // A duplicate keeps the source's render ID instead of drawing a new one, so the ID does not
    // tell the two apart.
    EXPECT_EQ(copy->GetRenderID(), source->GetRenderID());
    EXPECT_EQ(copy->GetMaterial(0), a.Get());
    EXPECT_EQ(copy->GetPriorityGroup(), GroupName("PRIORITY_GROUP_UI"));
    EXPECT_EQ(copy->Position.Y, 2.0f);
    EXPECT_EQ(copy->MaxCullDistance, 50.0f);
    EXPECT_FALSE(copy->Visible);
    EXPECT_EQ(copy->GetShaderVariable(GroupName("Tint")).X, 1.0f);
    EXPECT_EQ(copy->GetSceneGraph(), nullptr);
    EXPECT_TRUE(copy->GetSceneAtoms().empty());

    // The source may go first; the copy does not reach its atoms or the scene graph.
    source.reset();
    // The source's destructor has already taken its atoms out of the graph; the copy has none to
    // remove, so the count ends at zero.
    copy.reset();
    EXPECT_EQ(CountFiledAtoms(graph), 0u);
}
