// The canvas texture: canvas units to texels, filling and stroking with solid colours and gradients, the
// monochrome switch, copying images, blending single pixels, rescaling, and what it refuses to draw into.

#include "support/LogLines.h"
#include "support/StdoutCapture.h"

#include "framework/graphics/MeshUtil.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The channels are ints rather than bytes so that alphas can be summed without overflow and
// failures print as numbers.
struct CTexel
{
    int r, g, b, a;
};

// The canvas measures 100 by 100 units whatever its side in texels, so one unit is side / 100
// texels: 2.56 on a canvas of 256 and 1 on a canvas of 100.
std::unique_ptr<CResourceObject_DynamicTexture> MakeCanvas(unsigned int side, const CColor& clear)
{
    auto canvas = std::make_unique<CResourceObject_DynamicTexture>("canvas");
    canvas->Resize(side, side, 4);
    canvas->ResetImage(clear);
    return canvas;
}

// The offset assumes 4 bytes per texel and is not checked against the image, so this must not be
// used on an RGB canvas; BytesOf serves there.
CTexel TexelAt(const CResourceObject_Texture& texture, unsigned int x, unsigned int y)
{
    const unsigned char* p = texture.GetImageData()[0].Data + (y * texture.GetWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Returns a copy, so bytes taken before a drawing call can be compared with those after it.
std::vector<unsigned char> BytesOf(const CResourceObject_Texture& texture)
{
    const CImageData& level = texture.GetImageData()[0];
    return std::vector<unsigned char>(level.Data, level.Data + level.Size);
}

// An owned single-level texture of one colour.
std::unique_ptr<CResourceObject_Texture> MakeImage(unsigned int side, EPixelFormat format,
                                                   const std::vector<unsigned char>& texel)
{
    auto texture = std::make_unique<CResourceObject_Texture>("image");
    // The texel vector's length stands for the bytes per pixel and has to match the format: 8 by 8
    // in RGB888 gives 8 * 8 * 3 = 192 bytes.
    const size_t size = static_cast<size_t>(side) * side * texel.size();
    CImageData level(static_cast<unsigned int>(size), new unsigned char[size]);
    for (size_t i = 0; i < size; i += texel.size())
        std::memcpy(level.Data + i, texel.data(), texel.size());
    // The last argument makes the texture the owner of the buffer, which is why nothing is deleted
    // here.
    texture->SetImageData(level, side, side, format, true);
    return texture;
}

C2DVectorGraphicsPath Square(float x, float y, float side)
{
    C2DVectorGraphicsPath path;
    path.AddRectangle(C2DVector(x, y), side, side);
    return path;
}
} // namespace

TEST(Canvas, CanvasUnitsMapOntoTexelsAndStrokesScaleWithThem)
{
    auto canvas = MakeCanvas(256, CColor(0, 0, 0, 0));
    agg::trans_affine toTexels = canvas->GetOriginTransform();
    // The order counts: the origin is in canvas units, so it is taken off before scaling to
    // texels. Here it is 0, and 50 * 2.56 = 128.
    toTexels.multiply(canvas->GetScalingTransform());
    double x = 50, y = 50;
    toTexels.transform(&x, &y);
    EXPECT_DOUBLE_EQ(x, 128.0);
    EXPECT_DOUBLE_EQ(y, 128.0);

    // A vertical line of width 1: the coverage across one row adds up to 2.56 texels.
    C2DVectorGraphicsPath line;
    line.StartPath(C2DVector(50, 10));
    line.LineTo(C2DVector(50, 90));
    canvas->DrawPath(agg::trans_affine(), line);
    int coverage = 0;
    // The alphas are summed, not counted, because the edges are antialiased. The line runs from
    // 126.72 to 129.28, which fills two columns and covers 0.28 of the column on each side: 2.56
    // in all.
    for (unsigned int column = 0; column < 256; ++column)
        coverage += TexelAt(*canvas, column, 128).a;
    EXPECT_NEAR(coverage / 255.0, 2.56, 0.05);
}

TEST(Canvas, SolidFillChangesOnlyTheCoveredTexels)
{
    auto canvas = MakeCanvas(256, CColor(0, 0, 1, 1));
    const std::vector<unsigned char> before = BytesOf(*canvas);
    canvas->FillSettings.SetSolidColor(CColor(1, 0, 0, 1));
    // The point moves the path before scaling, so the square of 20 units at 0 covers units 10 to
    // 30.
    canvas->FillPath(C2DVector(10, 10), Square(0, 0, 20));
    const CTexel inside = TexelAt(*canvas, 50, 50);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.b, 0);
    // The square covers texels 25.6 to 76.8 in both directions.
    const std::vector<unsigned char> after = BytesOf(*canvas);
    for (unsigned int y = 0; y < 256; ++y)
    {
        for (unsigned int x = 0; x < 256; ++x)
        {
            // Texels 25 and 76 are partly covered and may change, so the comparison leaves them
            // out.
            if (x < 25 || x > 76 || y < 25 || y > 76)
            {
                ASSERT_EQ(std::memcmp(&before[(y * 256 + x) * 4], &after[(y * 256 + x) * 4], 4), 0) << x << "," << y;
            }
        }
    }
}

