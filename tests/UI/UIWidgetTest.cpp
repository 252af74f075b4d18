// Widgets and widget components: defaults, the tree, ownership, materials, visibility and the show/close lifecycle.

#include "framework/UI/UIWidget.h"
#include "framework/game/GameFramework.h"
#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIWidgetComponent_Rotate.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/core/Script.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"
#include "framework/graphics/SceneGraph.h"
#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Listeners are not owned: nothing may delete through their interfaces.
static_assert(!std::is_destructible<CUIEventListener>::value, "listeners are never deleted through");
// The trait is false when the destructor cannot be reached from outside, so giving one of these
// interfaces a public destructor stops the build here.
static_assert(!std::is_destructible<CUIButtonListener>::value, "listeners are never deleted through");
static_assert(!std::is_destructible<CListBoxEventListener>::value, "listeners are never deleted through");

namespace
{
// Counts what the widget calls on it; finishes its transitions only when told to.
class CRecordingComponent : public CUIWidgetComponent
{
public:
    void OnAddToWidget() override { ++Added; }
    void OnShow() override { ++Shown; }
    void OnTransitionStateChanged() override { ++Changes; }
    // Replaces the base step, which would finish at once. While Finish is false the state stays as
    // it is, so a test can hold the owner in its transition for as many updates as it wants.
    void UpdateTransitionIn(float) override
    {
        if (Finish)
            SetTransitionState(EWidgetTransitionState_Shown);
    }
    void UpdateTransitionOut(float) override
    {
        if (Finish)
            SetTransitionState(EWidgetTransitionState_Closed);
    }
    bool OnWidgetDropped(CUIWidget*, const C2DVector&) override
    {
        // Counted whatever the answer is, so a test can tell whether a component was still asked
        // after another one had accepted.
        ++Dropped;
        return Answer;
    }

    int Added = 0;
    int Shown = 0;
    int Changes = 0;
    int Dropped = 0;
    bool Finish = true;
    bool Answer = false;
};

// Tells when it dies.
class CWatchedWidget : public CUIWidget
{
public:
    CWatchedWidget(const char* name, std::vector<std::string>& deaths) : CUIWidget(CString(name)), Deaths(deaths) {}
    // Runs before the base destructor destroys the children, so a parent is recorded ahead of its
    // subtree. The name is copied into the vector as a string and stays readable after the widget
    // is gone.
    ~CWatchedWidget() override { Deaths.push_back(GetWidgetName().c_str()); }

    // Refers to the test's own vector, which must be declared before the widgets so that it
    // outlives them.
    std::vector<std::string>& Deaths;
};

// Records the child events that reach it.
class CEventRoot : public CUIWidget
{
public:
    CEventRoot() : CUIWidget(CString("root")) {}
    // The pointers are kept only to be compared: they show which widget took the event, not which
    // one passed it on.
    void OnChildMouseDown(const CUIMouseEvent&, CUIWidget& child) override { Downs.push_back(&child); }
    void OnChildMouseDrag(const CUIMouseEvent&, CUIWidget& child) override { Drags.push_back(&child); }
    std::vector<CUIWidget*> Downs;
    std::vector<CUIWidget*> Drags;
};

// Runs a handler from its update and its transition update, counting both.
class CHandlerComponent : public CUIWidgetComponent
{
public:
    // The count goes up before the handler runs, because the handler may free the widget this
    // component belongs to. Calling it is the last step, so no member is touched afterwards.
    void Update(float) override
    {
        ++Updates;
        if (OnUpdate)
            OnUpdate();
    }
    // The base call comes first so that the transition still advances; the handler goes last here
    // too, since it may free the widget.
    void UpdateTransitionState(float dt) override
    {
        ++TransitionUpdates;
        CUIWidgetComponent::UpdateTransitionState(dt);
        if (OnUpdate)
            OnUpdate();
    }
    // Empty unless a test sets it; a component without a handler only counts its calls.
    std::function<void()> OnUpdate;
    int Updates = 0;
    int TransitionUpdates = 0;
};

class CUpdateCounter : public CUIWidget
{
public:
    CUpdateCounter() : CUIWidget(CString("counter")) {}
    // Passes the call on to the base, so the widget still does its normal update while being
    // counted.
    void Update(float dt) override
    {
        ++Updates;
        CUIWidget::Update(dt);
    }
    int Updates = 0;
};
} // namespace

