// List boxes lay their items out, scroll with a fling that slows down and stops at either end, tell listeners of
// presses (on release, or on touch-down when the UI asks for it) and of drags across the list, keep ids mapped to
// positions through additions and removals, and read items and the default item from XML.

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIButton.h"
#include "framework/UI/UIManager.h"
#include "framework/core/Property.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/UIPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps ids rather than widgets, so the record stays readable when an item has since been removed.
class CListRecorder : public CListBoxEventListener
{
public:
    void ListBoxItemPressed(CListBoxWidget&, unsigned int id, CUIWidget*) override { Pressed.push_back(id); }
    void ListBoxItemDragged(CListBoxWidget&, unsigned int id, CUIWidget*, const CUIMouseEvent&) override
    {
        Dragged.push_back(id);
    }
    std::vector<unsigned int> Pressed;
    std::vector<unsigned int> Dragged;
};

// A 100 x 100 list of items 100 wide and 20 high, ids 0, 1, ...
std::unique_ptr<CListBoxWidget> ListOf(unsigned int count)
{
    std::unique_ptr<CListBoxWidget> list(new CListBoxWidget(CString("listbox")));
    list->SetBounds(0.0f, 0.0f, 100.0f, 100.0f);
    for (unsigned int i = 0; i < count; ++i)
    {
        auto* item = new CUIWidget(CString("item"));
        // The position given here does not last. The list lays items out below a padding of 4, so
        // item i starts at 4 + 20 x i and item 1 lands at 24. The size is what counts.
        item->SetBounds(0.0f, 0.0f, 100.0f, 20.0f);
        list->AddItem(i, *item);
    }
    return list;
}

class UIListBoxTest : public testing::Test
{
protected:
    // The flag is static, so it is put back for the tests that expect a press on release.
    void TearDown() override { CUIManager::ButtonPressOnTouchDown = false; }
    CListRecorder Recorder;
};
} // namespace

TEST_F(UIListBoxTest, ItemsThatFitNeverScrollAndAReleaseWithoutDragPressesTheItem)
{
    auto list = ListOf(2);
    EXPECT_EQ(list->GetWidgetName(), "layout");
    EXPECT_EQ(list->GetPadding(), 4.0f);
    // Two items need 4 + 2 x 20 = 44 of the 100 available, so there is nothing to scroll.
    EXPECT_FALSE(list->ShouldScroll());
    list->RegisterListBoxListener(Recorder);
    CUIWidget* item = list->GetItem(1);
    EXPECT_EQ(item->GetPosition().Y, 24.0f);

    item->OnMouseDown(At(50, 30));
    // The pointer moves 30 along the list. As the list cannot scroll, this is an item drag, not a
    // fling, and the release after it must not count as a press.
    item->OnMouseDrag(At(50, 60));
    item->OnMouseUp(At(50, 60));
    EXPECT_EQ(Recorder.Dragged, std::vector<unsigned int>{1});
    EXPECT_TRUE(Recorder.Pressed.empty());
    EXPECT_EQ(list->GetScrollVelocity().Y, 0.0f);

    item->OnMouseDown(At(50, 30));
    item->OnMouseUp(At(50, 30));
    EXPECT_EQ(Recorder.Pressed, std::vector<unsigned int>{1});
    // A press also selects the item.
    EXPECT_EQ(list->GetSelectedIndex(), 1);

    // With press-on-touch-down the press is heard on the way down only.
    CUIManager::ButtonPressOnTouchDown = true;
    Recorder.Pressed.clear();
    // The press is recorded on touch; the release that follows must leave the count at one.
    list->GetItem(0)->OnMouseDown(At(50, 10));
    EXPECT_EQ(Recorder.Pressed, std::vector<unsigned int>{0});
    list->GetItem(0)->OnMouseUp(At(50, 10));
    EXPECT_EQ(Recorder.Pressed.size(), 1u);
    list->UnregisterListBoxListener(Recorder);
}

