// Screen scaling (target resolution into render resolution) and widget placement in units, alignments and size modes.

#include "framework/UI/UIScreen.h"
#include "graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The default tolerance suits fractions of the screen. Points in UI units reach 480, where
// neighbouring floats are already about 3e-5 apart, so those checks pass a wider one.
void ExpectVector(const C2DVector& actual, float x, float y, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.X, x, tolerance);
    EXPECT_NEAR(actual.Y, y, tolerance);
}

// A parent of the given size at the origin, outside any screen.
std::unique_ptr<CUIWidget> Parent(float width, float height)
{
    // Without a screen there is no resolution to refer to, so placement in this parent depends on
    // its own size alone.
    std::unique_ptr<CUIWidget> parent(new CUIWidget(CString("parent")));
    parent->SetBounds(0.0f, 0.0f, width, height);
    return parent;
}
} // namespace

// The target of 480 by 320 has an aspect of 1.5 and the window one of 1.7778. Their ratio is
// 1.185185, so FitY fills the height and centres the width: (1 - 1 / 1.185185) / 2 = 0.078125 is
// left free on either side.
TEST(UIScreenScaling, FitYAndFitXExamplesHoldBothWays)
{
    CUIScreen screen(CString("s"));
    screen.SetRenderResolution(C2DVector(1280.0f, 720.0f));
    EXPECT_EQ(screen.GetScreenSizeMode(), EUISizeMode_FitY);
    ExpectVector(screen.GetTargetScale(), 1.185185f, 1.0f);
    ExpectVector(screen.GetTargetOffset(), 0.078125f, 0.0f);
    ExpectVector(screen.TransformPointToUICordinates(C2DVector(0.078125f, 0.0f)), 0.0f, 0.0f, 1e-3f);
    ExpectVector(screen.TransformPointToUICordinates(C2DVector(0.921875f, 1.0f)), 480.0f, 320.0f, 1e-3f);
    C2DBox target;
    // Adding a point grows the box to contain it, so the two corners give the whole target
    // rectangle.
    target += C2DVector(0.0f, 0.0f);
    target += C2DVector(480.0f, 320.0f);
    C2DBox rendered = screen.Transform2DBoundsForRendering(target);
    ExpectVector(rendered.Min, 0.078125f, 0.0f);
    ExpectVector(rendered.Max, 0.921875f, 1.0f);
    ExpectVector(screen.GetRenderPixelSize(), 1.0f / 1280.0f, 1.0f / 720.0f);

    screen.SetScreenSizeMode(EUISizeMode_FitX);
    // The same resolution is set again on purpose, since this call is what works out the scale and
    // offset for the new mode.
    screen.SetRenderResolution(C2DVector(1280.0f, 720.0f));
    ExpectVector(screen.GetTargetScale(), 1.0f, 0.84375f);
    // FitX fills the width, and the height becomes larger than the window: (1 - 1 / 0.84375) / 2 =
    // -0.0925926. The negative offset means that the top and bottom of the target lie off the
    // display.
    ExpectVector(screen.GetTargetOffset(), 0.0f, -0.0925926f);
    rendered = screen.Transform2DBoundsForRendering(target);
    ExpectVector(rendered.Min, 0.0f, -0.0925926f);
    ExpectVector(rendered.Max, 1.0f, 1.0925926f);
    const C3DBox deep = screen.TransformBoundsForRendering(C3DBox(C3DVector(0, 0, -2), C3DVector(480, 320, 3)));
    EXPECT_NEAR(deep.Min.Y, -0.0925926f, 1e-5f);
    // Depth has no part in the fitting, so z passes through unchanged.
    EXPECT_EQ(deep.Min.Z, -2.0f);
    EXPECT_EQ(deep.Max.Z, 3.0f);
}