TEST(UIWidget, NewWidgetDefaultsAndObjectNamesApartFromWidgetNames)
{
    std::unique_ptr<CUIWidget> widget(CreateObjectOfClass<CUIWidget>(Class_CUIWidget));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetWidgetName(), "unnamed");
    // Only the first 11 characters, the length of "CObjectBase", are compared. The object name is
    // separate from the widget name, which is "unnamed" here.
    EXPECT_EQ(widget->GetName().GetString().substr(0, 11), "CObjectBase");
    EXPECT_TRUE(widget->IsVisible());
    EXPECT_TRUE(widget->IsEnabled());
    EXPECT_TRUE(widget->SaveChildren);
    EXPECT_FALSE(widget->WantsInput());
    EXPECT_EQ(widget->GetTransitionState(), EWidgetTransitionState_None);
    // -1 stands for no lifetime; a widget goes back to it once its lifetime has closed it.
    EXPECT_EQ(widget->GetLifetime(), -1.0f);
    EXPECT_TRUE(widget->RenderDirty);
    EXPECT_EQ(widget->GetPrimitiveList()->GetPriorityGroup().GetString(), "PRIORITY_GROUP_UI");

    std::unique_ptr<CUIWidgetComponent> component(CreateObjectOfClass<CUIWidgetComponent>(Class_CUIWidgetComponent));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetName().GetString().substr(0, 11), "CObjectBase");
    // A component starts out entering, while a new widget has no transition state until it is
    // shown.
    EXPECT_EQ(component->GetTransitionState(), EWidgetTransitionState_TransitioningIn);
}

// Builds two widgets called "button", one under the disabled "panel" and one under "later". The
// second argument of GetChildByName makes the search go below the direct children, and the third
// leaves out disabled ones.
TEST(UIWidget, ChildrenByNameAndPosition)
{
    CUIWidget root(CString("root"));
    auto* disabled = new CUIWidget(CString("panel"));
    root.AddChild(disabled, -1);
    disabled->AddChild(new CUIWidget(CString("button")), -1);
    auto* later = new CUIWidget(CString("later"));
    root.AddChild(later, -1);
    auto* inner = new CUIWidget(CString("button"));
    later->AddChild(inner, -1);
    disabled->SetEnabled(false);

    // The root has two children, so index 2 is just past the end and gives null.
    EXPECT_EQ(root.GetChild(2), nullptr);
    EXPECT_EQ(root.GetChildByName("button", false, false), nullptr);
    // The search reaches the button below the first child before the one below the second.
    EXPECT_EQ(root.GetChildByName("button", true, false), disabled->GetChild(0));
    // Nothing below a disabled child is searched.
    EXPECT_EQ(root.GetChildByName("button", true, true), inner);
    // Names are compared with their case.
    EXPECT_EQ(root.GetChildByName("Button", true, false), nullptr);
    // A disabled child is itself skipped too, not only what lies below it.
    EXPECT_EQ(root.GetChildByName("panel", false, true), nullptr);

    // Index 0 inserts in front and moves the others up by one, whereas -1 appends.
    root.AddChild(new CUIWidget(CString("first")), 0);
    EXPECT_EQ(root.GetChild(0)->GetWidgetName(), "first");
    EXPECT_EQ(inner->GetParent(), later);
}

TEST(UIWidget, DestroyingAWidgetDestroysItsSubtreeButNotARemovedChild)
{
    std::vector<std::string> deaths;
    auto* root = new CWatchedWidget("root", deaths);
    auto* kept = new CWatchedWidget("kept", deaths);
    auto* child = new CWatchedWidget("child", deaths);
    root->AddChild(kept, -1);
    root->AddChild(child, -1);
    child->AddChild(new CWatchedWidget("grandchild", deaths), -1);
    // A smart pointer elsewhere does not keep a child its parent destroys, nor delete it again.
    CSmartPointer<CUIWidget> holder(child);
    // Removing with true takes the child out at once without destroying it. From then on the test
    // has to delete it, which it does only after checking the list of deaths.
    root->RemoveChild(*kept, true);
    EXPECT_EQ(root->GetNumChildren(), 1u);

    delete root;
    EXPECT_EQ(holder.Get(), nullptr);
    // "kept" is missing because it had left the tree, and each name appears once although a smart
    // pointer still referred to "child".
    EXPECT_EQ(deaths, (std::vector<std::string>{"root", "child", "grandchild"}));
    delete kept;
}

