/*
 * Draws paths, text and images on the CPU, through AGG, into the first level of the texture's own
 * image. Shapes and text become a C2DVectorGraphicsPath and end in RenderPath, which maps canvas
 * units to texels, rasterises the outline and colours it from the line or fill settings. DrawImage
 * works in texels instead and ignores the canvas size and origin. Both share one rasteriser, which
 * is reset before a new outline goes in, and both need an RGBA8888 image. They change the bytes
 * without notifying the texture, so Refresh follows once the drawing is done.
 */
#include "framework/graphics/ResourceObject_DynamicTexture.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/MeshUtil.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_gradient_lut.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_p.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// [SECTION] AGG types
// [SECTION] CResourceObject_DynamicTexture: settings and image
void CResourceObject_DynamicTexture::WriteScanlines(const std::vector<CScanlineSpan>& spans)
{
    if (spans.empty())
        return;
    const CColor white(1.0f, 1.0f, 1.0f, 1.0f);
    // Pixels off the image (negative columns included) are dropped by SetPixel.
    auto setPixel = [&](int x, int y) { SetPixel(static_cast<unsigned int>(x), static_cast<unsigned int>(y), white); };
    // Both ends are included and the run may go either way; the end test follows the pixel, so
    // equal ends still give one pixel.
    auto run = [&](int from, int to, int row) {
        const int step = from <= to ? 1 : -1;
        for (int x = from;; x += step)
        {
            setPixel(x, row);
            if (x == to)
                break;
        }
    };
    setPixel(spans[0].End, spans[0].Row);
    for (size_t i = 1; i < spans.size(); ++i)
    {
        // Both edges are traced in the current row from the previous span's column to this one's,
        // which keeps a slanted side connected: a start that moves from 10 to 7 sets columns 10,
        // 9, 8 and 7.
        run(spans[i - 1].Start, spans[i].Start, spans[i].Row);
        run(spans[i - 1].End, spans[i].End, spans[i].Row);
    }
}

// [SECTION] CResourceObject_DynamicTexture: drawing

// [SECTION] AGG types

typedef agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip<agg::ras_conv_int>> CCanvasRasterizer;
typedef agg::row_accessor<agg::int8u> CCanvasRows;
// Non-premultiplied: the image keeps plain colour and alpha.
typedef agg::pixfmt_alpha_blend_rgba<agg::blender_rgba_plain<agg::rgba8, agg::order_rgba>, CCanvasRows> CCanvasPixels;
// The copy operation on plain pixels: the destination is premultiplied around the operation, so a source colour is
// stored as it is, alpha included.
typedef agg::pixfmt_custom_blend_rgba<agg::comp_op_adaptor_rgba_plain<agg::rgba8, agg::order_rgba>, CCanvasRows>
    CCanvasCopyPixels;
// The stops are spread over 512 entries, and a gradient distance is turned into an index into
// them.
typedef agg::gradient_lut<agg::color_interpolator<agg::rgba8>, 512> CGradientColors;

// The rasteriser lives with its canvas, reset for each path.
class CAGGInterface
{
public:
    virtual ~CAGGInterface() = default;

    CCanvasRasterizer Rasterizer;
};

// A gradient shape chosen at run time.
class gradient_polymorphic_wrapper_base
{
public:
    virtual ~gradient_polymorphic_wrapper_base() = default;
    // Takes gradient-space coordinates and returns the distance along the shape, which the span
    // generator scales by the gradient size into a colour index.
    virtual int calculate(int x, int y, int d) const = 0;
};

template <class GradientF>
class gradient_polymorphic_wrapper : public gradient_polymorphic_wrapper_base
{
public:
    int calculate(int x, int y, int d) const override
    {
        // Far outside any gradient; keeps the shapes' integer squares and the colour index from overflowing.
        const int limit = 32767;
        // With both coordinates at the limit the sum of squares is 2 * 32767 * 32767 = 2147352578,
        // just below the largest 32-bit int, so a radial distance can still be computed.
        return m_gradient.calculate(std::clamp(x, -limit, limit), std::clamp(y, -limit, limit), d);
    }

    GradientF m_gradient;
};

