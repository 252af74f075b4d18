// Tree views list an XML element tree in pre-order with ids from 1, narrowing each level by 5 units, and show every
// attribute's name beside a field holding its value.

#include "framework/UI/UITextInputWidget.h"
#include "framework/UI/UITextWidget.h"
#include "framework/UI/UITreeViewWidget.h"
#include "framework/core/ClassManager.h"
#include "graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Fills a tree view from XML text and inspects the items it builds. InitFromXML walks the elements
// parent first, gives each an id and an item, and puts a tag line and one row per attribute into
// that item. Tests reach items by id or index and then go down through child widgets, whose order
// is fixed: tag line first, attribute rows after it. The view must have its bounds before it is
// filled, because item widths are worked out from its width.
class UITreeViewTest : public ResourceFileTest
{
protected:
    // A 200-wide tree view filled from the XML text; the missing item material is logged, not fatal.
    void Fill(const std::string& xml)
    {
        Tree->SetBounds(0.0f, 0.0f, 200.0f, 300.0f);
        std::unique_ptr<CXmlElement> element = ParseXml(xml);
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // item count.
        ASSERT_TRUE(element);
        CaptureStdoutOf([&] { Tree->InitFromXML(*element); });
    }

    // Made anew for each test, so ids and items start from nothing.
    std::unique_ptr<CUITreeViewWidget> Tree{new CUITreeViewWidget(CString("listbox"))};
};

const CUITextWidget* Tag(const CUIWidget& item)
{
    // Null when the first child is not a text widget, which callers check before they read the
    // text.
    return dynamic_cast<const CUITextWidget*>(item.GetChild(0));
}
} // namespace

TEST_F(UITreeViewTest, ElementsGetIdsInPreOrderAndEachLevelIsFiveNarrower)
{
    Fill("<root><first><inner/></first><second/></root>");

    ASSERT_EQ(4u, Tree->GetNumItems());
    const char* const tags[] = {"root", "first", "inner", "second"};
    // Width is 200 less 5 for each level, the root counting as level one: 195, 190, 185, then back
    // to 190 for "second", a sibling of "first".
    const float widths[] = {195.0f, 190.0f, 185.0f, 190.0f};
    for (unsigned int id = 1; id <= 4; ++id)
    {
        SCOPED_TRACE(id);
        const CUIWidget* item = Tree->GetItemFromID(id);
        ASSERT_TRUE(item);
        // Ids follow the list's order but start at 1, so an item's index is one less than its id.
        EXPECT_EQ(static_cast<int>(id - 1), Tree->GetItemIndexFromID(id));
        EXPECT_FLOAT_EQ(widths[id - 1], item->GetExtent().X);
        // Right alignment makes the lost width an indent: a narrower item starts further to the
        // right.
        EXPECT_EQ(EUIPositionMode_Right, item->GetAlignX());
        ASSERT_TRUE(Tag(*item));
        EXPECT_EQ(CString(tags[id - 1]), Tag(*item)->GetText());
    }
}

TEST_F(UITreeViewTest, FillingAgainDropsTheOldItemsAndStartsAtOne)
{
    Fill("<a><b/><c/></a>");
    Fill("<x/>");

    ASSERT_EQ(1u, Tree->GetNumItems());
    ASSERT_TRUE(Tree->GetItemFromID(1));
    EXPECT_EQ(CString("x"), Tag(*Tree->GetItemFromID(1))->GetText());
    // Id 2 belonged to "b" in the first filling, so finding it would mean an old item survived.
    EXPECT_FALSE(Tree->GetItemFromID(2));
}

TEST_F(UITreeViewTest, AnElementWithoutAttributesOrChildrenIsOneItemAsHighAsItsTagLine)
{
    Fill("<lonely/>");

    ASSERT_EQ(1u, Tree->GetNumItems());
    const auto* item = dynamic_cast<const CUIWidgetLayout*>(Tree->GetItem(0));
    ASSERT_TRUE(item);
    ASSERT_EQ(1u, item->GetNumChildren());
    // The layout's content: padding 2 before a 10-high tag line.
    EXPECT_FLOAT_EQ(12.0f, item->GetExtent().Y);
    // The item is exactly as high as its content; no padding is added below.
    EXPECT_FLOAT_EQ(item->GetContentSize().Y, item->GetExtent().Y);
    const CUITextWidget* tag = Tag(*item);
    ASSERT_TRUE(tag);
    EXPECT_EQ(CString("elementtag"), tag->GetWidgetName());
    EXPECT_EQ(CColor(1.0f, 1.0f, 0.2f, 1.0f), tag->GetColor());
}

TEST_F(UITreeViewTest, EveryAttributeIsARowOfItsNameAndAFieldHoldingItsValueUnchanged)
{
    // One value contains a space and the other is empty: the first must not be cut, and the second
    // must still get a row.
    Fill("<car name=\"red one\" empty=\"\"/>");

    const auto* item = dynamic_cast<const CUIWidgetLayout*>(Tree->GetItem(0));
    ASSERT_TRUE(item);
    ASSERT_EQ(3u, item->GetNumChildren());
    // Tag line and two rows, 10 high each, spacing 2, padding 2.
    EXPECT_FLOAT_EQ(2.0f + 10.0f * 3 + 2.0f * 2, item->GetExtent().Y);

    const char* const names[] = {"name", "empty"};
    const char* const values[] = {"red one", ""};
    for (unsigned int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(names[i]);
        // Child 0 is the tag line, so attribute i is found at i + 1.
        const CUIWidget* row = item->GetChild(i + 1);
        ASSERT_TRUE(row);
        ASSERT_EQ(2u, row->GetNumChildren());
        const auto* label = dynamic_cast<const CUITextWidget*>(row->GetChild(0));
        const auto* field = dynamic_cast<const CUITextInputWidget*>(row->GetChild(1));
        ASSERT_TRUE(label);
        ASSERT_TRUE(field);
        EXPECT_EQ(CString(names[i]), label->GetWidgetName());
        EXPECT_EQ(CString(names[i]), label->GetText());
        EXPECT_EQ(CString(names[i]), field->GetWidgetName());
        EXPECT_EQ(CString(values[i]), field->GetText());
        // Focusing the field must leave the value in place, ready to be edited.
        EXPECT_FALSE(field->ClearOnFocus);
        EXPECT_TRUE(field->GetFitToContent());
    }
}

TEST_F(UITreeViewTest, ATreeViewMadeByNameIsAListBox)
{
    // Goes through the class registry, the way a widget is made from a class name alone.
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString("CUITreeViewWidget")));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->GetClass().IsA(Class_CListBoxWidget));
    // The registry's widget is called "layout"; no name was passed in.
    EXPECT_EQ(CString("layout"), static_cast<CUIWidget*>(made.get())->GetWidgetName());
}