// A window of 960 by 640 has the target's aspect of 1.5, so there is nothing to correct in the
// three modes tried.
TEST(UIScreenScaling, EqualAspectsAndMissingRenderSizesScaleByOne)
{
    for (EUISizeMode mode : {EUISizeMode_Normal, EUISizeMode_FitX, EUISizeMode_FitY})
    {
        CUIScreen screen(CString("s"));
        screen.SetScreenSizeMode(mode);
        screen.SetRenderResolution(C2DVector(960.0f, 640.0f));
        ExpectVector(screen.GetTargetScale(), 1.0f, 1.0f);
        ExpectVector(screen.GetTargetOffset(), 0.0f, 0.0f);
        // Normal maps a point by the target resolution.
        ExpectVector(screen.TransformPointToUICordinates(C2DVector(0.5f, 0.25f)), 240.0f, 80.0f);

        // No window: nothing non-finite reaches the placement.
        screen.SetRenderResolution(C2DVector(1024.0f, 0.0f));
        // A height of 0 would make the aspect a division by zero; the transform falls back to
        // scale 1 and offset 0 instead.
        ExpectVector(screen.GetTargetScale(), 1.0f, 1.0f);
        ExpectVector(screen.GetTargetOffset(), 0.0f, 0.0f);
        // Both axes become 0 even though the width of 1024 is valid: one missing side makes the
        // whole size count as missing.
        ExpectVector(screen.GetRenderPixelSize(), 0.0f, 0.0f);
        ExpectVector(screen.GetUIUnitsPerRenderPixel(), 0.0f, 0.0f);
    }
}

TEST(UIScreenScaling, SizeModeAloneChangesNoTransform)
{
    CUIScreen screen(CString("s"));
    screen.SetRenderResolution(C2DVector(1280.0f, 720.0f));
    // The mode is stored here, but the old FitY transform stays in use until the render resolution
    // is set again. Code that changes the mode has to make that second call.
    screen.SetScreenSizeMode(EUISizeMode_Normal);
    ExpectVector(screen.GetTargetScale(), 1.185185f, 1.0f);
    ExpectVector(screen.TransformPointToUICordinates(C2DVector(0.078125f, 0.0f)), 0.0f, 0.0f, 1e-3f);
    screen.SetRenderResolution(C2DVector(1280.0f, 720.0f));
    ExpectVector(screen.GetTargetScale(), 1.0f, 1.0f);
}

// Names match without regard to case but must match as a whole. An unknown name gives the last
// value of the table without an error, so a misspelt layout attribute quietly becomes that value.
TEST(UIPlacement, NameTablesMatchWholeNamesAndFallBackToTheLastValue)
{
    EXPECT_EQ(CEnumClass_EUIUnits::GetEnumFromString(CString("PX")), EUIUnits_px);
    EXPECT_EQ(CEnumClass_EUIUnits::GetEnumFromString(CString("dip")), EUIUnits_dip);
    EXPECT_EQ(CEnumClass_EUIUnits::GetEnumFromString(CString("%%")), EUIUnits_PercentPercent);
    EXPECT_EQ(CEnumClass_EUIUnits::GetEnumFromString(CString("pixels")), EUIUnits_PercentPercent);
    EXPECT_EQ(CEnumClass_EUIUnits::GetEnumFromString(CWString(L"RPX")), EUIUnits_rpx);
    EXPECT_EQ(CEnumClass_EUISizeMode::GetEnumFromString(CString("fitx")), EUISizeMode_FitX);
    // Fit is the start of two names and matches neither; FitY comes back because it is the last
    // value.
    EXPECT_EQ(CEnumClass_EUISizeMode::GetEnumFromString(CString("Fit")), EUISizeMode_FitY);
    EXPECT_EQ(CEnumClass_EUIPositionMode::GetEnumFromString(CString("RIGHT")), EUIPositionMode_Right);
    EXPECT_EQ(CEnumClass_EUIPositionMode::GetEnumFromString(CString("rightmost")), EUIPositionMode_FullBottom);
    EXPECT_EQ(CEnumClass_EUIPositionMode::GetString(EUIPositionMode_FullLeft), "full_left");
}