TEST_F(UIListBoxTest, AGestureThatMovesAcrossFirstStaysAnItemDragAndOneAlongScrolls)
{
    auto list = ListOf(10);
    // Ten items need 204 in a height of 100. The gestures below make sense only in a list that
    // scrolls, hence the ASSERT.
    ASSERT_TRUE(list->ShouldScroll());
    list->RegisterListBoxListener(Recorder);
    CUIWidget* item = list->GetItem(2);
    // Item 2 covers y 44 to 64, so the touch at 50 is inside it.
    item->OnMouseDown(At(50, 50));
    // The first move goes 10 across and settles the kind of gesture. The 30 along the list that
    // follow are still reported as a drag of item 2 and give no scroll speed.
    item->OnMouseDrag(At(60, 50));
    item->OnMouseDrag(At(60, 80));
    EXPECT_EQ(Recorder.Dragged, (std::vector<unsigned int>{2, 2}));
    EXPECT_EQ(list->GetScrollVelocity().Y, 0.0f);
    item->OnMouseUp(At(60, 80));

    Recorder.Dragged.clear();
    item->OnMouseDown(At(50, 50));
    // This time the first move goes 3 along the list, so the gesture scrolls. The 8 across in the
    // next move no longer turn it into an item drag.
    item->OnMouseDrag(At(50, 47));
    item->OnMouseDrag(At(58, 46));
    EXPECT_TRUE(Recorder.Dragged.empty());
    // The speed comes from the last step alone: from 47 to 46 is -1, times 20 gives -20. The
    // earlier step of -3 is not added in.
    EXPECT_FLOAT_EQ(list->GetScrollVelocity().Y, -20.0f);
    item->OnMouseUp(At(58, 46));
    EXPECT_TRUE(Recorder.Pressed.empty());
    EXPECT_EQ(list->DragThreshold().Y, 5.0f);
    // Sideways movement has in effect no limit here, as a value this large is out of reach on a
    // screen.
    EXPECT_GT(list->DragThreshold().X, 1e30f);
    list->UnregisterListBoxListener(Recorder);
}

TEST_F(UIListBoxTest, AFlingSlowsToRestAndClampsAtEitherEnd)
{
    auto list = ListOf(10);
    // Content 4 + 10 x 20 = 204 in a list 100 high.
    list->OnMouseDown(At(50, 50));
    list->OnMouseDrag(At(50, 53));
    // The pointer moved 3 along the list, and 3 x 20 = 60.
    EXPECT_FLOAT_EQ(list->GetScrollVelocity().Y, 60.0f);
    list->Update(0.1f);
    list->Update(0.1f);
    EXPECT_GT(list->GetScrollVelocity().Y, 0.0f);
    // Moving toward the start from the start: held at 0.
    EXPECT_EQ(list->GetOrigin().Y, 0.0f);
    // The speed is still above 0 after two updates of 0.1 s and has to be gone after the third,
    // which is why it is compared with a tolerance and not exactly.
    list->Update(0.1f);
    EXPECT_NEAR(list->GetScrollVelocity().Y, 0.0f, 1e-4f);

    list->OnMouseDown(At(50, 50));
    list->OnMouseDrag(At(50, 0));
    // From 50 to 0 is -50, times 20 gives -1000. That is fast enough for the next update to run
    // past the end of the content, which tests the clamp.
    EXPECT_FLOAT_EQ(list->GetScrollVelocity().Y, -1000.0f);
    list->Update(0.5f);
    // The furthest scroll puts the content's end at the list's end: 100 - 204 = -104. The last
    // item, which ends at 204, then ends at 100.
    EXPECT_FLOAT_EQ(list->GetOrigin().Y, 100.0f - 204.0f);
    EXPECT_FLOAT_EQ(list->GetItem(9)->GetBounds().Max.Y, 100.0f);
    // Items beyond the list are hidden.
    EXPECT_FALSE(list->GetItem(0)->IsVisible());
    EXPECT_TRUE(list->GetItem(9)->IsVisible());
}

