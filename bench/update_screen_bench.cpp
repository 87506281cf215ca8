// The sample's real update screen (sample/package/Scenes/Boot.json, 720 x 1280, its pictures and DejaVu Sans
// read from the sample's bundles) drawn by the software renderer, beside cairo drawing the same draw
// lists in the same run:
//   SampleScreenFullRepaint        every pixel painted again from the draw lists (the frame's drawing,
//                                  presenting apart)
//   SampleScreenFullRepaintCairo   the same rectangles, scaled pictures and glyphs through cairo: each
//                                  textured quad as a scaled surface pattern, each glyph as a mask of the
//                                  glyph texture in its colour (as cairo composites its own glyphs), each
//                                  plain quad as a filled rectangle, clipped as the batch is
//   SampleScreenProgressStep       one frame in which the bar's fill moves: the interface's work and the
//                                  repaint of what changed, allocations counted
//   SampleScreenIdleFrame          one frame in which nothing changed, with the display on
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_types.h"
#include "platform/display/display_pipeline.h"
#include "platform/engine/clock.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_metrics.h"
#include "platform/render/texture.h"
#include "platform/ui/console_status_line.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "resources/bundle_asset_source.h"
#include "support/allocation_counter.h"

namespace {

using namespace Platform;

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;
constexpr const char* BAR = "UIRoot/Layers/BootLayer/UILaunch/board/loading/loading";
constexpr const char* STATUS = "UIRoot/Layers/BootLayer/UILaunch/board/loading/Text";

// The boot scene of the sample package, on a manual clock, with the display installed.
struct SampleScreen {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::filesystem::path data = std::filesystem::temp_directory_path() / "update_screen_bench";
    std::unique_ptr<Engine> engine;
    Display::DisplayPipeline* display = nullptr;
    UI::Image* bar = nullptr;

    SampleScreen() {
        Debug::SetConsoleEnabled(false);
        std::filesystem::create_directories(data);
        EngineOptions options;
        options.clock = clock;
        options.packagePath = REELSHELL_SAMPLE_PACKAGE;
        options.persistentDataPath = data.string();
        engine = std::make_unique<Engine>(options);
        ScreenMetrics::ConfigureDisplay(WIDTH, HEIGHT);
        Framework::BundleAssetSource::Install();
        std::string error;
        display = Display::DisplayPipeline::Install({}, &Framework::BundleAssetSource::Read, &error);
        Framework::RegisterShellTypes();
        if (display == nullptr || !engine->LoadSceneNow("Boot")) {
            std::fprintf(stderr, "update_screen_bench: the sample's boot screen cannot be drawn: %s\n",
                         error.c_str());
            std::exit(1);
        }
        // The status line would print every change of the bar.
        GameObject::Find("UIRoot/Layers/BootLayer")
            ->GetComponent<UI::ConsoleStatusLine>()
            ->SetOutput([](std::string_view) {}, false);
        bar = GameObject::Find(BAR)->GetComponent<UI::Image>();
        bar->SetFillAmount(0.5f);
        GameObject::Find(STATUS)->GetComponent<UI::Text>()->SetText("Downloading 10309 KB / 20000 KB");
        for (int i = 0; i < 3; ++i) {
            engine->Step(1.0 / 60);
        }
        display->DrawNow();
    }
    ~SampleScreen() {
        Display::DisplayPipeline::Uninstall();
        engine.reset();
        std::filesystem::remove_all(data);
    }
};

// cairo's copy of every texture the lists draw from (premultiplied ARGB, as ours is premultiplied RGBA).
class CairoScreen {
  public:
    explicit CairoScreen(const std::vector<const Render::DrawList*>& lists) : lists_(lists) {
        target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT);
        cr_ = cairo_create(target_);
        for (const Render::DrawList* list : lists_) {
            for (const Render::DrawBatch& batch : list->Batches()) {
                if (batch.texture != nullptr && !surfaces_.contains(batch.texture)) {
                    surfaces_[batch.texture] = SurfaceOf(*batch.texture);
                }
            }
        }
    }
    ~CairoScreen() {
        cairo_destroy(cr_);
        cairo_surface_destroy(target_);
        for (const auto& [texture, surface] : surfaces_) {
            cairo_surface_destroy(surface);
        }
    }
    CairoScreen(const CairoScreen&) = delete;
    CairoScreen& operator=(const CairoScreen&) = delete;