TEST(UIPlacement, UnitsAlignmentsAndSizeModesInAParent)
{
    // One row for each rule. Worked out for x: right is 100 - 10 - 30 = 60, centered is (100 - 20)
    // / 2 = 40, plus makes the width 300 - 20 = 280, and percent makes the position 0.5 * 300 =
    // 150. Percent percent scales the extent but leaves the position at 0.5.
    struct Case
    {
        // Serves as the child's widget name and as the label in failure messages.
        const char* Name;
        // The parent's height is 200 in all rows, which explains expected heights of 200 and 100.
        float ParentWidth;
        // Applied to x alone; the y position stays in px.
        EUIUnits PositionUnits;
        EUIUnits ExtentUnits;
        // Top, bottom and full_left act like left when used for x without a screen. Full_right
        // then acts like right: 300 - 10 - 30 = 260.
        EUIPositionMode AlignX;
        // FitX stretches the width to 300 and scales the height by the same factor of 10. FitY
        // stretches the height to 200, a factor of 20, so 30 becomes 600. With a height of 0 there
        // is no factor and the width stays 30.
        EUISizeMode SizeMode;
        C2DVector Position;
        // A negative extent in px flips the box: from 50 with -20 it starts at 30 and is 20 wide.
        C2DVector Extent;
        float ExpectedX;
        float ExpectedWidth;
        float ExpectedHeight;
    } cases[] = {
        {"right", 100, EUIUnits_px, EUIUnits_px, EUIPositionMode_Right, EUISizeMode_Normal, {10, 0}, {30, 5}, 60, 30, 5},
        {"centered ignores x", 100, EUIUnits_px, EUIUnits_px, EUIPositionMode_Centered, EUISizeMode_Normal, {50, 0},
         {20, 5}, 40, 20, 5},
        {"plus extent", 300, EUIUnits_Plus, EUIUnits_Plus, EUIPositionMode_Left, EUISizeMode_Normal, {7, 0}, {-20, 0}, 7,
         280, 200},
        {"percent", 300, EUIUnits_Percent, EUIUnits_Percent, EUIPositionMode_Left, EUISizeMode_Normal, {0.5f, 0},
         {0.1f, 0.5f}, 150, 30, 100},
        {"percent percent", 300, EUIUnits_PercentPercent, EUIUnits_PercentPercent, EUIPositionMode_Left,
         EUISizeMode_Normal, {0.5f, 0}, {0.1f, 0.5f}, 0.5f, 30, 100},
        {"top as x", 300, EUIUnits_px, EUIUnits_px, EUIPositionMode_Top, EUISizeMode_Normal, {4, 0}, {1, 1}, 4, 1, 1},
        {"bottom as x", 300, EUIUnits_px, EUIUnits_px, EUIPositionMode_Bottom, EUISizeMode_Normal, {4, 0}, {1, 1}, 4, 1, 1},
        {"full_left off screen", 300, EUIUnits_px, EUIUnits_px, EUIPositionMode_FullLeft, EUISizeMode_Normal, {4, 0},
         {1, 1}, 4, 1, 1},
        {"full_right off screen", 300, EUIUnits_px, EUIUnits_px, EUIPositionMode_FullRight, EUISizeMode_Normal, {10, 0},
         {30, 1}, 260, 30, 1},
        {"FitX", 300, EUIUnits_px, EUIUnits_px, EUIPositionMode_Left, EUISizeMode_FitX, {0, 0}, {30, 10}, 0, 300, 100},
        {"FitY", 300, EUIUnits_px, EUIUnits_px, EUIPositionMode_Left, EUISizeMode_FitY, {0, 0}, {30, 10}, 0, 600, 200},
        {"FitY zero height", 300, EUIUnits_px, EUIUnits_px, EUIPositionMode_Left, EUISizeMode_FitY, {0, 0}, {30, 0}, 0,
         30, 200},
        {"negative extent", 300, EUIUnits_px, EUIUnits_px, EUIPositionMode_Left, EUISizeMode_Normal, {50, 0}, {-20, 5},
         30, 20, 5},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CUIWidget> parent = Parent(c.ParentWidth, 200.0f);
        auto* child = new CUIWidget(CString(c.Name));
        child->SetPositionUnits(c.PositionUnits, EUIUnits_px);
        child->SetExtentUnits(c.ExtentUnits, c.ExtentUnits);
        child->SetAlign(c.AlignX, EUIPositionMode_Top);
        child->SetSizeMode(c.SizeMode);
        parent->AddChild(child, -1);
        // Bounds come last, after units, alignment, mode and parent, as all of them take part in
        // turning these values into a position.
        child->SetBounds(c.Position, c.Extent);
        EXPECT_FLOAT_EQ(child->GetPosition().X, c.ExpectedX) << c.Name;
        EXPECT_FLOAT_EQ(child->GetExtent().X, c.ExpectedWidth) << c.Name;
        EXPECT_FLOAT_EQ(child->GetExtent().Y, c.ExpectedHeight) << c.Name;
    }
}