namespace
{
// Out-of-range components would wrap in AGG's byte conversions.
double Unit(float value)
{
    // Infinities and NaN become 0, not the nearer end of the range: 1.5 gives 1, but infinity
    // gives 0.
    return std::isfinite(value) ? std::clamp(static_cast<double>(value), 0.0, 1.0) : 0.0;
}

agg::int8u TruncatedByte(double unit)
{
    // The argument has to be within 0..1 already, as Unit returns it. The fraction is dropped, so
    // 0.5 gives 127.
    return static_cast<agg::int8u>(unit * 255.0);
}

agg::trans_affine Translation(const C2DVector& position)
{
    return agg::trans_affine_translation(position.X, position.Y);
}

// AGG turns coordinates into ints of 1/256 texel before it clips them: far-off or broken values (from a damaged
// outline or a degenerate transform) are held within a range that converts, and is clipped away, safely.
const double CoordinateLimit = 1.0e6;

double ClampedCoordinate(double value)
{
    // At the limit a coordinate is 1000000 * 256 = 256000000 subpixels, well inside a 32-bit int.
    // NaN is tested first because std::clamp would let it through.
    return std::isfinite(value) ? std::clamp(value, -CoordinateLimit, CoordinateLimit) : 0.0;
}

// A vertex source placed between a path pipeline and the rasteriser, holding coordinates in range
// as they are pulled. It keeps a reference, so the wrapped source must outlive it.
template <class Source>
class CClampedVertices
{
public:
    explicit CClampedVertices(Source& source) : Vertices(source) {}

    void rewind(unsigned int pathId) { Vertices.rewind(pathId); }
    unsigned int vertex(double* x, double* y)
    {
        const unsigned int command = Vertices.vertex(x, y);
        // Close and stop commands carry no position, so their coordinates are left as they are;
        // the command itself passes through unchanged.
        if (agg::is_vertex(command))
        {
            *x = ClampedCoordinate(*x);
            *y = ClampedCoordinate(*y);
        }
        return command;
    }

private:
    Source& Vertices;
};

template <class Source>
void AddClamped(CCanvasRasterizer& rasterizer, Source& source)
{
    // A local wrapper is enough, since add_path pulls the vertices to the end of the path before
    // it returns.
    CClampedVertices<Source> clamped(source);
    rasterizer.add_path(clamped);
}

// The inverse of a texel transform for a span interpolator, which works in ints of 1/256 texel at most: false when
// the transform is degenerate or sends the image's corners out of that range.
bool InvertForSpans(agg::trans_affine& transform, unsigned int width, unsigned int height)
{
    // A determinant near zero means the transform squashes the image to a line or a point and has
    // no usable inverse. On success the argument holds the inverse; after a false return it may be
    // changed already and must not be used.
    const double determinant = transform.determinant();
    if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-12)
        return false;
    transform.invert();
    const double corners[4][2] = {{0, 0}, {double(width), 0}, {0, double(height)}, {double(width), double(height)}};
    // An affine transform turns the image rectangle into a parallelogram whose extremes lie at its
    // corners, so testing the four corners covers the texels between them.
    for (const auto& corner : corners)
    {
        double x = corner[0], y = corner[1];
        transform.transform(&x, &y);
        // Written as a negated less-than so that NaN, for which every comparison is false, is
        // rejected too.
        if (!(std::fabs(x) < CoordinateLimit) || !(std::fabs(y) < CoordinateLimit))
            return false;
    }
    return true;
}
} // namespace

// [SECTION] CResourceObject_DynamicTexture: settings and image

CResourceObject_DynamicTexture::CResourceObject_DynamicTexture(const CString& resourceName)
    : CResourceObject_Texture(resourceName), AGGInterface(new CAGGInterface)
{
    // A solid colour is a single stop, so a canvas with these defaults takes the plain colour
    // branch of RenderPath, not the gradient one.
    FillSettings.SetSolidColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
    LineSettings.SetSolidColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
}

CResourceObject_DynamicTexture::~CResourceObject_DynamicTexture() = default;

void CResourceObject_DynamicTexture::SetCanvasSize(float width, float height)
{
    // Changes the units that later paths are measured in; the pixels and the image size stay as
    // they are.
    CanvasWidth = width;
    CanvasHeight = height;
}

void CResourceObject_DynamicTexture::SetOrigin(float x, float y)
{
    OriginX = x;
    OriginY = y;
}

