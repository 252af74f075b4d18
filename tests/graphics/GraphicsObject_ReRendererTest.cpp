// The re-renderer: the atoms of the objects it points at, given its material; objects that go; and the resource
// that owns a graphics object.

#include "DrawableTestSupport.h"

#include "framework/graphics/GraphicsObject_ReRenderer.h"
#include "framework/graphics/ResourceObject_GraphicsObject.h"

#include <gtest/gtest.h>

using ReRendererTest = DrawableTest;

// Two objects with two materials each should give four atoms, in list order. The test then
// destroys one object while its atoms are still filed in the scene graph.
TEST_F(ReRendererTest, TheAtomsOfEveryLiveObjectTakeTheReRenderersMaterial)
{
    const auto own = MakeMaterial("own"), first = MakeMaterial("first"), second = MakeMaterial("second");
    CCountingDrawable a("A");
    auto* b = new CCountingDrawable("B");
    // Filling slots 0 and 1 gives each object two atoms, which is where the count of 4 below comes
    // from.
    for (CGraphicsObjectBase* object : {static_cast<CGraphicsObjectBase*>(&a), static_cast<CGraphicsObjectBase*>(b)})
    {
        object->SetMaterial(first.Get(), 0);
        object->SetMaterial(second.Get(), 1);
    }
    CGraphicsObject_ReRenderer rerenderer(GroupName("ReRenderer"));
    EXPECT_FALSE(rerenderer.CullingEnabled);
    std::vector<CSmartPointer<CSceneAtom>> atoms;
    // With no objects listed, the re-renderer contributes no atom of its own.
    rerenderer.GenerateSceneAtoms(atoms);
    EXPECT_TRUE(atoms.empty());

    rerenderer.SetMaterial(own.Get(), 0);
    // The null entry keeps its place in the list, so the size is 3, but it adds no atoms.
    rerenderer.SetGraphicsObjects(std::vector<CGraphicsObjectBase*>{&a, nullptr, b});
    EXPECT_EQ(rerenderer.GetGraphicsObjects().size(), 3u);
    CaptureStdoutOf([&] { Graph.AddGraphicsObject(rerenderer); });
    ASSERT_EQ(rerenderer.GetSceneAtoms().size(), 4u);
    for (const auto& atom : rerenderer.GetSceneAtoms())
        EXPECT_EQ(atom->GetMaterial(), own.Get());
    EXPECT_EQ(rerenderer.GetSceneAtoms()[0]->GetOwner(), &a);
    EXPECT_EQ(rerenderer.GetSceneAtoms()[3]->GetOwner(), b);

    // An object that goes leaves atoms without an owner: never drawn, never bounded.
    delete b;
    // The atom itself outlives its owner and still sits at index 3. Code that walks the atoms must
    // therefore expect a null owner.
    EXPECT_EQ(rerenderer.GetSceneAtoms()[3]->GetOwner(), nullptr);
    const std::string output = Render();
    EXPECT_EQ(CountReports(output), 0u);
    // Only the re-renderer was added to the graph, so its atoms are what marked `a` as drawn in
    // this frame.
    EXPECT_EQ(a.LastRenderedFrame, CSceneGraph::RenderedFrameCount);

    // A new list re-attaches: the next frame files atoms of the live objects only.
    rerenderer.SetGraphicsObjects(rerenderer.GetGraphicsObjects());
    // Atoms are regenerated by this update, not by the setter. The two that remain are those of
    // `a`, one for each of its materials.
    CaptureStdoutOf([&] { Graph.UpdateSceneGraphElements(); });
    EXPECT_EQ(rerenderer.GetSceneAtoms().size(), 2u);
}

// Generation has to end even when the lists form a cycle: first lists second, and second lists
// first again.
TEST_F(ReRendererTest, ItsOwnRenderAtomIsReportedAndReRenderersThatListEachOtherStop)
{
    CGraphicsObject_ReRenderer first(GroupName("First")), second(GroupName("Second"));
    EXPECT_EQ(CountReports(DrawAtom(first, nullptr)), 1u);

    CCountingDrawable drawable;
    first.SetGraphicsObjects(std::vector<CGraphicsObjectBase*>{&second, &drawable});
    second.SetGraphicsObjects(std::vector<CGraphicsObjectBase*>{&first});
    std::vector<CSmartPointer<CSceneAtom>> atoms;
    first.GenerateSceneAtoms(atoms);
    // The cycle adds nothing to the total, and `drawable`, which was given no material, accounts
    // for the single atom.
    EXPECT_EQ(atoms.size(), 1u);
    std::unique_ptr<CGraphicsObjectBase> copy(first.Duplicate());
    // A duplicate keeps the whole list, including the entry that closes the cycle.
    EXPECT_EQ(dynamic_cast<CGraphicsObject_ReRenderer&>(*copy).GetGraphicsObjects().size(), 2u);
}

TEST_F(ReRendererTest, TheGraphicsObjectResourceSharesItsObjectAndTheFactoryMakesAnEmptyOne)
{
    CSmartPointer<CObjectBase> made = Class_CResourceObject_GraphicsObject.GetFactory()();
    auto* resource = dynamic_cast<CResourceObject_GraphicsObject*>(made.Get());
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetGraphicsObject(), nullptr);

    // A weak pointer does not keep the object alive, so it can show whether the holder's end
    // destroyed it.
    CWeakPointer<CGraphicsObjectBase> watch;
    {
        auto* object = new CCountingDrawable("Held");
        watch = object;
        CSmartPointer<CResourceObject_GraphicsObject> holder =
            new CResourceObject_GraphicsObject(CString("held"), *object);
        EXPECT_EQ(holder->GetGraphicsObject(), object);
    }
    // The test never deletes the object itself: the last reference to the resource went with the
    // inner scope, and the object went with it.
    EXPECT_EQ(watch.Get(), nullptr);
}