TEST(UIWidget, ComponentsMatchTheirExactClassAndAreAllAskedAboutDrops)
{
    CUIWidget widget(CString("w"));
    auto* first = new CRecordingComponent();
    auto* second = new CRecordingComponent();
    // The first component accepts the drop, so the count on the second shows that an acceptance
    // does not end the round.
    first->Answer = true;
    widget.AddComponent(*first);
    widget.AddComponent(*second);
    auto* rotate = new CUIWidgetComponent_Rotate();
    widget.AddComponent(*rotate);

    // The recording components are of a class without a record of its own: the base record matches them.
    EXPECT_EQ(widget.GetComponent(Class_CUIWidgetComponent_Rotate), rotate);
    EXPECT_EQ(widget.GetComponent(Class_CUIWidgetComponent_Script), nullptr);
    std::vector<CUIWidgetComponent*> found;
    widget.GetComponents(Class_CUIWidgetComponent_Rotate, found);
    // The two recording components were added earlier but are not in the list.
    EXPECT_EQ(found, (std::vector<CUIWidgetComponent*>{rotate}));

    CUIWidget onlyDerived(CString("d"));
    onlyDerived.AddComponent(*new CUIWidgetComponent_Rotate());
    // The match is on the exact class: asking for the base does not find a component of a derived
    // class that has its own record.
    EXPECT_EQ(onlyDerived.GetComponent(Class_CUIWidgetComponent), nullptr);

    // One acceptance is enough for the widget to answer true, although the second component
    // declined.
    EXPECT_TRUE(widget.OnWidgetDropped(nullptr, C2DVector()));
    EXPECT_EQ(first->Dropped, 1);
    EXPECT_EQ(second->Dropped, 1);
    EXPECT_EQ(widget.GetScript(), nullptr);
}

TEST(UIWidget, PointerEventsReachTheAncestorsWithTheWidgetThatTookThem)
{
    CEventRoot root;
    auto* middle = new CUIWidget(CString("middle"));
    auto* leaf = new CUIWidget(CString("leaf"));
    root.AddChild(middle, -1);
    middle->AddChild(leaf, -1);
    const CUIMouseEvent event(C2DVector(1.0f, 2.0f), C2DVector(0.5f, 0.5f),
                              CInputEvent(nullptr, EGameInputControl_Key_Space), 0);
    // The drag is sent before the press on purpose: it sets DraggedSinceDown, and the press must
    // then clear it. In the other order the reset would not be seen.
    EXPECT_TRUE(leaf->OnMouseDrag(event));
    EXPECT_TRUE(leaf->DraggedSinceDown);
    EXPECT_TRUE(leaf->OnMouseDown(event));
    EXPECT_FALSE(leaf->DraggedSinceDown);
    // The event passes through "middle" on its way up, yet the root is told of the leaf, and only
    // once.
    EXPECT_EQ(root.Downs, (std::vector<CUIWidget*>{leaf}));
    EXPECT_EQ(root.Drags, (std::vector<CUIWidget*>{leaf}));
    EXPECT_TRUE(root.OnMouseUp(event));
    // Entering is not taken by a plain widget, unlike press, drag and release.
    EXPECT_FALSE(root.OnMouseEnter());
    EXPECT_EQ(root.DragThreshold().X, 5.0f);
}