void CResourceObject_DynamicTexture::SetFont(CResourceObject_ScalableFont* font)
{
    Font = font;
}

CResourceObject_ScalableFont* CResourceObject_DynamicTexture::GetFont() const
{
    return Font.Get();
}

agg::trans_affine CResourceObject_DynamicTexture::GetScalingTransform() const
{
    // Texels per canvas unit, separately for each axis: a canvas 2 units wide on a 512 texel image
    // gives 256. The canvas size must be non-zero.
    return agg::trans_affine_scaling(static_cast<double>(GetWidth()) / CanvasWidth,
                                     static_cast<double>(GetHeight()) / CanvasHeight);
}

agg::trans_affine CResourceObject_DynamicTexture::GetOriginTransform() const
{
    // Moves the origin point to texel 0, 0. The origin is in canvas units, so this has to be
    // applied before the scaling.
    return agg::trans_affine_translation(-OriginX, -OriginY);
}

// Replaces the image with a new one of the given size; the old pixels are not carried over and the
// new ones are uninitialised, so they need filling before use. Four bytes per pixel select
// RGBA8888 and other values RGB888. Paths and images need the former.
void CResourceObject_DynamicTexture::Resize(unsigned int width, unsigned int height, unsigned int bytesPerPixel)
{
    const size_t size = static_cast<size_t>(width) * height * bytesPerPixel;
    // The image data keeps its size in an unsigned int. A larger request is logged and the old
    // image stays.
    if (size > 0xffffffffu)
    {
        CLogOutput::OutputString(CString::Printf("WARNING: canvas %s cannot be resized to %u x %u\n",
                                                 GetResourceName().c_str(), width, height));
        return;
    }
    // A zero-sized image still gets a one-byte block, so its data pointer is not null; its
    // recorded size remains 0.
    CImageData level(static_cast<unsigned int>(size), new unsigned char[size ? size : 1]);
    SetImageData(level, width, height, bytesPerPixel == 4 ? PF_RGBA8888 : PF_RGB888, true);
    Refresh();
}

void CResourceObject_DynamicTexture::Refresh()
{
    // Reports level 0 as changed. Since the drawing methods do not call this themselves, a series
    // of draws can share one call.
    NotifyImageDataChanged(0);
}

void CResourceObject_DynamicTexture::Invalidate()
{
    CResourceObject_Texture::Invalidate();
}

// Checks the column and row before blending. The unchecked variant tests the byte offset alone, so
// there a column past the right edge would land in the next row instead of being dropped.
void CResourceObject_DynamicTexture::BlendPixel(unsigned int x, unsigned int y, const CColor& color)
{
    const std::vector<CImageData>& levels = GetImageData();
    if (levels.empty() || levels[0].Data == nullptr || x >= GetWidth() || y >= GetHeight())
        return;
    BlendPixelUnchecked(x, y, color);
}