TEST(Canvas, PaintWithoutStopsDrawsNothing)
{
    auto canvas = MakeCanvas(64, CColor(0, 0, 1, 1));
    const std::vector<unsigned char> before = BytesOf(*canvas);
    // The empty map replaces the canvas's default white paint, with which FillAll would have
    // changed the blue image.
    canvas->FillSettings.SetGradient(std::map<float, CColor>());
    canvas->FillAll();
    EXPECT_EQ(BytesOf(*canvas), before);
}

// A monochrome canvas ignores the paint's colours and its alpha: even the half transparent end of
// the gradient comes out as solid black. The transparent white background makes sure that both the
// black and the alpha come from the fill.
TEST(Canvas, MonochromeCanvasFillsAGradientInOpaqueBlack)
{
    auto canvas = MakeCanvas(64, CColor(1, 1, 1, 0));
    canvas->SetMonochrome(true);
    canvas->FillSettings.SetGradient(std::vector<CColor>{CColor(1, 0, 0, 1), CColor(1, 0.5f, 0.5f, 0.5f)});
    canvas->FillAll();
    const CTexel texel = TexelAt(*canvas, 32, 32);
    EXPECT_EQ(texel.r, 0);
    EXPECT_EQ(texel.g, 0);
    EXPECT_EQ(texel.a, 255);
}

TEST(Canvas, LinearGradientRunsFromTheFirstToTheLastColourOverItsSize)
{
    auto canvas = MakeCanvas(100, CColor(0, 0, 0, 0));
    canvas->FillSettings.SetGradient(std::vector<CColor>{CColor(1, 0, 0, 1), CColor(0, 0, 1, 1)});
    // Kind 0 runs along x. With 100 units on 100 texels the blue share at column x is about x /
    // 100, so column 2 is nearly pure red, column 50 an even mix and column 97 nearly pure blue.
    canvas->FillSettings.GradientType = 0;
    canvas->FillSettings.GradientSize = 100;
    canvas->FillAll();
    const CTexel left = TexelAt(*canvas, 2, 50), middle = TexelAt(*canvas, 50, 50), right = TexelAt(*canvas, 97, 50);
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.b, 15);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);
    EXPECT_GT(right.b, 240);
    EXPECT_EQ(middle.a, 255);
}

TEST(Canvas, UnknownGradientKindReportsAndDrawsNothing)
{
    auto canvas = MakeCanvas(64, CColor(0, 0, 1, 1));
    const std::vector<unsigned char> before = BytesOf(*canvas);
    canvas->FillSettings.SetGradient(std::vector<CColor>{CColor(1, 0, 0, 1), CColor(0, 1, 0, 1)});
    canvas->FillSettings.GradientType = 2;
    const std::string output = CaptureStdoutOf([&] { canvas->FillAll(); });
    // One report for the whole fill, not one for each row or texel.
    EXPECT_EQ(CountReports(output), 1u);
    EXPECT_EQ(BytesOf(*canvas), before);
}