TEST(UIWidgetComponent, OwnerAndTransitionStateRules)
{
    CUIWidget widget(CString("w"));
    auto* component = new CRecordingComponent();
    widget.AddComponent(*component);
    EXPECT_EQ(component->GetOwner(), &widget);
    EXPECT_EQ(component->Added, 1);
    // Setting the same owner again still calls OnAddToWidget: SetOwner does not compare with the
    // current owner, so work done in that hook has to bear being repeated.
    component->SetOwner(&widget);
    EXPECT_EQ(component->Added, 2);

    // A component is already entering when it is made, so this sets the state it has and reports
    // no change. Only the next call, to Shown, is a real change.
    component->SetTransitionState(EWidgetTransitionState_TransitioningIn);
    EXPECT_EQ(component->Changes, 0);
    component->SetTransitionState(EWidgetTransitionState_Shown);
    EXPECT_EQ(component->Changes, 1);

    // The base's own finishing steps change the state without telling.
    CUIWidgetComponent plain;
    // The base finishes either transition in a single update, and it does so here without an
    // owner.
    plain.UpdateTransitionState(0.1f);
    EXPECT_EQ(plain.GetTransitionState(), EWidgetTransitionState_Shown);
    plain.Close();
    plain.UpdateTransitionState(0.1f);
    EXPECT_EQ(plain.GetTransitionState(), EWidgetTransitionState_Closed);
}

TEST(UIWidget, SettingASharedMaterialTurnsOffDepthForEveryUser)
{
    CSmartPointer<CResourceObject_Material> shared = new CResourceObject_Material(CString("shared"));
    // Two passes: every pass draws without depth.
    shared->SetDiffuseColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), 1);
    CUIWidget first(CString("a"));
    CUIWidget second(CString("b"));
    first.SetMaterial(shared);
    // Turns one depth setting back on in each pass, so the checks pass only if the second
    // SetMaterial clears them again. The first widget is the one asked, because both use the same
    // material object and not copies of it.
    shared->EnableDepthWrite(true, 0);
    shared->SetDepthTestFunction(RSZTEST_LEqual, 1);
    second.SetMaterial(shared);
    EXPECT_FALSE(first.GetMaterial()->IsDepthWriteEnabled(1));
    EXPECT_EQ(first.GetMaterial()->GetDepthTestFunction(1), RSZTEST_Always);
    EXPECT_FALSE(first.GetMaterial()->IsDepthWriteEnabled(0));
    EXPECT_EQ(first.GetMaterial()->GetDepthTestFunction(0), RSZTEST_Always);
    // Null is accepted and leaves the widget without a material.
    second.SetMaterial(nullptr);
    EXPECT_EQ(second.GetMaterial(), nullptr);
}

TEST(UIWidget, ShowingAHiddenParentAgainKeepsAChildHiddenOnItsOwnHidden)
{
    CUIWidget parent(CString("p"));
    auto* hiddenChild = new CUIWidget(CString("h"));
    auto* child = new CUIWidget(CString("c"));
    parent.AddChild(hiddenChild, -1);
    parent.AddChild(child, -1);
    // Hidden on its own before the parent is hidden. IsVisible gives the widget's own flag, while
    // Visible on the primitive list is the result after the ancestors are taken into account.
    hiddenChild->SetVisible(false);
    parent.SetVisible(false);
    // Hiding the parent reaches the child's primitive list but leaves the child's own flag set,
    // which is what lets it come back with the parent.
    EXPECT_FALSE(child->GetPrimitiveList()->Visible);
    EXPECT_TRUE(child->IsVisible());
    parent.SetVisible(true);
    EXPECT_TRUE(child->GetPrimitiveList()->Visible);
    EXPECT_FALSE(hiddenChild->GetPrimitiveList()->Visible);
    EXPECT_FALSE(hiddenChild->IsVisible());
}