void CResourceObject_DynamicTexture::BlendPixelUnchecked(unsigned int x, unsigned int y, const CColor& color)
{
    unsigned int bytes;
    switch (GetFormat())
    {
    case PF_RGBA8888: bytes = 4; break;
    case PF_RGB888: bytes = 3; break;
    default:
        RQWarning(false, "0", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
        return;
    }
    std::vector<CImageData>& levels = GetImageData();
    // Computed in 64 bits so that large images do not wrap. On an RGB image 10 texels wide, texel
    // (2, 1) starts at byte (10 + 2) * 3 = 36.
    const unsigned long long offset = (static_cast<unsigned long long>(y) * GetWidth() + x) * bytes;
    if (levels.empty() || levels[0].Data == nullptr || offset + bytes > levels[0].Size)
        return;
    unsigned char* pixel = levels[0].Data + offset;
    const float alpha = color.a;
    const float channels[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i)
    {
        // Colour components run 0..1 and stored bytes 0..255. White at alpha 0.5 over a byte of
        // 100 gives 50 + 127.5 = 177.5, stored as 177. The loop covers three channels, so the
        // alpha byte of an RGBA image is untouched.
        const float blended = pixel[i] * (1.0f - alpha) + alpha * 255.0f * channels[i];
        pixel[i] = static_cast<unsigned char>(std::isfinite(blended) ? std::clamp(blended, 0.0f, 255.0f) : 0.0f);
    }
}

// Resamples the image through a temporary canvas, because the old pixels must stay readable while
// the new ones are written. The result is RGBA8888 even if the image was RGB888, and an image with
// a zero side yields a transparent one.
void CResourceObject_DynamicTexture::ScaleImage(unsigned int width, unsigned int height)
{
    const unsigned int oldWidth = GetWidth();
    const unsigned int oldHeight = GetHeight();
    std::unique_ptr<CResourceObject_DynamicTexture> scaled(new CResourceObject_DynamicTexture("temptex"));
    scaled->Resize(width, height, 4);
    scaled->ResetImage(CColor(0.0f, 0.0f, 0.0f, 0.0f));
    if (oldWidth && oldHeight)
        scaled->DrawImage(agg::trans_affine_scaling(static_cast<double>(width) / oldWidth,
                                                    static_cast<double>(height) / oldHeight),
                          0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), this);
    CResourceObject_Texture::operator=(*scaled);
    // The drawing settings, font and canvas units come from the temporary canvas as well, so what
    // the caller had set before is replaced by a new canvas's defaults and has to be set again.
    FillSettings = scaled->FillSettings;
    LineSettings = scaled->LineSettings;
    Font = scaled->Font.Get();
    FontSize = scaled->FontSize;
    CanvasWidth = scaled->CanvasWidth;
    CanvasHeight = scaled->CanvasHeight;
    OriginX = scaled->OriginX;
    OriginY = scaled->OriginY;
    Monochrome = scaled->Monochrome;
}

// [SECTION] CResourceObject_DynamicTexture: drawing

unsigned char* CResourceObject_DynamicTexture::GetDrawableImage(const char* operation)
{
    std::vector<CImageData>& levels = GetImageData();
    if (levels.empty() || levels[0].Data == nullptr || GetWidth() == 0 || GetHeight() == 0)
        return nullptr;
    if (GetFormat() != PF_RGBA8888)
    {
        CLogOutput::OutputString(CString::Printf("WARNING: canvas %s is not RGBA8888; %s draws nothing\n",
                                                 GetResourceName().c_str(), operation));
        return nullptr;
    }
    if (static_cast<unsigned long long>(GetWidth()) * GetHeight() * 4 > levels[0].Size)
    {
        CLogOutput::OutputString(CString::Printf("WARNING: canvas %s holds too few bytes; %s draws nothing\n",
                                                 GetResourceName().c_str(), operation));
        return nullptr;
    }
    return levels[0].Data;
}

void CResourceObject_DynamicTexture::ClearCurrentPath()
{
    // The rasteriser outlives the calls, and RenderPath or DrawImage may return after adding an
    // outline without rendering it; those cells would otherwise join the next shape.
    AGGInterface->Rasterizer.reset();
}

// Translates path points into AGG commands, still in path units. Curves stay curves here and are
// flattened later, once they are in texels.
void CResourceObject_DynamicTexture::BuildPath(agg::path_storage& storage, const C2DVectorGraphicsPath& path)
{
    if (path.IsEmpty())
        return;
    storage.start_new_path();
    for (const C2DVectorGraphicsPath::CPathPoint& point : path.GetPoints())
    {
        const double x = point.Point.X;
        const double y = point.Point.Y;
        switch (point.Type)
        {
        case C2DVectorGraphicsPath::PT_StartPath: storage.move_to(x, y); break;
        case C2DVectorGraphicsPath::PT_MoveTo:
            // end_poly only closes a run of vertices.
            storage.end_poly(agg::path_flags_none);
            storage.move_to(x, y);
            break;
        case C2DVectorGraphicsPath::PT_LineTo: storage.line_to(x, y); break;
        case C2DVectorGraphicsPath::PT_QuadraticTo:
            storage.curve3(point.ControlPoint1.X, point.ControlPoint1.Y, x, y);
            break;
        case C2DVectorGraphicsPath::PT_CubicTo:
            storage.curve4(point.ControlPoint1.X, point.ControlPoint1.Y, point.ControlPoint2.X,
                           point.ControlPoint2.Y, x, y);
            break;
        case C2DVectorGraphicsPath::PT_ArcTo:
            // For an arc the first control point holds the two radii, not a position.
            storage.arc_to(point.ControlPoint1.X, point.ControlPoint1.Y, point.ArcAngle, point.LargeArcFlag,
                           point.SweepFlag, x, y);
            break;
        // The close flag makes a stroke join the last point to the first; a subpath ended without
        // it is stroked as an open line.
        case C2DVectorGraphicsPath::PT_EndPath: storage.end_poly(agg::path_flags_close); break;
        default: break;
        }
    }
}