    // The mean difference of a channel from `ours`, over straight colours: the peer draws the same.
    double MeanDifference(const Render::Bitmap& ours) const {
        const uint8_t* data = cairo_image_surface_get_data(target_);
        const int stride = cairo_image_surface_get_stride(target_);
        double total = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
                const uint8_t* mine = ours.Row(y) + static_cast<size_t>(x) * 4;
                for (int c = 0; c < 3; ++c) {
                    total += std::abs(static_cast<int>((pixel >> (16 - 8 * c)) & 0xFF) - mine[c]);
                }
            }
        }
        return total / (static_cast<double>(WIDTH) * HEIGHT * 3);
    }

    void Draw() {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
        for (const Render::DrawList* list : lists_) {
            for (const Render::DrawBatch& batch : list->Batches()) {
                DrawBatch(*list, batch);
            }
        }
        cairo_surface_flush(target_);
    }

  private:
    static cairo_surface_t* SurfaceOf(const Render::Texture& texture) {
        cairo_surface_t* s =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, texture.Width(), texture.Height());
        uint8_t* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < texture.Height(); ++y) {
            const uint8_t* row = texture.Row(y);
            for (int x = 0; x < texture.Width(); ++x) {
                const uint8_t* p = row + static_cast<size_t>(x) * 4;
                const uint32_t pixel =
                    uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
                std::memcpy(data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, &pixel, 4);
            }
        }
        cairo_surface_mark_dirty(s);
        return s;
    }

    void DrawBatch(const Render::DrawList& list, const Render::DrawBatch& batch) {
        cairo_save(cr_);
        if (batch.clip) {
            const Rect& c = *batch.clip;
            cairo_rectangle(cr_, c.x, HEIGHT - c.YMax(), c.width, c.height);
            cairo_clip(cr_);
        }
        const std::span<const Render::Vertex> v = list.VerticesOf(batch);
        for (size_t i = 0; i + 6 <= v.size(); i += 6) {
            DrawQuad(batch, v.subspan(i, 6));
        }
        cairo_restore(cr_);
    }

    // The quad's corners 0 (bottom left) and 2 (top right), in cairo's y-down pixels.
    void DrawQuad(const Render::DrawBatch& batch, std::span<const Render::Vertex> q) {
        const double x0 = q[0].position.x;
        const double x1 = q[2].position.x;
        const double y0 = HEIGHT - q[2].position.y;
        const double y1 = HEIGHT - q[0].position.y;
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        const Color32 c = q[0].color;
        cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        if (batch.texture == nullptr) {
            cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
            cairo_fill(cr_);
            return;
        }
        const double tw = batch.texture->Width();
        const double th = batch.texture->Height();
        // Texels of the quad's UVs (v up from the bottom) onto its rectangle.
        const double u0 = q[0].uv.x * tw;
        const double u1 = q[2].uv.x * tw;
        const double v0 = (1 - q[2].uv.y) * th;
        const double v1 = (1 - q[0].uv.y) * th;
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, u0, v0);
        cairo_matrix_scale(&m, (u1 - u0) / (x1 - x0), (v1 - v0) / (y1 - y0));
        cairo_matrix_translate(&m, -x0, -y0);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surfaces_.at(batch.texture));
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr_);
        const bool white = c.r == 255 && c.g == 255 && c.b == 255;
        if (white) {
            cairo_set_source(cr_, pattern);
            cairo_paint_with_alpha(cr_, c.a / 255.0);
        } else {
            cairo_mask(cr_, pattern);  // a glyph: its coverage in the text's colour
        }
        cairo_reset_clip(cr_);
        if (batch.clip) {
            const Rect& clip = *batch.clip;
            cairo_rectangle(cr_, clip.x, HEIGHT - clip.YMax(), clip.width, clip.height);
            cairo_clip(cr_);
        }
        cairo_pattern_destroy(pattern);
    }

    std::vector<const Render::DrawList*> lists_;
    std::map<const Render::Texture*, cairo_surface_t*> surfaces_;
    cairo_surface_t* target_ = nullptr;
    cairo_t* cr_ = nullptr;
};

void SampleScreenFullRepaint(benchmark::State& state) {
    SampleScreen screen;
    Display::FrameRenderer& renderer = screen.display->Renderer();
    const std::vector<const UI::DrawList*> lists(UI::UiSystem::DrawLists().begin(),
                                                 UI::UiSystem::DrawLists().end());
    for (auto _ : state) {
        renderer.Invalidate();
        renderer.Render(lists, WIDTH, HEIGHT);
        benchmark::DoNotOptimize(renderer.Frame().Row(0));
    }
    size_t quads = 0;
    for (const Render::DrawList* list : renderer.Converted()) {
        quads += list->Vertices().size() / 6;
    }
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["lists"] = static_cast<double>(lists.size());
}
BENCHMARK(SampleScreenFullRepaint)->Unit(benchmark::kMicrosecond);

void SampleScreenFullRepaintCairo(benchmark::State& state) {
    SampleScreen screen;
    CairoScreen cairo(screen.display->Renderer().Converted());
    for (auto _ : state) {
        cairo.Draw();
    }
    // The screen is opaque, so premultiplied and straight colours agree.
    state.counters["mean_diff_from_ours"] =
        cairo.MeanDifference(screen.display->Renderer().Frame().ToBitmap());
}
BENCHMARK(SampleScreenFullRepaintCairo)->Unit(benchmark::kMicrosecond);

void SampleScreenProgressStep(benchmark::State& state) {
    SampleScreen screen;
    screen.display->RequestScreenshot((screen.data / "unused.png").string());
    float fill = 0.1f;
    long allocations = 0;
    for (auto _ : state) {
        fill = fill >= 0.9f ? 0.1f : fill + 0.01f;
        screen.bar->SetFillAmount(fill);
        screen.engine->Step(1.0 / 60);
        const long before = Bench::AllocationCount();
        screen.display->DrawNow();
        allocations += Bench::AllocationCount() - before;
    }
    state.counters["repaint_allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = static_cast<double>(screen.display->Renderer().GetStats().lastPixels);
}
BENCHMARK(SampleScreenProgressStep)->Unit(benchmark::kMicrosecond);

void SampleScreenIdleFrame(benchmark::State& state) {
    SampleScreen screen;
    const long before = Bench::AllocationCount();
    for (auto _ : state) {
        screen.engine->Step(1.0 / 60);
        screen.display->DrawNow();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(Bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SampleScreenIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