TEST(UIWidgetLifecycle, ShowOnceAndInitiallyClosedChildren)
{
    // Declared before the widgets so that it is destroyed after them: their primitive lists point
    // to it.
    CSceneGraph graph;
    CUIWidget parent(CString("p"));
    auto* component = new CRecordingComponent();
    component->Finish = false;
    parent.AddComponent(*component);
    auto* closedChild = new CUIWidget(CString("closed"));
    // Has to be set before the parent is shown, since Show on the parent then passes this child
    // by: it gets neither a state nor a scene graph.
    closedChild->InitiallyClosed = true;
    parent.AddChild(closedChild, -1);

    parent.Show(&graph);
    // The second call finds the parent already entering and does not tell the component again.
    parent.Show(&graph);
    EXPECT_EQ(component->Shown, 1);
    EXPECT_EQ(parent.GetPrimitiveList()->SceneGraph, &graph);
    EXPECT_EQ(closedChild->GetTransitionState(), EWidgetTransitionState_None);
    EXPECT_EQ(closedChild->GetPrimitiveList()->SceneGraph, nullptr);

    // The component still entering holds the parent; once it is done, the parent is shown.
    parent.UpdateTransitionState(0.1f);
    EXPECT_EQ(parent.GetTransitionState(), EWidgetTransitionState_TransitioningIn);
    component->Finish = true;
    parent.UpdateTransitionState(0.1f);
    EXPECT_EQ(parent.GetTransitionState(), EWidgetTransitionState_Shown);

    // An initially-closed child that is entering does not hold its parent.
    closedChild->Show(&graph);
    EXPECT_EQ(closedChild->GetTransitionState(), EWidgetTransitionState_TransitioningIn);
    EXPECT_EQ(parent.GetTransitionState(), EWidgetTransitionState_Shown);

    // It closes with its parent; a component still leaving holds the closed parent.
    component->Finish = false;
    parent.Close();
    // GetOwnTransitionState gives the widget's state alone, while GetTransitionState also takes
    // its components into account. The two differ just below: the parent itself is closed, but
    // counts as leaving until its component is done.
    EXPECT_EQ(closedChild->GetOwnTransitionState(), EWidgetTransitionState_TransitioningOut);
    parent.UpdateTransitionState(0.1f);
    EXPECT_EQ(parent.GetOwnTransitionState(), EWidgetTransitionState_Closed);
    EXPECT_EQ(parent.GetTransitionState(), EWidgetTransitionState_TransitioningOut);
    component->Finish = true;
    parent.UpdateTransitionState(0.1f);
    EXPECT_EQ(parent.GetTransitionState(), EWidgetTransitionState_Closed);

    // A child added to a shown parent is shown into its graph.
    CUIWidget shownParent(CString("s"));
    shownParent.Show(&graph);
    auto* late = new CUIWidget(CString("late"));
    // The parent is already entering a graph, so adding the child is enough and the test makes no
    // Show call for it.
    shownParent.AddChild(late, -1);
    EXPECT_EQ(late->GetOwnTransitionState(), EWidgetTransitionState_TransitioningIn);
    EXPECT_EQ(late->GetPrimitiveList()->SceneGraph, &graph);
}

// With steps of 0.5 the age reaches 2.0 at update 4, which does not yet pass the lifetime of 2.0.
// At update 5 it is 2.5 and the widget closes.
TEST(UIWidgetLifecycle, LifetimeClosesOnceAfterTheAgePassesIt)
{
    CUIWidget widget(CString("w"));
    auto* component = new CRecordingComponent();
    widget.AddComponent(*component);
    widget.SetLifetime(2.0f);
    int closedIn = 0;
    for (int update = 1; update <= 8; ++update)
    {
        const EWidgetTransitionState before = widget.GetOwnTransitionState();
        widget.Update(0.5f);
        // Looks for the step into TransitioningOut rather than the state itself, so an update that
        // finds the widget still leaving is not counted as another close.
        if (before != EWidgetTransitionState_TransitioningOut &&
            widget.GetOwnTransitionState() == EWidgetTransitionState_TransitioningOut)
        {
            EXPECT_EQ(closedIn, 0) << "closed twice";
            closedIn = update;
        }
        // Lets the closing finish within the same round. A second close would then show up as a
        // new step into TransitioningOut instead of being hidden by the first.
        widget.UpdateTransitionState(0.5f);
    }
    EXPECT_EQ(closedIn, 5);
    // The lifetime is cleared by the close, which keeps the updates 6 to 8 from closing again. The
    // age goes on regardless: 8 * 0.5 = 4.
    EXPECT_EQ(widget.GetLifetime(), -1.0f);
    EXPECT_FLOAT_EQ(widget.GetAge(), 4.0f);
}

