// Vector paths and paint settings: the commands the shape helpers append, moving and scaling a sub-path, the text
// form, and the colour stops of the paint.

#include "framework/graphics/2DVectorGraphicsDrawSettings.h"
#include "framework/graphics/2DVectorGraphicsPath.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
typedef C2DVectorGraphicsPath::CPathPoint CPoint;

// Copies the points out of the path's own container, so that a test can index them and take their
// count as a size_t.
std::vector<CPoint> PointsOf(const C2DVectorGraphicsPath& path)
{
    return std::vector<CPoint>(path.GetPoints().begin(), path.GetPoints().end());
}
} // namespace

TEST(VectorPath, AddRectangleAppendsAClosedOutlineFromTheCorner)
{
    C2DVectorGraphicsPath path;
    path.AddRectangle(C2DVector(10, 20), 30, 40);
    const std::vector<CPoint> points = PointsOf(path);
    // The types are given as raw numbers, so renumbering the enumerators breaks this test even if
    // every name stays.
    const int kinds[] = {0, 2, 2, 2, 2, 6};
    // The far corner is (10 + 30, 20 + 40) = (40, 60). The fifth entry returns to the start
    // explicitly; the closing command after it holds no position and leaves its point at (0, 0).
    const C2DVector at[] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}, {10, 20}, {0, 0}};
    ASSERT_EQ(points.size(), 6u);
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ(points[i].Type, kinds[i]) << i;
        EXPECT_EQ(points[i].Point, at[i]) << i;
    }
}

// An arc given by its end points can't make a full turn, since both ends would be one point. The
// circle therefore runs from (5, 0) to (-5, 0) and back.
TEST(VectorPath, AddCircleIsTwoLargeArcsBetweenOppositePoints)
{
    C2DVectorGraphicsPath path;
    path.AddCircle(C2DVector(0, 0), 5);
    const std::vector<CPoint> points = PointsOf(path);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].Type, C2DVectorGraphicsPath::PT_StartPath);
    EXPECT_EQ(points[0].Point, C2DVector(5, 0));
    for (int i : {1, 2})
    {
        EXPECT_EQ(points[i].Type, C2DVectorGraphicsPath::PT_ArcTo);
        // An arc has no control point; ControlPoint1 holds its two radii instead.
        EXPECT_EQ(points[i].ControlPoint1, C2DVector(5, 5));
        EXPECT_TRUE(points[i].LargeArcFlag);
        EXPECT_FALSE(points[i].SweepFlag);
    }
    EXPECT_EQ(points[1].Point, C2DVector(-5, 0));
    EXPECT_EQ(points[2].Point, C2DVector(5, 0));
    EXPECT_EQ(points[3].Type, C2DVectorGraphicsPath::PT_EndPath);
}

// Each position becomes offset + scale * position, per axis: (3, 4) gives (1 + 2 * 3, 2 - 2 * 4) =
// (7, -6). The negative y scale also shows that mirroring works.
TEST(VectorPath, AddSubPathMovesAndScalesPointsAndControlPointsButKeepsArcRadii)
{
    C2DVectorGraphicsPath source;
    source.LineTo(C2DVector(3, 4));
    // The end point comes first and the control point second: the (2, 2) here is what turns into
    // ControlPoint1 (5, -2) below.
    source.QuadraticTo(C2DVector(1, 1), C2DVector(2, 2));
    source.CubicTo(C2DVector(0, 0), C2DVector(1, 0), C2DVector(0, 1));
    source.ArcTo(C2DVector(1, 1), C2DVector(7, 8), 0.5f, true, true);
    C2DVectorGraphicsPath path;
    path.AddSubPath(C2DVector(1, 2), source, C2DVector(2, -2));
    const std::vector<CPoint> points = PointsOf(path);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].Point, C2DVector(7, -6));
    EXPECT_EQ(points[1].ControlPoint1, C2DVector(5, -2));
    EXPECT_EQ(points[2].ControlPoint1, C2DVector(3, 2));
    EXPECT_EQ(points[2].ControlPoint2, C2DVector(1, 0));
    EXPECT_EQ(points[3].Point, C2DVector(3, 0));
    // For an arc this field is a pair of radii, so neither offset nor scale touches it.
    EXPECT_EQ(points[3].ControlPoint1, C2DVector(7, 8));
    EXPECT_EQ(points[3].ArcAngle, 0.5f);
    EXPECT_TRUE(points[3].LargeArcFlag && points[3].SweepFlag);
}