TEST(Canvas, GradientStopsOutsideZeroToOneAreClampedInsteadOfOverrunningTheColourTable)
{
    auto canvas = MakeCanvas(64, CColor(0, 0, 0, 0));
    // The stops are pulled to 0 and 1, so this acts like a gradient from red to blue over the full
    // size. Used as they are, -2 and 7 would index outside the colour table.
    canvas->FillSettings.SetGradient(std::map<float, CColor>{{-2.0f, CColor(1, 0, 0, 1)}, {7.0f, CColor(0, 0, 1, 1)}});
    canvas->FillSettings.GradientType = 0;
    canvas->FillSettings.GradientSize = 100;
    canvas->FillAll();
    EXPECT_GT(TexelAt(*canvas, 1, 1).r, 240);
    // Both stops past one end become one solid colour.
    canvas->FillSettings.SetGradient(std::map<float, CColor>{{2.0f, CColor(0, 1, 0, 1)}, {3.0f, CColor(0, 0, 1, 1)}});
    canvas->FillAll();
    // Both stops land on 1, and everything before the first stop takes its colour, so green wins
    // and blue does not appear.
    EXPECT_EQ(TexelAt(*canvas, 40, 40).g, 255);
}

TEST(Canvas, FillAllAfterAnOriginShiftLeavesABandUncovered)
{
    auto canvas = MakeCanvas(256, CColor(0, 0, 0, 0));
    // The origin is subtracted, so a canvas y lands at (y - 5) * 2.56. The bottom edge at 100
    // units moves up to 243.2, and what leaves the image at the top is cut off.
    canvas->SetOrigin(0, 5);
    canvas->FillAll();
    // 5 units are 12.8 texels: the rows below 243.2 are covered, the last 12 are not.
    EXPECT_EQ(TexelAt(*canvas, 10, 0).a, 255);
    // Row 242 is the last one fully covered. Row 243 is covered in part and is not checked.
    EXPECT_EQ(TexelAt(*canvas, 10, 242).a, 255);
    EXPECT_EQ(TexelAt(*canvas, 10, 244).a, 0);
    EXPECT_EQ(TexelAt(*canvas, 10, 255).a, 0);
}

TEST(Canvas, RoundedRectangleCornersAreCutByTheirRadius)
{
    auto square = MakeCanvas(100, CColor(0, 0, 0, 0));
    auto rounded = MakeCanvas(100, CColor(0, 0, 0, 0));
    square->FillRectangle(agg::trans_affine(), 20, 20, 60, 60, 0);
    rounded->FillRectangle(agg::trans_affine(), 20, 20, 60, 60, 10);
    EXPECT_EQ(TexelAt(*square, 21, 21).a, 255);
    // The corner's circle has its centre at (30, 30) and radius 10. The middle of this texel is
    // 8.5 away in x and in y, about 12 in all, so it lies outside the curve.
    EXPECT_EQ(TexelAt(*rounded, 21, 21).a, 0);
    EXPECT_EQ(TexelAt(*rounded, 50, 21).a, 255);
    // The stroked outline also follows the corner curve.
    rounded->ResetImage(CColor(0, 0, 0, 0));
    rounded->DrawRectangle(agg::trans_affine(), 20, 20, 60, 60, 10);
    EXPECT_EQ(TexelAt(*rounded, 20, 20).a, 0);
    // The stroke of width 1 is centred on the edge at y = 20 and reaches to 20.5, so this row is
    // half covered.
    EXPECT_GT(TexelAt(*rounded, 50, 20).a, 0);
}

TEST(Canvas, CirclesAreFilledAroundTheirCentre)
{
    auto canvas = MakeCanvas(100, CColor(0, 0, 0, 0));
    canvas->FillCircle(C2DVector(50, 50), 20);
    EXPECT_EQ(TexelAt(*canvas, 50, 50).a, 255);
    // The middle of row 32 is 17.5 from the centre and inside the radius of 20; that of row 27 is
    // 22.5 away and outside.
    EXPECT_EQ(TexelAt(*canvas, 50, 32).a, 255);
    EXPECT_EQ(TexelAt(*canvas, 50, 27).a, 0);
    // This texel is inside the circle's bounding square, which starts at 30, but about 22 from the
    // centre. A filled square would fail here.
    EXPECT_EQ(TexelAt(*canvas, 34, 34).a, 0);
}