TEST(UIWidgetLifecycle, PausedWidgetsDoNotAgeOrUpdateChildrenButRemoveQueuedOnes)
{
    CSceneGraph graph;
    CUIWidget parent(CString("p"));
    auto* counter = new CUpdateCounter();
    // Held here because a removed child is no longer destroyed by its parent.
    std::unique_ptr<CUIWidget> a(new CUIWidget(CString("a")));
    std::unique_ptr<CUIWidget> b(new CUIWidget(CString("b")));
    parent.AddChild(counter, -1);
    parent.AddChild(a.get(), -1);
    parent.AddChild(b.get(), -1);
    parent.Show(&graph);

    // With false the removal is only queued; the child stays in the list until the parent's next
    // Update.
    parent.RemoveChild(*a, false);
    parent.RemoveChild(*b, false);
    // Queued twice: the second entry finds nothing and is dropped.
    parent.RemoveChild(*a, false);
    parent.Paused = true;
    // The queue is worked off even while paused. Only the ageing and the children's updates stop,
    // so the counter stays at 0 and is the one child left.
    parent.Update(1.0f);
    EXPECT_EQ(parent.GetAge(), 0.0f);
    EXPECT_EQ(counter->Updates, 0);
    EXPECT_EQ(parent.GetNumChildren(), 1u);
    for (CUIWidget* removed : {a.get(), b.get()})
    {
        EXPECT_EQ(removed->GetOwnTransitionState(), EWidgetTransitionState_None);
        EXPECT_EQ(removed->GetPrimitiveList()->SceneGraph, nullptr);
        // Leaving the list resets the state and the scene graph, but the removed widget still
        // points to its former parent.
        EXPECT_EQ(removed->GetParent(), &parent);
    }

    parent.Paused = false;
    parent.Update(1.0f);
    EXPECT_EQ(counter->Updates, 1);
}

TEST(UIWidgetLifecycle, RemoveOnCloseLeavesAtTheParentsNextUpdate)
{
    CUIWidget parent(CString("p"));
    std::unique_ptr<CUIWidget> child(new CUIWidget(CString("c")));
    parent.AddChild(child.get(), -1);
    child->RemoveOnClose = true;
    // Telling the parent that it has closed reaches the child, which then queues its own removal.
    // It is still counted until the Update that follows.
    parent.OnClosed();
    EXPECT_EQ(parent.GetNumChildren(), 1u);
    parent.Update(0.1f);
    EXPECT_EQ(parent.GetNumChildren(), 0u);
}

TEST(UIWidgetLifecycle, RemovedWidgetsNobodyHoldsAreFreedWithTheUIManager)
{
    CTempWorkingFolder folder;
    std::vector<std::string> deaths;
    CGameFramework* game = nullptr;
    // Whatever the framework prints while it starts is captured, to keep it out of the test's
    // output.
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    {
        // The inner block ends the parent's life before the last check, so that the death of
        // "readded" can be seen.
        CUIWidget parent(CString("parent"));
        auto* dropped = new CWatchedWidget("dropped", deaths);
        auto* queued = new CWatchedWidget("queued", deaths);
        auto* queuedLater = new CWatchedWidget("queued later", deaths);
        auto* readded = new CWatchedWidget("readded", deaths);
        for (CUIWidget* child : {static_cast<CUIWidget*>(dropped), static_cast<CUIWidget*>(queued),
                                 static_cast<CUIWidget*>(queuedLater), static_cast<CUIWidget*>(readded)})
            parent.AddChild(child, -1);
        parent.RemoveChild(*dropped, true);
        parent.RemoveChild(*queued, false);
        parent.RemoveChild(*queuedLater, false);
        parent.RemoveChild(*readded, true);
        // Runs the queued removals without letting time pass.
        parent.Update(0.0f);
        // A script may add a removed widget again; its parent owns it once more.
        parent.AddChild(readded, -1);
        // Neither way of removing deletes anything; the widgets wait with the manager.
        EXPECT_TRUE(deaths.empty());
        EXPECT_EQ(queued->GetOwnTransitionState(), EWidgetTransitionState_None);

        // The manager frees them in the order they were removed: the queue runs from its last entry.
        CaptureStdoutOf([&] { delete game; });
        // "dropped" left at once, and the Update then removed the two queued ones, last entry
        // first. "readded" has left the manager's care and outlives it, to die with its parent.
        EXPECT_EQ(deaths, (std::vector<std::string>{"dropped", "queued later", "queued"}));
        EXPECT_EQ(parent.GetChild(0), readded);
    }
    EXPECT_EQ(deaths.back(), "readded");
}

