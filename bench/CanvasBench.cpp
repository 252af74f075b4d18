// The canvas against AGG used directly on the same image: a filled circle with a solid colour and with a radial
// gradient. The difference is what the canvas adds per path (its path list, the conversion and the clamping).

#include "framework/graphics/ResourceObject_DynamicTexture.h"

#include <agg_conv_curve.h>
#include <agg_ellipse.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const unsigned int Side = 256;

CResourceObject_DynamicTexture& Canvas()
{
    static CResourceObject_DynamicTexture* canvas = [] {
        auto* made = new CResourceObject_DynamicTexture("bench");
        made->Resize(Side, Side, 4);
        made->ResetImage(CColor(0, 0, 0, 0));
        return made;
    }();
    return *canvas;
}

void CanvasFillCircle(benchmark::State& state)
{
    CResourceObject_DynamicTexture& canvas = Canvas();
    canvas.FillSettings.SetSolidColor(CColor(1, 0, 0, 1));
    for (auto _ : state)
        canvas.FillCircle(C2DVector(50, 50), 30);
}
BENCHMARK(CanvasFillCircle);

void CanvasFillCircleGradient(benchmark::State& state)
{
    CResourceObject_DynamicTexture& canvas = Canvas();
    canvas.FillSettings.SetGradient(std::vector<CColor>{CColor(1, 1, 1, 1), CColor(0, 0, 1, 1)});
    canvas.FillSettings.SetGradientCenter(C2DVector(50, 50));
    canvas.FillSettings.GradientSize = 30;
    for (auto _ : state)
        canvas.FillCircle(C2DVector(50, 50), 30);
}
BENCHMARK(CanvasFillCircleGradient);

// The peer: AGG's own ellipse straight into the same pixels.
void AggFillCircle(benchmark::State& state)
{
    std::vector<agg::int8u> image(Side * Side * 4, 0);
    agg::rendering_buffer rows(image.data(), Side, Side, Side * 4);
    agg::pixfmt_rgba32_plain pixels(rows);
    agg::renderer_base<agg::pixfmt_rgba32_plain> renderer(pixels);
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_p8 scanline;
    for (auto _ : state)
    {
        rasterizer.reset();
        agg::ellipse circle(128, 128, 76.8, 76.8);
        rasterizer.add_path(circle);
        agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, agg::rgba8(255, 0, 0, 255));
    }
    benchmark::DoNotOptimize(image.data());
}
BENCHMARK(AggFillCircle);
} // namespace