TEST(Canvas, DrawImageCopiesColourAndAlphaOfAHalfTransparentSource)
{
    auto canvas = MakeCanvas(16, CColor(0, 0, 1, 1));
    auto source = MakeImage(8, PF_RGBA8888, {255, 0, 0, 128});
    // The rectangle is in texels, unlike path coordinates: 8 canvas units would end at texel 1.28
    // on this canvas and not reach (4, 4).
    canvas->DrawImage(agg::trans_affine(), 0, 0, 8, 8, source.get());
    const CTexel copied = TexelAt(*canvas, 4, 4);
    EXPECT_NEAR(copied.r, 255, 2);
    EXPECT_EQ(copied.g, 0);
    // The image replaces the texels. Blending half transparent red over the blue would leave about
    // half the blue and a full alpha.
    EXPECT_EQ(copied.b, 0);
    EXPECT_NEAR(copied.a, 128, 1);
    const CTexel outside = TexelAt(*canvas, 12, 12);
    EXPECT_EQ(outside.b, 255);
    EXPECT_EQ(outside.a, 255);
}

TEST(Canvas, DrawImageWidensRgbSourcesAndRefusesOthers)
{
    auto canvas = MakeCanvas(16, CColor(0, 0, 0, 0));
    auto rgb = MakeImage(8, PF_RGB888, {0, 255, 0});
    canvas->DrawImage(agg::trans_affine(), 0, 0, 8, 8, rgb.get());
    EXPECT_EQ(TexelAt(*canvas, 4, 4).g, 255);
    // An RGB source has no alpha of its own, so its texels are copied as opaque.
    EXPECT_EQ(TexelAt(*canvas, 4, 4).a, 255);

    canvas->ResetImage(CColor(0, 0, 0, 0));
    const std::vector<unsigned char> before = BytesOf(*canvas);
    auto grey = MakeImage(8, PF_Grey8, {200});
    // An ordinary texture drops its pixels once uploaded.
    auto uploaded = MakeImage(8, PF_RGBA8888, {1, 2, 3, 4});
    uploaded->ReleaseImageData();
    CLogLines log;
    // The two images fail for different reasons, the format and the missing pixels, and each gets
    // its own warning.
    CaptureStdoutOf([&] {
        canvas->DrawImage(agg::trans_affine(), 0, 0, 8, 8, grey.get());
        canvas->DrawImage(agg::trans_affine(), 0, 0, 8, 8, uploaded.get());
    });
    EXPECT_TRUE(log.Contains("WARNING: canvas canvas cannot draw image: only RGBA8888 and RGB888 images\n")) << log.Text;
    EXPECT_TRUE(log.Contains("WARNING: canvas canvas cannot draw image: it holds no image data\n")) << log.Text;
    EXPECT_EQ(BytesOf(*canvas), before);
}

TEST(Canvas, DrawImageScalesTheSourceByTheTransform)
{
    auto canvas = MakeCanvas(16, CColor(0, 0, 0, 0));
    auto source = MakeImage(4, PF_RGBA8888, {0, 0, 255, 255});
    // The source is 4 texels wide, so (8, 8) is reached only through the scaling, which maps it
    // back to about (2, 2).
    canvas->DrawImage(agg::trans_affine_scaling(4.0), 0, 0, 16, 16, source.get());
    EXPECT_EQ(TexelAt(*canvas, 8, 8).b, 255);
    EXPECT_EQ(TexelAt(*canvas, 8, 8).a, 255);
}