// A handler run from a widget's per-frame walks may change its lists or free the widget: the walk goes on over the
// live lists (each entry once, entries added meanwhile waiting for the next frame) and never touches a freed widget.
TEST(UIWidgetLifecycle, FrameWalksSurviveHandlersThatChangeTheTreeOrFreeTheWidget)
{
    // Runs the whole scene once for each walk, with the same handlers. The two lambdas below pick
    // the call to make and the counter that belongs to it.
    for (const bool transition : {false, true})
    {
        SCOPED_TRACE(transition ? "transition walk" : "update walk");
        const auto frame = [transition](CUIWidget& widget) {
            transition ? widget.UpdateTransitionState(0.1f) : widget.Update(0.1f);
        };
        const auto calls = [transition](const CHandlerComponent& c) {
            return transition ? c.TransitionUpdates : c.Updates;
        };
        CUIWidget parent(CString("parent"));
        // The first child takes itself out of the tree at once; the second frees itself; the third is still reached.
        auto* leaving = new CUIWidget(CString("leaving"));
        auto* freed = new CUIWidget(CString("freed"));
        auto* last = new CUIWidget(CString("last"));
        // Once out of the tree the widget is not destroyed by the parent, so it needs an owner
        // here.
        std::unique_ptr<CUIWidget> leavingOwner(leaving);
        for (CUIWidget* child : {leaving, freed, last})
            parent.AddChild(child, -1);
        auto* leaves = new CHandlerComponent;
        leaves->OnUpdate = [&parent, leaving] { parent.RemoveChild(*leaving, true); };
        leaving->AddComponent(*leaves);
        auto* frees = new CHandlerComponent;
        CWeakPointer<CHandlerComponent> freesWatch(frees);
        // Deletes the widget while the walk is inside that widget's own list of components, with
        // one more component still to come.
        frees->OnUpdate = [freed] { delete freed; };
        auto* neverRun = new CHandlerComponent;
        // Only watched, not held: its counters must not be read after the widget has gone.
        CWeakPointer<CHandlerComponent> neverRunWatch(neverRun);
        freed->AddComponent(*frees);
        freed->AddComponent(*neverRun);
        auto* adds = new CHandlerComponent;
        auto* added = new CHandlerComponent;
        // Held so that its counters can be read whatever happens to the widget's list.
        CSmartPointer<CHandlerComponent> addedHeld(added);
        adds->OnUpdate = [last, added] {
            // Adds the component in the first frame only: the count is 1 then and 2 from then on.
            // Without the check the same component would be added again in the second frame.
            if (last->GetNumComponents() < 2)
                last->AddComponent(*added);
        };
        last->AddComponent(*adds);

        frame(parent);
        EXPECT_EQ(calls(*leaves), 1);
        // The component that freed its widget lived through its own call, and went with the widget after it.
        EXPECT_EQ(freesWatch.Get(), nullptr);
        EXPECT_EQ(neverRunWatch.Get(), nullptr);
        EXPECT_EQ(calls(*adds), 1);
        // Added during the walk, so it has to wait for the next frame.
        EXPECT_EQ(calls(*added), 0);
        // Three children minus the removed one: the entry of the deleted child still counts, and
        // the second frame has to get past it.
        ASSERT_EQ(parent.GetNumChildren(), 2u);

        frame(parent);
        EXPECT_EQ(calls(*leaves), 1);
        EXPECT_EQ(calls(*adds), 2);
        EXPECT_EQ(calls(*added), 1);
    }
}

TEST(UIWidgetLifecycle, AWarmFrameWalkTakesNoBlock)
{
    CUIWidget parent(CString("parent"));
    std::vector<CHandlerComponent*> components;
    for (int i = 0; i < 3; ++i)
    {
        auto* child = new CUIWidget(CString("child"));
        parent.AddChild(child, -1);
        // Each round gives one component to the parent and one to the new child, so the parent
        // ends with three and there are six in all.
        for (CUIWidget* widget : {&parent, child})
        {
            components.push_back(new CHandlerComponent);
            widget->AddComponent(*components.back());
        }
    }
    // One round beforehand lets any storage that is kept between frames grow to its size, so that
    // it is not counted.
    parent.Update(0.1f);
    parent.UpdateTransitionState(0.1f);
    const size_t before = AllocationCounter::Count();
    for (int i = 0; i < 10; ++i)
    {
        parent.Update(0.1f);
        parent.UpdateTransitionState(0.1f);
    }
    // Read before the loop of checks, so nothing done there can count. The 20 walks in between
    // must take no memory at all.
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    for (const CHandlerComponent* component : components)
        EXPECT_EQ(component->Updates, 11);
}