TEST_F(UIListBoxTest, IdsFollowAdditionsAndRemovalsAndAReusedIdKeepsItsNewerItem)
{
    auto list = ListOf(0);
    auto* older = new CUIWidget(CString("older"));
    auto* newer = new CUIWidget(CString("newer"));
    older->SetBounds(0.0f, 0.0f, 100.0f, 20.0f);
    newer->SetBounds(0.0f, 0.0f, 100.0f, 20.0f);
    list->AddItem(7, *older);
    // Reusing the id moves it to the newer item but does not remove the older one, which keeps its
    // index and its place in the layout.
    list->AddItem(7, *newer);
    EXPECT_EQ(list->GetItemFromID(7), newer);
    EXPECT_EQ(list->GetItem(0), older);
    EXPECT_EQ(older->GetPosition().Y, 4.0f);
    EXPECT_EQ(newer->GetPosition().Y, 24.0f);
    EXPECT_TRUE(older->NotSaved);
    EXPECT_TRUE(older->Draggable);
    // Removing the older item leaves the id with the newer one.
    list->RemoveItemFromIndex(0);
    // Removing an item must not blindly drop its id, since id 7 already belongs to another item.
    // The newer item's index falls from 1 to 0, and it moves up from 24 to 4.
    EXPECT_EQ(list->GetItemFromID(7), newer);
    EXPECT_EQ(list->GetItemIndexFromID(7), 0);
    EXPECT_EQ(newer->GetPosition().Y, 4.0f);

    auto three = ListOf(3);
    three->SetSelectedIndex(2);
    // The items with ids 1 and 2 move down to indices 0 and 1, and the removed id 0 now gives -1.
    three->RemoveItemFromIndex(0);
    EXPECT_EQ(three->GetItemIndexFromID(0), -1);
    EXPECT_EQ(three->GetItemIndexFromID(1), 0);
    EXPECT_EQ(three->GetItemIndexFromID(2), 1);
    // The selection is a bare index and does not follow the removal. With two items left, 2 points
    // past the end, which is the invalid selection used for the press below.
    EXPECT_EQ(three->GetSelectedIndex(), 2);
    EXPECT_EQ(three->GetItemIDFromWidget(three->GetItem(1)), 2u);
    // The list itself is a widget but not one of its items, so it has no id.
    EXPECT_EQ(three->GetItemIDFromWidget(list.get()), CListBoxWidget::NoID);
    // Pressing with no valid selection tells nobody.
    three->RegisterListBoxListener(Recorder);
    three->OnItemPressed();
    EXPECT_TRUE(Recorder.Pressed.empty());
    three->UnregisterListBoxListener(Recorder);

    // User data: the same property is kept, another replaces it; an unknown id leaves it with the caller.
    auto* data = new CProperty_Int(1);
    three->SetItemUserData(1, data);
    // Setting the same pointer twice must not free it as if it were being replaced; the next line
    // still expects it back.
    three->SetItemUserData(1, data);
    EXPECT_EQ(three->GetItemUserData(1), data);
    three->SetItemUserData(1, new CProperty_Int(2));
    // The id 99 belongs to no item, so the list must not take this property over. The unique_ptr
    // still owns it and would free it a second time if the list did.
    std::unique_ptr<CProperty_Int> kept(new CProperty_Int(3));
    three->SetItemUserData(99, kept.get());
    EXPECT_EQ(three->GetItemUserData(99), nullptr);
    three->ClearItems();
    EXPECT_EQ(three->GetNumItems(), 0u);
    // Emptying the list does reset the selection, unlike removing a single item.
    EXPECT_EQ(three->GetSelectedIndex(), -1);
}