TEST(UIPlacement, ScreenUnitsAndPhysicalEdges)
{
    CUIScreen screen(CString("s"));
    screen.SetRenderResolution(C2DVector(1280.0f, 720.0f));
    screen.SetTargetResolution(C2DVector(480.0f, 320.0f));
    auto* pixels = new CUIWidget(CString("pixels"));
    pixels->SetExtentUnits(EUIUnits_rpx, EUIUnits_dip);
    screen.AddChild(pixels, -1);
    pixels->SetExtent(C2DVector(100.0f, 160.0f));
    // Units per render pixel: 480 / 1280 * 1.185185 = 0.4444, so 100 rpx are 44.44 units. The y
    // factor 320 / 720 is the same, which keeps pixels square.
    const float rpxX = 480.0f / 1280.0f * screen.GetTargetScale().X;
    EXPECT_NEAR(pixels->GetExtent().X, 100.0f * rpxX, 1e-3f);
    // Here 160 dip count as 169 render pixels, which gives 169 * 0.4444 = 75.11 units.
    EXPECT_NEAR(pixels->GetExtent().Y, 160.0f * (320.0f / 720.0f) * (169.0f / 160.0f), 1e-3f);

    // On the screen the full modes reach past the target rectangle to the display's edges.
    auto* edge = new CUIWidget(CString("edge"));
    edge->SetAlign(EUIPositionMode_FullLeft, EUIPositionMode_FullBottom);
    screen.AddChild(edge, -1);
    edge->SetBounds(0.0f, 0.0f, 10.0f, 10.0f);
    // The free strip on the left is 0.078125 * 1280 = 100 pixels or 44.44 units wide, so the
    // widget sits at -44.44. The vertical offset is 0, so full bottom is plainly 320 - 10 = 310.
    EXPECT_NEAR(edge->GetPosition().X, -0.078125f * 480.0f * screen.GetTargetScale().X, 1e-3f);
    EXPECT_NEAR(edge->GetPosition().Y, 310.0f, 1e-3f);

    // Without a render size the screen units leave values as they are.
    screen.SetRenderResolution(C2DVector(0.0f, 0.0f));
    // Changing the resolution lays out widgets already on the screen again, starting from the
    // values first asked for and not from the converted ones.
    EXPECT_FLOAT_EQ(pixels->GetExtent().X, 100.0f);
    EXPECT_FLOAT_EQ(pixels->GetExtent().Y, 160.0f);
}