// Strokes or fills a path with the given settings. The outline is built, brought into texels,
// flattened and rasterised first; then one of three colourings is chosen: black for a monochrome
// canvas, a single colour, or a gradient looked up texel by texel. Nothing is drawn without a
// colour stop or a drawable image.
void CResourceObject_DynamicTexture::RenderPath(const C2DVectorGraphicsPath& path,
                                                const C2DVectorGraphicsDrawSettings& settings, bool stroke,
                                                const agg::trans_affine& transform)
{
    const std::map<float, CColor>& stops = settings.GetColorStops();
    if (stops.empty())
        return;
    unsigned char* image = GetDrawableImage("a path");
    if (!image)
        return;
    const unsigned int width = GetWidth();
    const unsigned int height = GetHeight();
    CCanvasRows rows(image, width, height, static_cast<int>(width * 4));
    CCanvasPixels pixels(rows);
    agg::renderer_base<CCanvasPixels> renderer(pixels);
    agg::scanline_p8 scanline;
    CCanvasRasterizer& rasterizer = AGGInterface->Rasterizer;

    ClearCurrentPath();
    // Outlines far outside the image are cut before they become cells.
    rasterizer.clip_box(0.0, 0.0, width, height);
    agg::path_storage storage;
    BuildPath(storage, path);

    // The multiplied transforms apply in the order written: the caller's, then the origin, then
    // the scaling. With origin x at -1 and a 2 unit canvas on 512 texels, x = 0 becomes 1 and then
    // texel 256.
    agg::trans_affine toTexels = transform;
    toTexels.multiply(GetOriginTransform());
    toTexels.multiply(GetScalingTransform());
    agg::conv_transform<agg::path_storage> transformed(storage, toTexels);
    // Flattening after the transform fits the number of segments to the size in texels, so a small
    // shape scaled up still gets smooth curves.
    agg::conv_curve<agg::conv_transform<agg::path_storage>> curves(transformed);
    if (stroke)
    {
        agg::conv_stroke<agg::conv_curve<agg::conv_transform<agg::path_storage>>> outline(curves);
        // The outline is already in texels, so the width is converted by hand, using the
        // horizontal scale: 0.01 on a 2 unit canvas 512 texels wide gives 2.56. The caller's
        // transform therefore does not thicken or thin the line.
        outline.width(static_cast<double>(LineSettings.StrokeWidth) / CanvasWidth * width);
        AddClamped(rasterizer, outline);
    }
    else
        AddClamped(rasterizer, curves);

    // Settles the colour before the stops and opacity are looked at: the shape is opaque black,
    // with its edges still antialiased.
    if (Monochrome)
    {
        agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, agg::rgba8(agg::rgba(0, 0, 0, 1)));
        return;
    }
    const double opacity = Unit(settings.Opacity);
    if (stops.size() == 1)
    {
        const CColor& color = stops.begin()->second;
        // Opacity scales the colour's own alpha, so 0.5 and 0.5 give 0.25.
        agg::rgba solid(Unit(color.r), Unit(color.g), Unit(color.b), Unit(color.a) * opacity);
        agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, agg::rgba8(solid));
        return;
    }

    gradient_polymorphic_wrapper<agg::gradient_x> linear;
    gradient_polymorphic_wrapper<agg::gradient_radial> radial;
    gradient_polymorphic_wrapper_base* shape;
    switch (settings.GradientType)
    {
    case C2DVectorGraphicsDrawSettings::GT_Linear: shape = &linear; break;
    case C2DVectorGraphicsDrawSettings::GT_Radial: shape = &radial; break;
    default:
        RQWarning(false, "0", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
        return;
    }

    // Offsets outside 0..1 would index past AGG's colour table; clamped, they may merge into one stop.
    std::vector<std::pair<double, agg::rgba8>> colors;
    for (const auto& stop : stops)
    {
        const double offset = std::isfinite(stop.first) ? std::clamp(static_cast<double>(stop.first), 0.0, 1.0) : 0.0;
        // The map yields offsets in ascending order, so stops that clamp to the same offset are
        // neighbours and the first one wins: -0.5, 0 and 1 leave two stops, with the colour of
        // -0.5 at 0.
        if (!colors.empty() && colors.back().first == offset)
            continue;
        const CColor& c = stop.second;
        colors.emplace_back(offset, agg::rgba8(TruncatedByte(Unit(c.r)), TruncatedByte(Unit(c.g)),
                                               TruncatedByte(Unit(c.b)), TruncatedByte(Unit(c.a) * opacity)));
    }
    // AGG builds its table from two stops or more. At least one is present here, because the map
    // held two or more.
    if (colors.size() < 2)
    {
        agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, colors.front().second);
        return;
    }
    CGradientColors table;
    table.remove_all();
    for (const auto& color : colors)
        table.add_color(color.first, color.second);
    table.build_lut();

    // Places the gradient: turned about its own origin by an angle in radians, moved to its
    // centre, put through its own transform, then taken to texels along with the shape. It is
    // inverted below because the spans go from a texel back to a gradient position.
    agg::trans_affine gradientToTexels = agg::trans_affine_rotation(settings.GradientAngle);
    gradientToTexels.multiply(Translation(settings.GradientCenter));
    gradientToTexels.multiply(settings.GradientTransform);
    gradientToTexels.multiply(toTexels);
    if (!InvertForSpans(gradientToTexels, width, height))
    {
        CLogOutput::OutputString(CString::Printf("WARNING: canvas %s skips a gradient whose transform is degenerate\n",
                                                 GetResourceName().c_str()));
        return;
    }
    // Four subpixel bits match the 1/16 units in which AGG's gradient spans measure distance.
    typedef agg::span_interpolator_linear<agg::trans_affine, 4> CInterpolator;
    CInterpolator interpolator(gradientToTexels);
    agg::span_allocator<agg::rgba8> allocator;
    // Distances from 0 to GradientSize cover the table: with a size of 100, a distance of 25 is
    // 400 sixteenths out of 1600 and picks entry 400 * 512 / 1600 = 128. Distances beyond either
    // end take the end colour.
    agg::span_gradient<agg::rgba8, CInterpolator, gradient_polymorphic_wrapper_base, CGradientColors> spans(
        interpolator, *shape, table, 0.0, settings.GradientSize);
    agg::render_scanlines_aa(rasterizer, scanline, renderer, allocator, spans);
}