TEST(Canvas, BlendPixelMixesColourByAlphaAndKeepsThePixelAlpha)
{
    auto canvas = MakeCanvas(4, CColor(0, 0, 1, 0.5f));
    const CTexel before = TexelAt(*canvas, 1, 1);
    canvas->BlendPixelUnchecked(1, 1, CColor(1, 0, 0, 0));
    const CTexel unchanged = TexelAt(*canvas, 1, 1);
    // A colour with alpha 0 must leave all four channels as they were.
    EXPECT_EQ(std::memcmp(&unchanged, &before, sizeof before), 0);

    canvas->BlendPixelUnchecked(1, 1, CColor(1, 0, 0, 1));
    const CTexel set = TexelAt(*canvas, 1, 1);
    EXPECT_EQ(set.r, 255);
    EXPECT_EQ(set.b, 0);
    // The colour's alpha is only the mixing weight. The pixel keeps its own alpha, even under an
    // opaque colour.
    EXPECT_EQ(set.a, before.a);

    canvas->BlendPixel(2, 2, CColor(1, 1, 1, 0.5f));
    // Half of 255 over 0 is 127.5, and the fraction is cut off rather than rounded up.
    EXPECT_EQ(TexelAt(*canvas, 2, 2).r, 127);
    // Outside the image nothing happens.
    const std::vector<unsigned char> after = BytesOf(*canvas);
    // Column 4 is the first one outside. Without a check of x its offset would fall on texel (0,
    // 1) of the next row.
    canvas->BlendPixel(4, 0, CColor(1, 1, 1, 1));
    EXPECT_EQ(BytesOf(*canvas), after);
}

TEST(Canvas, DrawingIntoAnRgbCanvasIsRefusedWithAReport)
{
    CResourceObject_DynamicTexture canvas("rgb");
    canvas.Resize(8, 8, 3);
    canvas.ResetImage(CColor(0, 0, 0, 1));
    const std::vector<unsigned char> before = BytesOf(canvas);
    CLogLines log;
    // Paths are drawn at 4 bytes per texel, which would overrun rows of 3, so the canvas warns and
    // leaves the image alone.
    CaptureStdoutOf([&] { canvas.FillAll(); });
    EXPECT_TRUE(log.Contains("WARNING: canvas rgb is not RGBA8888; a path draws nothing\n")) << log.Text;
    EXPECT_EQ(BytesOf(canvas), before);
    // Single pixels still blend at 3 bytes each.
    canvas.BlendPixel(7, 7, CColor(1, 0, 0, 1));
    // The last texel starts at byte 63 * 3 = 189 of 192. A fixed step of 4 would put it at 252,
    // past the end of the buffer.
    EXPECT_EQ(BytesOf(canvas)[(7 * 8 + 7) * 3], 255);
}

TEST(Canvas, ScaleImageRedrawsAtTheNewSizeWithNewCanvasSettings)
{
    auto canvas = MakeCanvas(8, CColor(0, 1, 0, 1));
    // Size, origin and paint are moved off their defaults so that the reset done by ScaleImage can
    // be seen.
    canvas->SetCanvasSize(10, 10);
    canvas->SetOrigin(3, 3);
    canvas->FillSettings.SetSolidColor(CColor(1, 0, 0, 1));
    canvas->ScaleImage(16, 32);
    EXPECT_EQ(canvas->GetWidth(), 16u);
    EXPECT_EQ(canvas->GetHeight(), 32u);
    // This texel is outside the old image of 8 by 8, so its green shows that the picture was
    // scaled and not just copied into a corner.
    EXPECT_EQ(TexelAt(*canvas, 8, 16).g, 255);
    EXPECT_EQ(canvas->GetCanvasWidth(), 100.0f);
    EXPECT_EQ(canvas->GetOriginX(), 0.0f);
    // The paint is back to white, so code that scales an image has to set its paints, origin and
    // canvas size again afterwards.
    EXPECT_EQ(canvas->FillSettings.GetColorStops().begin()->second, CColor(1, 1, 1, 1));
}

TEST(Canvas, TextWithoutAFontDrawsNothing)
{
    auto canvas = MakeCanvas(16, CColor(0, 0, 0, 0));
    const std::vector<unsigned char> before = BytesOf(*canvas);
    // No font has been set, so both the filling and the stroking text call must return before they
    // look up a glyph.
    canvas->FillText(C2DVector(1, 10), "ab");
    canvas->DrawText(agg::trans_affine(), "ab");
    EXPECT_EQ(BytesOf(*canvas), before);
}