TEST(UIPlacement, InsetBoundsAndPlacementBeforeAParentSurviveJoiningTheTree)
{
    CUIScreen screen(CString("s"));
    auto* parent = new CUIWidget(CString("parent"));
    screen.AddChild(parent, -1);
    parent->SetBounds(0.0f, 0.0f, 100.0f, 100.0f);
    auto* inset = new CUIWidget(CString("inset"));
    parent->AddChild(inset, -1);
    // An inset of 10 on all sides of the 100 by 100 parent leaves 10 to 90, which is a requested
    // extent of 80.
    inset->SetBoundsInset(10.0f, 10.0f, 10.0f, 10.0f);
    ExpectVector(inset->GetBounds().Min, 10.0f, 10.0f);
    ExpectVector(inset->GetBounds().Max, 90.0f, 90.0f);
    ExpectVector(inset->GetRequestedExtent(), 80.0f, 80.0f);
    // Setting the scene again repeats the placement. The insets must not be applied to their own
    // result, which would shrink the widget a second time.
    inset->SetScene(&screen);
    ExpectVector(inset->GetBounds().Min, 10.0f, 10.0f);
    ExpectVector(inset->GetBounds().Max, 90.0f, 90.0f);

    // Read with no parent, a right-aligned widget sits as if left-aligned until it joins a parent.
    auto* right = new CUIWidget(CString("right"));
    const auto element = ParseXml("<object><Extent x='30' y='20'/><Position x='10' y='5' AlignX='right' "
                                  "AlignY='bottom'/></object>");
    right->ReadFromXML(*element);
    // Right and bottom need the size of a parent, so until there is one the position is taken as
    // it stands.
    ExpectVector(right->GetPosition(), 10.0f, 5.0f);
    parent->AddChild(right, -1);
    // Joining the parent applies the alignment: 100 - 10 - 30 = 60 and 100 - 5 - 20 = 75.
    ExpectVector(right->GetPosition(), 60.0f, 75.0f);
    EXPECT_EQ(right->GetScreen(), &screen);
    ExpectVector(right->GetScreenRelativePosition(), 60.0f, 75.0f);
}

TEST(UIPlacement, HitTestsLookAtTopmostChildrenFirst)
{
    CUIWidget root(CString("root"));
    root.SetBounds(0.0f, 0.0f, 100.0f, 100.0f);
    auto* below = new CUIWidget(CString("below"));
    auto* above = new CUIWidget(CString("above"));
    root.AddChild(below, -1);
    root.AddChild(above, -1);
    // The two boxes overlap from 25 to 50, so the point (30, 30) lies in both of them.
    below->SetBounds(0.0f, 0.0f, 50.0f, 50.0f);
    above->SetBounds(25.0f, 25.0f, 50.0f, 50.0f);
    below->ReceivesInput = true;

    // The upper widget takes no input yet, so it does not block the one below, even when input is
    // not required.
    EXPECT_EQ(root.GetWidgetAtPosition(C2DVector(30.0f, 30.0f), false), below);
    above->ReceivesInput = true;
    EXPECT_EQ(root.GetWidgetAtPosition(C2DVector(30.0f, 30.0f), false), above);
    // A parent that takes no input answers when asked without the requirement.
    EXPECT_EQ(root.GetWidgetAtPosition(C2DVector(90.0f, 10.0f), false), &root);
    EXPECT_EQ(root.GetWidgetAtPosition(C2DVector(90.0f, 10.0f), true), nullptr);
    // A hidden widget is passed over although it still takes input.
    above->SetVisible(false);
    EXPECT_EQ(root.GetWidgetAtPosition(C2DVector(30.0f, 30.0f), true), below);

    std::vector<CUIWidget*> hits;
    above->SetVisible(true);
    root.GetWidgetsAtPosition(C2DVector(30.0f, 30.0f), hits);
    // The list runs from the topmost widget down to the root and includes the root although it
    // takes no input, unlike the single lookup that requires it.
    EXPECT_EQ(hits, (std::vector<CUIWidget*>{above, below, &root}));
}