void CResourceObject_DynamicTexture::DrawPath(const agg::trans_affine& transform, const C2DVectorGraphicsPath& path)
{
    RenderPath(path, LineSettings, true, transform);
}

void CResourceObject_DynamicTexture::DrawPath(const C2DVector& position, const C2DVectorGraphicsPath& path)
{
    DrawPath(Translation(position), path);
}

void CResourceObject_DynamicTexture::FillPath(const agg::trans_affine& transform, const C2DVectorGraphicsPath& path)
{
    RenderPath(path, FillSettings, false, transform);
}

void CResourceObject_DynamicTexture::FillPath(const C2DVector& position, const C2DVectorGraphicsPath& path)
{
    FillPath(Translation(position), path);
}

namespace
{
// Builds a closed rectangle, with rounded corners for a non-zero radius. The radius is not limited
// here, so it should not exceed half the shorter side, or the straight edges run backwards.
C2DVectorGraphicsPath RectanglePath(float x, float y, float width, float height, float radius)
{
    C2DVectorGraphicsPath path;
    const float x2 = x + width;
    const float y2 = y + height;
    if (radius == 0.0f)
    {
        path.StartPath(C2DVector(x, y));
        path.LineTo(C2DVector(x2, y));
        path.LineTo(C2DVector(x2, y2));
        path.LineTo(C2DVector(x, y2));
        path.EndPath();
        return path;
    }
    const float r = radius;
    path.StartPath(C2DVector(x + r, y));
    path.LineTo(C2DVector(x2 - r, y));
    // The corner point is the control point, which gives a curve close to a quarter circle: with
    // radius 10 its middle lies about 10.6 from the corner's centre.
    path.QuadraticTo(C2DVector(x2, y + r), C2DVector(x2, y));
    path.LineTo(C2DVector(x2, y2 - r));
    path.QuadraticTo(C2DVector(x2 - r, y2), C2DVector(x2, y2));
    path.LineTo(C2DVector(x + r, y2));
    path.QuadraticTo(C2DVector(x, y2 - r), C2DVector(x, y2));
    path.LineTo(C2DVector(x, y + r));
    path.QuadraticTo(C2DVector(x + r, y), C2DVector(x, y));
    path.EndPath();
    return path;
}

// The path carries no position of its own; the transform passed along with it places the ellipse,
// as the circle methods do with a translation to the centre.
C2DVectorGraphicsPath EllipsePath(float radiusX, float radiusY)
{
    C2DVectorGraphicsPath path;
    path.AddEllipse(C2DVector(), radiusX, radiusY);
    return path;
}
} // namespace

