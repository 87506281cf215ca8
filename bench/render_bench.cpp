#include <benchmark/benchmark.h>
#include <cairo.h>

#include <random>

#include "platform/render/draw_list.h"
#include "platform/render/framebuffer.h"
#include "platform/render/rasterizer.h"
#include "platform/render/texture.h"

using namespace Platform;
using namespace Platform::Render;

namespace {
Bitmap Noise(int w, int h, bool opaque) {
    Bitmap b(w, h);
    std::mt19937 r(7);
    for (size_t i = 0; i < b.rgba.size(); ++i) b.rgba[i] = static_cast<uint8_t>(r());
    if (opaque) for (size_t i = 3; i < b.rgba.size(); i += 4) b.rgba[i] = 255;
    return b;
}
void Background(benchmark::State& state) {
    Texture tex(Noise(540, 960, true));
    Framebuffer fb(720, 1280);
    DrawList list;
    list.Begin(&tex);
    list.AddQuad(Rect{0, 0, 720, 1280}, Rect{0, 0, 1, 1}, Color32{255, 255, 255, 255});
    Rasterizer r;
    for (auto _ : state) { r.Draw(list, fb); benchmark::DoNotOptimize(fb.Row(0)); }
}
BENCHMARK(Background)->Unit(benchmark::kMicrosecond);
void CairoBackground(benchmark::State& state) {
    Bitmap b = Noise(540, 960, true);
    cairo_surface_t* s = cairo_image_surface_create_for_data(b.rgba.data(), CAIRO_FORMAT_RGB24, 540, 960, 540 * 4);
    cairo_surface_t* d = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, 1280);
    cairo_t* cr = cairo_create(d);
    for (auto _ : state) {
        cairo_save(cr); cairo_scale(cr, 720.0 / 540, 1280.0 / 960);
        cairo_set_source_surface(cr, s, 0, 0); cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, 540, 960); cairo_fill(cr); cairo_restore(cr);
        cairo_surface_flush(d);
    }
    cairo_destroy(cr); cairo_surface_destroy(s); cairo_surface_destroy(d);
}
BENCHMARK(CairoBackground)->Unit(benchmark::kMicrosecond);
void Sprite(benchmark::State& state) {
    Texture tex(Noise(200, 200, false));
    Framebuffer fb(720, 1280);
    DrawList list;
    list.Begin(&tex);
    list.AddQuad(Rect{10, 10, 700, 1260}, Rect{0, 0, 1, 1}, Color32{255, 255, 255, 255});
    Rasterizer r;
    for (auto _ : state) { r.Draw(list, fb); benchmark::DoNotOptimize(fb.Row(0)); }
}
BENCHMARK(Sprite)->Unit(benchmark::kMicrosecond);
void CairoSprite(benchmark::State& state) {
    Bitmap b = Noise(200, 200, false);
    cairo_surface_t* s = cairo_image_surface_create_for_data(b.rgba.data(), CAIRO_FORMAT_ARGB32, 200, 200, 200 * 4);
    cairo_surface_t* d = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, 1280);
    cairo_t* cr = cairo_create(d);
    for (auto _ : state) {
        cairo_save(cr); cairo_translate(cr, 10, 10); cairo_scale(cr, 700.0 / 200, 1260.0 / 200);
        cairo_set_source_surface(cr, s, 0, 0); cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, 200, 200); cairo_fill(cr); cairo_restore(cr);
        cairo_surface_flush(d);
    }
    cairo_destroy(cr); cairo_surface_destroy(s); cairo_surface_destroy(d);
}
BENCHMARK(CairoSprite)->Unit(benchmark::kMicrosecond);
}  // namespace
BENCHMARK_MAIN();
