// Layouts place their children in columns, rows and grids: padding and spacing, alignment along the main axis, equal
// spacing and grid wrapping; XML reads a layout without "vertical" as a row.

#include "framework/UI/UIWidgetLayout.h"
#include "graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A layout of the given size holding children of the given sizes.
std::unique_ptr<CUIWidgetLayout> LayoutOf(float width, float height, const std::vector<C2DVector>& sizes)
{
    // The layout takes over the raw children and destroys them with itself. Each child starts at
    // the origin, and a test sets its options before it calls DoLayout.
    std::unique_ptr<CUIWidgetLayout> layout(new CUIWidgetLayout(CString("layout")));
    layout->SetBounds(0.0f, 0.0f, width, height);
    for (const C2DVector& size : sizes)
    {
        auto* child = new CUIWidget(CString("child"));
        child->SetBounds(0.0f, 0.0f, size.X, size.Y);
        // An index of -1 appends, so child i has the size at sizes[i].
        layout->AddChild(child, -1);
    }
    return layout;
}

// Copies the positions out, so a later DoLayout does not change a vector taken earlier. Checks
// after another layout therefore ask the children again.
std::vector<C2DVector> Positions(const CUIWidgetLayout& layout)
{
    std::vector<C2DVector> out;
    for (unsigned int i = 0; i < layout.GetNumChildren(); ++i)
        out.push_back(layout.GetChild(i)->GetPosition());
    return out;
}
} // namespace

TEST(UIWidgetLayout, AColumnStacksWithPaddingAndSpacingAndAlignsToTheBottom)
{
    auto layout = LayoutOf(50.0f, 100.0f, {C2DVector(10, 20), C2DVector(30, 20), C2DVector(10, 20)});
    layout->SetPadding(5.0f);
    layout->SetSpacing(2.0f);
    layout->GetChild(1)->SetPosition(C2DVector(7.0f, 0.0f));
    layout->DoLayout();
    const std::vector<C2DVector> placed = Positions(*layout);
    // The padding comes first, then each child adds its height and one spacing: 5, 5 + 20 + 2 =
    // 27, 27 + 20 + 2 = 49.
    EXPECT_EQ(placed[0].Y, 5.0f);
    EXPECT_EQ(placed[1].Y, 27.0f);
    EXPECT_EQ(placed[2].Y, 49.0f);
    // The cross coordinate is the child's own.
    EXPECT_EQ(placed[1].X, 7.0f);
    // The last child ends at 49 + 20 = 69, so only the leading padding counts in the length.
    // Across, the size is that of the widest child: neither the padding nor the offset of 7 is
    // added to 30.
    EXPECT_EQ(layout->GetContentSize().Y, 69.0f);
    EXPECT_EQ(layout->GetContentSize().X, 30.0f);

    layout->SetLayoutAlign(EUIPositionMode_Bottom);
    layout->DoLayout();
    // 100 - 69 leaves 31 free. Aligned to the bottom, the children start there and end at 95, a
    // padding short of the edge; centered, they start at half of it, 15.5.
    EXPECT_EQ(layout->GetChild(0)->GetPosition().Y, 31.0f);
    layout->SetLayoutAlign(EUIPositionMode_Centered);
    layout->DoLayout();
    EXPECT_EQ(layout->GetChild(0)->GetPosition().Y, 15.5f);
}