TEST_F(UIListBoxTest, XmlItemsTakeTheirCountAsIdAndOverlaysTakeNoInput)
{
    std::unique_ptr<CListBoxWidget> list(new CListBoxWidget(CString("listbox")));
    auto element = ParseXml("<object vertical='true' scrollable='false'>"
                            "<Item class='CUIWidget' WidgetName='a'/><Item class='CUIWidget' ID='5'/>"
                            "<Item class='CUIWidget' WidgetName='c'/><Item class='NoSuchClass'/>"
                            "<Item class='CUIWidgetComponent_Blink'/></object>");
    ASSERT_NE(element, nullptr);
    CaptureStdoutOf([&] { list->ReadFromXML(*element); });
    // Five entries give three items: one names a class that does not exist, and another names a
    // component, which is not a widget. Both are skipped.
    ASSERT_EQ(list->GetNumItems(), 3u);
    EXPECT_FALSE(list->Scrollable);
    EXPECT_EQ(list->GetItemFromID(0)->GetWidgetName(), "a");
    // An item without an ID takes the number of items already there, so the first gets 0 and the
    // third gets 2, although the second one asked for 5.
    EXPECT_EQ(list->GetItemFromID(2)->GetWidgetName(), "c");

    // Written back, the items come back with their ids.
    CXmlElement written(CString("object"));
    list->WriteToXML(written, false);
    std::unique_ptr<CListBoxWidget> copy(new CListBoxWidget(CString("listbox")));
    CaptureStdoutOf([&] { copy->ReadFromXML(written); });
    ASSERT_EQ(copy->GetNumItems(), 3u);
    // The id 5 has to be stored explicitly: counted from its place, the second item would come
    // back as 1.
    ASSERT_NE(copy->GetItemFromID(5), nullptr);
    EXPECT_EQ(copy->GetItemFromID(2)->GetWidgetName(), "c");

    auto* overlay = new CUIWidget(CString("overlay"));
    // Switched on beforehand, so that finding it off on the item's overlay shows that the list
    // turned it off there.
    overlay->ReceivesInput = true;
    list->SetDefaultItem(overlay);
    list->SetUseAsOverlay(true);
    auto* item = new CUIWidget(CString("item"));
    list->AddItem(12, *item);
    ASSERT_GE(item->GetNumChildren(), 1u);
    CUIWidget* first = item->GetChild(0);
    // The item receives an overlay of its own as child 0. Its name joins the default item's name
    // and the id: "overlay" and 12 give "overlay12".
    EXPECT_EQ(first->GetName().GetString(), "overlay12");
    EXPECT_EQ(first->GetWidgetName(), "overlay");
    EXPECT_FALSE(first->ReceivesInput);
    EXPECT_TRUE(first->NotSaved);
}

namespace
{
// Rebuilds the list from its press handler, as a script calling "UIClearListBox" there does: the pressed item is
// freed inside its own release.
class CRebuildingListener : public CListBoxEventListener
{
public:
    void ListBoxItemPressed(CListBoxWidget& list, unsigned int id, CUIWidget*) override
    {
        // The id is noted before ClearItems frees the pressed widget; the widget argument is left
        // unnamed and unused.
        Pressed.push_back(id);
        list.ClearItems();
        list.AddItem(9, *new CUIWidget(CString("rebuilt")));
    }
    std::vector<unsigned int> Pressed;
};
} // namespace

TEST_F(UIListBoxTest, AnItemFreedByThePressHandlerItsReleaseCausedIsNotTouchedAgain)
{
    const struct
    {
        const char* Kind;
        // A factory rather than a ready widget, because the list frees the item during the test
        // and a fresh one is needed per case.
        std::function<CUIWidget*()> Make;
    } cases[] = {
        {"plain", [] { return new CUIWidget(CString("item")); }},
        {"button", [] { return new CUIButton(CString("item")); }},
    };
    for (const auto& c : cases)
    {
        auto list = ListOf(0);
        CUIWidget* item = c.Make();
        item->SetBounds(0.0f, 0.0f, 100.0f, 20.0f);
        list->AddItem(0, *item);
        CRebuildingListener rebuild;
        list->RegisterListBoxListener(rebuild);
        // Becomes null when the widget is freed, which can be checked without touching the freed
        // memory. The raw item pointer must not be used after the release below.
        CWeakPointer<CUIWidget> watched(item);
        item->OnMouseDown(At(50, 10));
        // The listener runs inside this call and frees the very widget the call was made on.
        // Whatever the widget's release code does after telling its listeners has to allow for
        // that.
        item->OnMouseUp(At(50, 10));
        EXPECT_EQ(rebuild.Pressed, std::vector<unsigned int>{0}) << c.Kind;
        EXPECT_EQ(watched.Get(), nullptr) << c.Kind;
        ASSERT_EQ(list->GetNumItems(), 1u) << c.Kind;
        EXPECT_EQ(list->GetItemFromID(9)->GetWidgetName(), "rebuilt") << c.Kind;
        // The listener is declared after the list and so is destroyed before it; unregistering
        // here keeps the list from holding on to a listener that is gone.
        list->UnregisterListBoxListener(rebuild);
    }
}