TEST(VectorPath, AddSubPathOfItselfDoublesThePath)
{
    C2DVectorGraphicsPath path;
    path.LineTo(C2DVector(1, 1));
    // Source and target are one list, which grows while it is read. Only the points present at the
    // call may be copied: (1, 1) + (1, 0) gives the single new point (2, 1).
    path.AddSubPath(C2DVector(1, 0), path, C2DVector(1, 1));
    const std::vector<CPoint> points = PointsOf(path);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].Point, C2DVector(2, 1));
}

TEST(VectorPath, GetDataAsStringAppendsEveryPointWithThreeDecimalsAndALineBreak)
{
    C2DVectorGraphicsPath path;
    path.LineTo(C2DVector(1, 2));
    // The text starts non-empty to show that the path is appended to it, not written over it.
    CString text("x");
    path.GetDataAsString(text);
    EXPECT_STREQ(text.c_str(), "x(1.000,2.000)\n");
}

TEST(VectorPaint, NewSettingsAreOneWhiteStopWithARadialGradientOfHalfAUnit)
{
    C2DVectorGraphicsDrawSettings settings;
    ASSERT_EQ(settings.GetColorStops().size(), 1u);
    EXPECT_EQ(settings.GetColorStops().at(0.0f), CColor(1, 1, 1, 1));
    EXPECT_EQ(settings.GradientType, 1);
    EXPECT_EQ(settings.GradientSize, 0.5f);
    EXPECT_EQ(settings.Opacity, 1.0f);
    EXPECT_EQ(settings.StrokeWidth, 1.0f);
    EXPECT_TRUE(settings.GradientTransform.is_identity());
}

// Colour i of n lands at i / (n - 1), so three colours get 0, 0.5 and 1.
TEST(VectorPaint, SetGradientSpacesColoursEvenlyAndIgnoresAnEmptyList)
{
    const CColor red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    C2DVectorGraphicsDrawSettings settings;
    settings.SetGradient(std::vector<CColor>{red, green, blue});
    const std::map<float, CColor> expected{{0.0f, red}, {0.5f, green}, {1.0f, blue}};
    EXPECT_EQ(settings.GetColorStops(), expected);

    settings.SetGradient(std::vector<CColor>{});
    EXPECT_EQ(settings.GetColorStops(), expected);

    // With one colour n - 1 is zero; the colour must go to offset 0 without a division, and the
    // three earlier stops must be gone.
    settings.SetGradient(std::vector<CColor>{green});
    EXPECT_EQ(settings.GetColorStops(), (std::map<float, CColor>{{0.0f, green}}));
}

TEST(VectorPaint, AddGradientColorKeepsTheStopAlreadyAtThatOffset)
{
    const CColor red(1, 0, 0, 1), blue(0, 0, 1, 1);
    C2DVectorGraphicsDrawSettings settings;
    settings.AddGradientColor(0.5f, blue);
    settings.AddGradientColor(0.5f, red);
    // The two stops are the white one at 0 that new settings start with and the blue one; red was
    // dropped.
    ASSERT_EQ(settings.GetColorStops().size(), 2u);
    EXPECT_EQ(settings.GetColorStops().at(0.5f), blue);
}

TEST(VectorPaint, CopiesCarryEveryField)
{
    C2DVectorGraphicsDrawSettings settings;
    settings.SetSolidColor(CColor(1, 0, 0, 1));
    // Differs from the initial value 1, so a field left out of the assignment would show.
    settings.GradientType = 0;
    settings.SetGradientCenter(C2DVector(3, 4));
    settings.GradientTransform = agg::trans_affine_scaling(2.0);
    C2DVectorGraphicsDrawSettings copy;
    copy = settings;
    EXPECT_EQ(copy.GetColorStops(), settings.GetColorStops());
    EXPECT_EQ(copy.GradientType, 0);
    EXPECT_EQ(copy.GradientCenter, C2DVector(3, 4));
    EXPECT_EQ(copy.GradientTransform.sx, 2.0);
}