TEST(UIWidgetLayout, EqualSpacingSharesTheFreeSpaceAndOneChildStaysAtTheStart)
{
    auto layout = LayoutOf(100.0f, 20.0f, {C2DVector(20, 20), C2DVector(20, 20), C2DVector(20, 20)});
    layout->SetVertical(false);
    layout->SetEqualSpacing(true);
    // Equal spacing overrides this value: with it the children would stand at 0, 29 and 58.
    layout->SetSpacing(9.0f);
    layout->DoLayout();
    const std::vector<C2DVector> placed = Positions(*layout);
    // The free 100 - 60 = 40 is split over the two gaps between three children, 20 each.
    EXPECT_EQ(placed[0].X, 0.0f);
    EXPECT_EQ(placed[1].X, 40.0f);
    EXPECT_EQ(placed[2].X, 80.0f);

    auto single = LayoutOf(100.0f, 20.0f, {C2DVector(20, 20)});
    single->SetVertical(false);
    single->SetEqualSpacing(true);
    // One child has no gap to share the free 80 between, so this is the case where dividing by the
    // number of gaps would divide by zero.
    single->DoLayout();
    EXPECT_EQ(single->GetChild(0)->GetPosition().X, 0.0f);
}

TEST(UIWidgetLayout, AGridWrapsRowsAndANarrowGridKeepsOneColumn)
{
    auto layout = LayoutOf(100.0f, 200.0f, std::vector<C2DVector>(4, C2DVector(30, 30)));
    layout->SetGrid(true);
    layout->SetSpacing(5.0f);
    layout->DoLayout();
    const std::vector<C2DVector> placed = Positions(*layout);
    // Three cells fit exactly, 3 * 30 + 2 * 5 = 100. A fourth would end at 135, so it starts the
    // next row, 30 + 5 = 35 down.
    EXPECT_EQ(placed[0].X, 0.0f);
    EXPECT_EQ(placed[1].X, 35.0f);
    EXPECT_EQ(placed[2].X, 70.0f);
    EXPECT_EQ(placed[2].Y, 0.0f);
    EXPECT_EQ(placed[3].X, 0.0f);
    EXPECT_EQ(placed[3].Y, 35.0f);
    layout->RemoveChild(*layout->GetChild(3), true);
    // With three children left the height is still two rows of 35, and no DoLayout is called in
    // between.
    EXPECT_EQ(layout->GetContentSize().Y, 70.0f);
    EXPECT_EQ(layout->GetContentSize().X, 100.0f);

    // Narrower than one cell, and cells of no size: one column, one row per child.
    for (float cell : {30.0f, 0.0f})
    {
        auto narrow = LayoutOf(10.0f, 200.0f, std::vector<C2DVector>(2, C2DVector(cell, cell)));
        narrow->SetGrid(true);
        narrow->DoLayout();
        // Two children give a height of three cells: 90 for cells of 30, 0 for cells of 0.
        EXPECT_EQ(narrow->GetContentSize().Y, 3.0f * cell) << cell;
        EXPECT_EQ(narrow->GetChild(1)->GetPosition().X, 0.0f) << cell;
    }
}

TEST(UIWidgetLayout, XmlWithoutVerticalIsARowAndWritesItsKeysBack)
{
    CUIWidgetLayout layout(CString("layout"));
    EXPECT_TRUE(layout.IsVertical());
    // Gives the read something to replace: the element has no spacing, and the value goes to 0
    // instead of staying at 3.
    layout.SetSpacing(3.0f);
    auto element = ParseXml("<object padding='4' grid='false' align='right'/>");
    ASSERT_NE(element, nullptr);
    layout.ReadFromXML(*element);
    EXPECT_FALSE(layout.IsVertical());
    EXPECT_EQ(layout.GetSpacing(), 0.0f);
    EXPECT_EQ(layout.GetPadding(), 4.0f);
    EXPECT_EQ(layout.GetLayoutAlign(), EUIPositionMode_Right);

    CXmlElement written(CString("object"));
    layout.WriteToXML(written, false);
    CUIWidgetLayout copy(CString("layout"));
    // Set by hand, so the IsVertical check on the copy covers only the reading. Padding and align
    // are the values that make the whole round trip.
    written.setAttribute("vertical", true);
    copy.ReadFromXML(written);
    EXPECT_TRUE(copy.IsVertical());
    EXPECT_EQ(copy.GetPadding(), 4.0f);
    EXPECT_EQ(copy.GetLayoutAlign(), EUIPositionMode_Right);
}