TEST(Canvas, WriteScanlinesDrawsTheEdgesBetweenSuccessiveSpans)
{
    auto canvas = MakeCanvas(8, CColor(0, 0, 0, 0));
    // An empty list has no first span to start from and must draw nothing.
    canvas->WriteScanlines({});
    EXPECT_EQ(TexelAt(*canvas, 0, 0).a, 0);
    // The arguments are start, end and row. Row 2 joins starts 2 and 0 and ends 4 and 5, giving 0
    // to 2 and 4 to 5. Row 3 gives -3 to 0 and 5 to 9, of which columns 0 and 5 to 7 are inside
    // the image.
    canvas->WriteScanlines({CScanlineSpan(2, 4, 1), CScanlineSpan(0, 5, 2), CScanlineSpan(-3, 9, 3)});
    std::vector<std::string> rows;
    for (unsigned int y = 0; y < 5; ++y)
    {
        std::string row;
        for (unsigned int x = 0; x < 8; ++x)
            row += TexelAt(*canvas, x, y).a ? '#' : '.';
        rows.push_back(row);
    }
    // The first span gives its end; later ones the runs from the previous start and end to their own.
    EXPECT_EQ(rows, (std::vector<std::string>{"........", "....#...", "###.##..", "#....###", "........"}));
}

TEST(Canvas, FarOffAndBrokenCoordinatesAreClippedSafely)
{
    auto canvas = MakeCanvas(32, CColor(0, 0, 0, 0));
    // A triangle with one corner beyond any int of 1/256 texel still covers the image where it crosses it.
    C2DVectorGraphicsPath huge;
    huge.StartPath(C2DVector(0, 0));
    huge.LineTo(C2DVector(1e30f, 0));
    huge.LineTo(C2DVector(0, 1e30f));
    huge.EndPath();
    canvas->FillPath(agg::trans_affine(), huge);
    EXPECT_EQ(TexelAt(*canvas, 20, 20).a, 255);

    C2DVectorGraphicsPath broken;
    // Nothing is asserted about these drawings: the calls just have to return, since converting
    // NaN or infinity to an int is undefined in C++.
    broken.StartPath(C2DVector(std::nanf(""), 3));
    broken.CubicTo(C2DVector(INFINITY, 4), C2DVector(-INFINITY, 5), C2DVector(1, std::nanf("")));
    broken.EndPath();
    canvas->FillPath(agg::trans_affine(), broken);
    canvas->DrawPath(agg::trans_affine(), broken);
    // With a canvas of 0 units the number of texels per unit is no longer finite, and FillAll has
    // to cope with that as well.
    canvas->SetCanvasSize(0, 0);
    canvas->FillAll();
}

TEST(Canvas, DegenerateGradientAndImageTransformsAreSkippedWithAReport)
{
    auto canvas = MakeCanvas(32, CColor(0, 0, 0, 0));
    const std::vector<unsigned char> before = BytesOf(*canvas);
    canvas->FillSettings.SetGradient(std::vector<CColor>{CColor(1, 0, 0, 1), CColor(0, 1, 0, 1)});
    // Colours are found by mapping texels back through the inverse transform, and a scale of 0 has
    // no inverse.
    canvas->FillSettings.GradientTransform = agg::trans_affine_scaling(0.0);
    auto source = MakeImage(4, PF_RGBA8888, {255, 255, 255, 255});
    CLogLines log;
    CaptureStdoutOf([&] {
        canvas->FillAll();
        // The limit is not exactly zero: a scale of 1e-9 can be inverted on paper, but it is
        // treated as degenerate too.
        canvas->DrawImage(agg::trans_affine_scaling(1e-9), 0, 0, 32, 32, source.get());
    });
    EXPECT_TRUE(log.Contains("WARNING: canvas canvas skips a gradient whose transform is degenerate\n")) << log.Text;
    EXPECT_TRUE(log.Contains("WARNING: canvas canvas skips an image whose transform is degenerate\n")) << log.Text;
    EXPECT_EQ(BytesOf(*canvas), before);
}