void CResourceObject_DynamicTexture::DrawRectangle(const agg::trans_affine& transform, float x, float y, float width,
                                                   float height, float radius)
{
    DrawPath(transform, RectanglePath(x, y, width, height, radius));
}

void CResourceObject_DynamicTexture::FillRectangle(const agg::trans_affine& transform, float x, float y, float width,
                                                   float height, float radius)
{
    FillPath(transform, RectanglePath(x, y, width, height, radius));
}

void CResourceObject_DynamicTexture::DrawEllipse(const agg::trans_affine& transform, float radiusX, float radiusY)
{
    DrawPath(transform, EllipsePath(radiusX, radiusY));
}

void CResourceObject_DynamicTexture::FillEllipse(const agg::trans_affine& transform, float radiusX, float radiusY)
{
    FillPath(transform, EllipsePath(radiusX, radiusY));
}

void CResourceObject_DynamicTexture::DrawCircle(const C2DVector& center, float radius)
{
    DrawEllipse(Translation(center), radius, radius);
}

void CResourceObject_DynamicTexture::FillCircle(const C2DVector& center, float radius)
{
    FillEllipse(Translation(center), radius, radius);
}

// Turns the text into outlines at the current font size and draws them like any other path, so
// gradients, opacity and the monochrome setting apply to text too. Without a font nothing is
// drawn.
void CResourceObject_DynamicTexture::RenderText(const agg::trans_affine& transform, const CString& text, bool stroke)
{
    // Held for the call: drawing must not outlive a font released meanwhile.
    CSmartPointer<CResourceObject_ScalableFont> font(Font.Get());
    if (!font)
        return;
    C2DVectorGraphicsPath path;
    path.AddText(C2DVector(), text, *font, FontSize);
    if (stroke)
        DrawPath(transform, path);
    else
        FillPath(transform, path);
}

void CResourceObject_DynamicTexture::DrawText(const agg::trans_affine& transform, const CString& text)
{
    RenderText(transform, text, true);
}

void CResourceObject_DynamicTexture::DrawText(const C2DVector& position, const CString& text)
{
    RenderText(Translation(position), text, true);
}

void CResourceObject_DynamicTexture::FillText(const agg::trans_affine& transform, const CString& text)
{
    RenderText(transform, text, false);
}

void CResourceObject_DynamicTexture::FillText(const C2DVector& position, const CString& text)
{
    RenderText(Translation(position), text, false);
}

// Fills a rectangle of the canvas size through the normal fill, so a translucent colour blends
// with the existing pixels instead of replacing them.
void CResourceObject_DynamicTexture::FillAll()
{
    C2DVectorGraphicsPath path;
    path.AddRectangle(C2DVector(), CanvasWidth, CanvasHeight);
    FillPath(agg::trans_affine(), path);
}