namespace
{
// Runs a handler when its widget shows it, closes it or tells it that it has closed.
class CLifecycleHandlerComponent : public CUIWidgetComponent
{
public:
    // The three hooks share one counter, since each walk is expected to reach a component through
    // just one of them.
    void OnShow() override { Run(); }
    void OnClose() override { Run(); }
    void OnClosed() override { Run(); }
    // Counts first and calls the handler last, because the handler may free the widget or its
    // parent.
    void Run()
    {
        ++Calls;
        if (Handler)
            Handler();
    }
    std::function<void()> Handler;
    int Calls = 0;
};
} // namespace

// Showing, closing and telling a tree that it has closed walk its lists while handlers change them or free widgets:
// a child that leaves its parent, one that frees itself, and one that frees the parent (which takes every child with
// it). Each walk goes on with what is still there and stops once its widget is gone.
TEST(UIWidgetLifecycle, ShowAndCloseWalksSurviveHandlersThatChangeTheTreeOrFreeTheWidget)
{
    CSceneGraph graph;
    const std::pair<const char*, std::function<void(CUIWidget&)>> walks[] = {
        {"show", [&graph](CUIWidget& widget) { widget.Show(&graph); }},
        {"close", [](CUIWidget& widget) { widget.Close(); }},
        {"closed", [](CUIWidget& widget) { widget.OnClosed(); }},
    };
    for (const auto& walk : walks)
    {
        SCOPED_TRACE(walk.first);
        // A plain pointer, because one of the handlers deletes the parent; the weak pointer tells
        // whether that happened.
        auto* parent = new CUIWidget(CString("parent"));
        CWeakPointer<CUIWidget> parentWatch(parent);
        auto* leaving = new CUIWidget(CString("leaving"));
        std::unique_ptr<CUIWidget> leavingOwner(leaving);
        auto* freed = new CUIWidget(CString("freed"));
        auto* reached = new CUIWidget(CString("reached"));
        auto* freesParent = new CUIWidget(CString("frees the parent"));
        // The order matters: "reached" comes after the two that leave or free themselves and shows
        // that the walk goes on, and the one that frees the parent comes last so that the others
        // have had their turn.
        for (CUIWidget* child : {leaving, freed, reached, freesParent})
            parent->AddChild(child, -1);
        // Returns a smart pointer that holds the component, so its count can still be read after
        // the widget it was added to has been deleted.
        auto handler = [](CUIWidget& widget, std::function<void()> run) {
            auto* component = new CLifecycleHandlerComponent;
            component->Handler = std::move(run);
            widget.AddComponent(*component);
            return CSmartPointer<CLifecycleHandlerComponent>(component);
        };
        const auto leaves = handler(*leaving, [parent, leaving] { parent->RemoveChild(*leaving, true); });
        const auto frees = handler(*freed, [freed] { delete freed; });
        // A null handler makes an empty function, so this component is only counted.
        const auto reaches = handler(*reached, nullptr);
        const auto freesAll = handler(*freesParent, [parent] { delete parent; });
        const auto parentsOwn = handler(*parent, nullptr);
        walk.second(*parent);
        EXPECT_EQ(leaves->Calls, 1);
        EXPECT_EQ(frees->Calls, 1);
        EXPECT_EQ(reaches->Calls, 1);
        EXPECT_EQ(freesAll->Calls, 1);
        // The parent's own component is told before its children when closing, and not at all once they freed it.
        EXPECT_EQ(parentsOwn->Calls, walk.first == std::string("show") ? 0 : 1);
        EXPECT_EQ(parentWatch.Get(), nullptr);
        // "leaving" outlives the parent, and its link to it must have been cleared and not left
        // dangling.
        EXPECT_EQ(leaving->GetParent(), nullptr);
    }
}