// Copies a source image into a rectangle of this one. The rectangle is given in destination texels
// and is not transformed; the transform takes source texels to destination texels and decides what
// shows inside it. Pixels are replaced, alpha included, and parts of the rectangle the source does
// not reach become transparent.
void CResourceObject_DynamicTexture::DrawImage(const agg::trans_affine& transform, float x, float y, float width,
                                               float height, CResourceObject_Texture* source)
{
    if (!source)
        return;
    unsigned char* image = GetDrawableImage("an image");
    if (!image)
        return;
    const std::vector<CImageData>& sourceLevels = source->GetImageData();
    const unsigned int sourceWidth = source->GetWidth();
    const unsigned int sourceHeight = source->GetHeight();
    const unsigned long long texels = static_cast<unsigned long long>(sourceWidth) * sourceHeight;
    const EPixelFormat sourceFormat = source->GetFormat();
    const unsigned int sourceBytes = sourceFormat == PF_RGBA8888 ? 4 : sourceFormat == PF_RGB888 ? 3 : 0;
    if (sourceBytes == 0)
    {
        CLogOutput::OutputString(CString::Printf("WARNING: canvas %s cannot draw %s: only RGBA8888 and RGB888 images\n",
                                                 GetResourceName().c_str(), source->GetResourceName().c_str()));
        return;
    }
    // The byte count is compared in 64 bits before any pixel is read, so the rows built below stay
    // inside the source's data.
    if (sourceLevels.empty() || sourceLevels[0].Data == nullptr || texels == 0 ||
        texels * sourceBytes > sourceLevels[0].Size)
    {
        CLogOutput::OutputString(CString::Printf("WARNING: canvas %s cannot draw %s: it holds no image data\n",
                                                 GetResourceName().c_str(), source->GetResourceName().c_str()));
        return;
    }
    // Read as RGBA rows; RGB is widened to opaque RGBA first. Copied as well when the source is this canvas.
    std::vector<agg::int8u> converted;
    const agg::int8u* sourcePixels = sourceLevels[0].Data;
    // Drawing a canvas onto itself needs the copy because the filter would otherwise read texels
    // this call has already overwritten.
    if (sourceBytes == 3 || source == this)
    {
        converted.resize(static_cast<size_t>(texels) * 4);
        for (size_t i = 0; i < texels; ++i)
        {
            // Copies three or four bytes into a four-byte slot, so RGB (10, 20, 30) becomes (10,
            // 20, 30, 255).
            std::memcpy(&converted[i * 4], sourcePixels + i * sourceBytes, sourceBytes);
            if (sourceBytes == 3)
                converted[i * 4 + 3] = 255;
        }
        sourcePixels = converted.data();
    }
    // The row accessor takes a mutable pointer, but these rows are only sampled, so the source is
    // not written through the cast.
    CCanvasRows sourceRows(const_cast<agg::int8u*>(sourcePixels), sourceWidth, sourceHeight,
                           static_cast<int>(sourceWidth * 4));
    agg::pixfmt_rgba32_plain sourceImage(sourceRows);

    const unsigned int destinationWidth = GetWidth();
    const unsigned int destinationHeight = GetHeight();
    CCanvasRows rows(image, destinationWidth, destinationHeight, static_cast<int>(destinationWidth * 4));
    CCanvasCopyPixels pixels(rows, agg::comp_op_src);
    agg::renderer_base<CCanvasCopyPixels> renderer(pixels);
    agg::scanline_p8 scanline;
    CCanvasRasterizer& rasterizer = AGGInterface->Rasterizer;

    ClearCurrentPath();
    rasterizer.clip_box(0.0, 0.0, destinationWidth, destinationHeight);
    agg::rounded_rect rectangle(x, y, x + width, y + height, 0.0);
    // Goes in without the canvas transforms, as the rectangle is in texels already.
    AddClamped(rasterizer, rectangle);

    // Spans run over destination texels and need the matching source position, hence the inverse:
    // under a scale of 2, destination position 100 reads source position 50.
    agg::trans_affine destinationToSource = transform;
    if (!InvertForSpans(destinationToSource, destinationWidth, destinationHeight))
    {
        CLogOutput::OutputString(CString::Printf("WARNING: canvas %s skips an image whose transform is degenerate\n",
                                                 GetResourceName().c_str()));
        return;
    }
    typedef agg::span_interpolator_linear<agg::trans_affine> CInterpolator;
    CInterpolator interpolator(destinationToSource);
    agg::span_allocator<agg::rgba8> allocator;
    // Mixes the four nearest source texels, with transparent black standing in for those outside
    // the source, so an enlarged image fades out at its border.
    agg::span_image_filter_rgba_bilinear_clip<agg::pixfmt_rgba32_plain, CInterpolator> spans(
        sourceImage, agg::rgba8(0, 0, 0, 0), interpolator);
    agg::render_scanlines_aa(rasterizer, scanline, renderer, allocator, spans);
}
