// The software renderer against cairo (and its pixman) in the same run: a full repaint of a 720 x 1280
// update screen (a scaled full-screen background, a dozen sprites, a nine-slice panel, a progress bar and
// a few lines of text), a repaint of only the progress bar's dirty rectangle, one large scaled sprite
// (where rasterisers differ most), and text: shaping a page, laying it out and drawing it from the cache.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <freetype/freetype.h>
#include <ft2build.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/render/dirty_region.h"
#include "platform/render/draw_list.h"
#include "platform/render/font_face.h"
#include "platform/render/framebuffer.h"
#include "platform/render/nine_slice.h"
#include "platform/render/png_presenter.h"
#include "platform/render/rasterizer.h"
#include "platform/render/sdl_window_presenter.h"
#include "platform/render/text_generator.h"
#include "platform/render/texture.h"
#include "support/allocation_counter.h"

namespace {

using namespace Platform;
using namespace Platform::Render;

constexpr int WIDTH = 720;
// Both the y flip in OurScreen and the one in DrawClipped subtract from this height, since cairo
// counts rows from the top and our rectangles count from the bottom.
constexpr int HEIGHT = 1280;
constexpr Color32 WHITE{255, 255, 255, 255};
// Opaque black, the same ground that CairoScreen::Draw paints first, so both sides start a repaint
// from equal pixels.
constexpr Color32 CLEAR{0, 0, 0, 255};
// Both renderers open this one file, so their text is drawn from the same outlines.
const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Builds a test picture in RGBA byte order: red rises from left to right, green from top to
// bottom, and blue is noise. The generator is seeded by the caller, so the same size and seed give
// the same bytes on each run, which lets separate benchmarks build identical sprites.
Bitmap Picture(int width, int height, bool opaque, uint32_t seed) {
    Bitmap b(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 4;
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            // Noise between 96 and 159, so neighbouring texels differ and bilinear filtering has
            // real blending to do.
            p[2] = static_cast<uint8_t>(random() % 64 + 96);
            const int dx = x - width / 2;
            const int dy = y - height / 2;
            const bool inside =
                dx * dx * height * height + dy * dy * width * width < width * width * height * height / 4;
            // An opaque picture takes no second random number here, so its noise sequence differs
            // from that of a translucent picture with the same seed. Pixels that are not inside
            // get a low alpha from 0 to 39.
            p[3] = opaque ? 255 : inside ? 255 : static_cast<uint8_t>(random() % 40);
        }
    }
    return b;
}

// A picture in a rectangle of the screen (pixels from the top left, as cairo counts), from a part of a
// texture (texels from the top left).
struct Piece {
    // Index into UpdateScreen::bitmaps and textures, and into CairoScreen's surfaces_; all three
    // must keep the same order.
    int texture;
    double srcX, srcY, srcW, srcH;
    double x, y, w, h;
    // Only OurScreen::AddPiece passes this on. CairoScreen::DrawPiece does not read it, so a piece
    // with another tint would make the two screens differ.
    Color32 color = WHITE;
};

struct TextLine {
    std::string text;
    int size;
    double x, y;  // pen on the baseline, from the top left
};

// The screen, described once and drawn by both renderers.
struct UpdateScreen {
    std::vector<Bitmap> bitmaps;
    // Held by pointer so that a texture's address stays the same while the vector grows; the draw
    // list is given these raw addresses.
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<Piece> pieces;
    std::vector<TextLine> lines;
    // The progress bar's fill, for the dirty repaint.
    size_t fillFirstPiece = 0;
    // Counted from the bottom left, unlike the pieces and lines above, because it goes into
    // DirtyRegion as it is.
    PixelRect barBounds;

    // The texture has to be built before the bitmap is moved away. Pushing to both vectors
    // together keeps one index valid for both.
    void AddTexture(Bitmap bitmap) {
        textures.push_back(std::make_unique<Texture>(bitmap));
        bitmaps.push_back(std::move(bitmap));
    }

    // Cuts the texture and the target rectangle at the same border width and adds nine pieces, row
    // by row. Corners keep their size, edges stretch along one axis and the centre along both. The
    // texture must already be added, and w and h should be at least twice the border, or the
    // middle pieces get a negative size.
    void AddSliced(int texture, double border, double x, double y, double w, double h) {
        const double tw = bitmaps[static_cast<size_t>(texture)].width;
        const double th = bitmaps[static_cast<size_t>(texture)].height;
        // For the bar track (texture 5, 32 x 16, border 6, placed at 80, 1180 with size 560 x 28)
        // the source cuts are 0, 6, 26, 32 and 0, 6, 10, 16, and the target cuts are 80, 86, 634,
        // 640 and 1180, 1186, 1202, 1208. The 20 x 4 centre is thus stretched to 548 x 16.
        const double sx[4] = {0, border, tw - border, tw};
        const double sy[4] = {0, border, th - border, th};
        const double dx[4] = {x, x + border, x + w - border, x + w};
        const double dy[4] = {y, y + border, y + h - border, y + h};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                pieces.push_back({texture, sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r], dx[c], dy[r],
                                  dx[c + 1] - dx[c], dy[r + 1] - dy[r]});
            }
        }
    }

    // The order of the AddTexture calls fixes the numbers used by the pieces below, and the order
    // of the pieces is the painting order, since both renderers walk the list from front to back.
    // Inserting a texture in the middle would shift the later numbers.
    UpdateScreen() {
        AddTexture(Picture(540, 960, true, 1));   // 0: background
        AddTexture(Picture(128, 128, false, 2));  // 1: coin
        AddTexture(Picture(64, 64, false, 3));    // 2: icon
        AddTexture(Picture(256, 96, false, 4));   // 3: logo
        AddTexture(Picture(24, 24, false, 5));    // 4: panel
        AddTexture(Picture(32, 16, false, 6));    // 5: bar track and fill
        // 540 x 960 onto 720 x 1280 scales by 4/3 on both axes, so the background needs filtering
        // over the whole screen.
        pieces.push_back({0, 0, 0, 540, 960, 0, 0, WIDTH, HEIGHT});
        pieces.push_back({3, 0, 0, 256, 96, 104, 120, 512, 192});
        // Each row is texture number, x, y and scale. The row {1, 200, 700, 1.5} puts the 128 x
        // 128 coin at (200, 700) with a size of 192 x 192.
        const double sprites[12][4] = {{1, 40, 400, 1.0},   {1, 552, 400, 1.0},  {2, 80, 980, 1.0},
                                       {2, 576, 980, 1.0},  {1, 300, 350, 0.75}, {1, 200, 700, 1.5},
                                       {2, 420, 720, 1.25}, {1, 60, 1120, 0.5},  {1, 600, 1110, 0.6},
                                       {2, 320, 860, 2.0},  {1, 480, 300, 0.9},  {2, 150, 290, 0.8}};
        for (const auto& s : sprites) {
            const Bitmap& b = bitmaps[static_cast<size_t>(s[0])];
            pieces.push_back({static_cast<int>(s[0]), 0, 0, static_cast<double>(b.width),
                              static_cast<double>(b.height), s[1], s[2], b.width * s[3], b.height * s[3]});
        }
        AddSliced(4, 8, 40, 560, 640, 360);
        // The track comes first and the fill is laid over it from the same texture at half the
        // width, 280 of 560, so the bar area is blended twice.
        AddSliced(5, 6, 80, 1180, 560, 28);
        fillFirstPiece = pieces.size();
        AddSliced(5, 6, 80, 1180, 280, 28);
        // The track spans rows 1180 to 1208 from the top, so its lower edge is 1280 - 1208 = 72
        // pixels above the bottom of the screen.
        barBounds = {80, HEIGHT - 1208, 560, 28};
        lines = {{"Checking game resources...", 28, 120, 640},
                 {"Downloading 10309 KB / 20000 KB", 24, 120, 690},
                 {"Welcome to the Grand Casino!", 32, 120, 760},
                 {"Version 1.0.100 (101)", 18, 120, 820}};
    }
};

// Our side: the draw list of the screen, with the text laid out by the generator.
struct OurScreen {
    UpdateScreen screen;
    GlyphAtlas atlas;
    ShapedRunCache cache;
    // Constructed from the atlas and the cache, so it must stay declared after both of them:
    // members are initialised in declaration order.
    TextGenerator generator{atlas, cache};
    std::shared_ptr<FontFace> font = FontFace::LoadFile(FONT_PATH).font;
    DrawList list;

    // Turns a top-left piece into a bottom-left quad. The logo, at y 120 with height 192, gets the
    // lower edge 1280 - 120 - 192 = 968. Texture coordinates flip in the same way: the bar's top
    // left corner, texels 0 to 6 of 16 rows, becomes v from 0.625 to 1.
    void AddPiece(const Piece& p) {
        const Texture* texture = screen.textures[static_cast<size_t>(p.texture)].get();
        const double tw = texture->Width();
        const double th = texture->Height();
        list.Begin(texture);
        list.AddQuad(
            Rect{static_cast<float>(p.x), static_cast<float>(HEIGHT - p.y - p.h), static_cast<float>(p.w),
                 static_cast<float>(p.h)},
            Rect::MinMaxRect(static_cast<float>(p.srcX / tw), static_cast<float>(1 - (p.srcY + p.srcH) / th),
                             static_cast<float>((p.srcX + p.srcW) / tw), static_cast<float>(1 - p.srcY / th)),
            p.color);
    }

    // Pieces go into the list before the text, so the text ends up on top, as in
    // CairoScreen::Draw. The list is built once here; the benchmarks that use it time painting and
    // not layout.
    OurScreen() {
        for (const Piece& p : screen.pieces) {
            AddPiece(p);
        }
        for (const TextLine& line : screen.lines) {
            TextSettings settings;
            settings.font = font;
            settings.fontSize = line.size;
            settings.generationExtents = {600, 60};
            settings.pivot = {0, 1};
            // Keeps each entry on one line whatever its width, to match cairo_show_text, which
            // never wraps.
            settings.horizontalOverflow = HorizontalWrapMode::Overflow;
            const TextLayout layout = generator.Populate(line.text, settings);
            // TextLine::y is a baseline, while the layout is placed by its top edge, so the ascent
            // is added to the flipped baseline. Rounding keeps the offset a whole number of
            // pixels.
            const float ascent = std::round(font->Metrics(static_cast<float>(line.size)).ascent);
            layout.AppendTo(list, {static_cast<float>(line.x), static_cast<float>(HEIGHT - line.y + ascent)});
        }
    }
};

// cairo's side: the same pieces and lines, through cairo's own image drawing and text.
class CairoScreen {
  public:
    CairoScreen() {
        FT_Init_FreeType(&library_);
        FT_New_Face(library_, FONT_PATH, 0, &face_);
        font_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
        for (const Bitmap& b : screen.bitmaps) {
            // Compares addresses to pick out the first bitmap, the background, as the only opaque
            // one. It gets an RGB24 surface, which tells cairo that there is no alpha to blend.
            AddSurface(b, &b == &screen.bitmaps[0]);
        }
        target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT);
        cr_ = cairo_create(target_);
    }
    // cairo's premultiplied copy of a picture; its number for Piece::texture.
    int AddSurface(const Bitmap& b, bool opaque) {
        {
            cairo_surface_t* s = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                            b.width, b.height);
            uint8_t* data = cairo_image_surface_get_data(s);
            // cairo chooses the row length, which may be more than width * 4, so rows must be
            // addressed through the stride.
            const int stride = cairo_image_surface_get_stride(s);
            for (int y = 0; y < b.height; ++y) {
                for (int x = 0; x < b.width; ++x) {
                    const uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 4;
                    const uint32_t a = p[3];
                    // cairo wants native-endian 32-bit ARGB with the colour already multiplied by
                    // alpha. With alpha 51, the colour 200, 100, 50 is stored as 40, 20, 10; the
                    // division truncates.
                    const uint32_t pixel =
                        a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
                    std::memcpy(data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, &pixel,
                                4);
                }
            }
            // The pixels were written behind cairo's back, and this call makes it drop anything it
            // had cached for the surface.
            cairo_surface_mark_dirty(s);
            surfaces_.push_back(s);
        }
        return static_cast<int>(surfaces_.size()) - 1;
    }
    // Releases everything in the reverse order of creation. The face has to go before the library,
    // because FT_Done_FreeType also discards the faces that are still open.
    ~CairoScreen() {
        cairo_destroy(cr_);
        cairo_surface_destroy(target_);
        for (cairo_surface_t* s : surfaces_) {
            cairo_surface_destroy(s);
        }
        cairo_font_face_destroy(font_);
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    // The class owns raw handles, and a copy would release them a second time.
    CairoScreen(const CairoScreen&) = delete;
    CairoScreen& operator=(const CairoScreen&) = delete;

    void Draw() {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
        for (const Piece& p : screen.pieces) {
            DrawPiece(p);
        }
        cairo_set_font_face(cr_, font_);
        // DrawPiece restores the state it found, so the source is still the black set at the top
        // and must be changed to white for the text.
        cairo_set_source_rgb(cr_, 1, 1, 1);
        for (const TextLine& line : screen.lines) {
            cairo_set_font_size(cr_, line.size);
            cairo_move_to(cr_, line.x, line.y);
            cairo_show_text(cr_, line.text.c_str());
        }
        // Completes any drawing that cairo has put off, so that its cost falls inside the measured
        // call.
        cairo_surface_flush(target_);
    }
    // The same, cut to one rectangle (screen pixels from the top left).
    void DrawClipped(const PixelRect& r) {
        cairo_save(cr_);
        // Flips the bottom-based rectangle into cairo's coordinates. For the progress bar YMax is
        // 72 + 28 = 100, which gives the top row 1280 - 100 = 1180.
        cairo_rectangle(cr_, r.x, HEIGHT - r.YMax(), r.width, r.height);
        cairo_clip(cr_);
        Draw();
        cairo_restore(cr_);
    }
    // Scales the user space so that one unit is one source texel, then fills a srcW x srcH
    // rectangle at the origin. Shifting the surface by -srcX, -srcY brings the wanted part of the
    // picture under that rectangle. The save and restore keep the transform from piling up from
    // piece to piece.
    void DrawPiece(const Piece& p) {
        cairo_save(cr_);
        cairo_translate(cr_, p.x, p.y);
        cairo_scale(cr_, p.w / p.srcW, p.h / p.srcH);
        cairo_set_source_surface(cr_, surfaces_[static_cast<size_t>(p.texture)], -p.srcX, -p.srcY);
        // Filter and extend belong to the pattern that cairo_set_source_surface has just created,
        // so they must be set again after each such call.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
        // Samples beyond the picture's border repeat its edge texels; without this they would
        // blend with transparency and leave soft edges.
        cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr_, 0, 0, p.srcW, p.srcH);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }

    UpdateScreen screen;

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* font_ = nullptr;
    std::vector<cairo_surface_t*> surfaces_;
    cairo_surface_t* target_ = nullptr;
    cairo_t* cr_ = nullptr;
};

void UpdateScreenFullRepaint(benchmark::State& state) {
    OurScreen ours;
    Framebuffer frame(WIDTH, HEIGHT);
    Rasterizer rasterizer;
    DirtyRegion all;
    all.Add(frame.Bounds());
    // One repaint ahead of the count, so that buffers allocated on first use are not charged to
    // the measured frames.
    rasterizer.Repaint(ours.list, frame, all, CLEAR);
    const long before = Bench::AllocationCount();
    for (auto _ : state) {
        rasterizer.Repaint(ours.list, frame, all, CLEAR);
        benchmark::DoNotOptimize(frame.Row(0));
    }
    // kAvgIterations divides the total by the number of iterations, which makes this a figure per
    // frame.
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(Bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["rects"] = static_cast<double>(rasterizer.LastStats().rects);
}
BENCHMARK(UpdateScreenFullRepaint)->Unit(benchmark::kMicrosecond);

void UpdateScreenFullRepaintCairo(benchmark::State& state) {
    CairoScreen cairo;
    // An untimed first draw, so the loop does not pay for cairo's first rendering of the glyphs.
    cairo.Draw();
    for (auto _ : state) {
        cairo.Draw();
    }
}
BENCHMARK(UpdateScreenFullRepaintCairo)->Unit(benchmark::kMicrosecond);

// The progress bar's fill grew: only its rectangle is painted again.
void UpdateScreenDirtyProgressBar(benchmark::State& state) {
    OurScreen ours;
    Framebuffer frame(WIDTH, HEIGHT);
    Rasterizer rasterizer;
    DirtyRegion dirty;
    // The rectangle covers the whole 560 x 28 track and not just the fill. The draw list is the
    // full screen's, so finding the quads that touch the rectangle is part of the measured cost.
    dirty.Add(ours.screen.barBounds);
    rasterizer.Repaint(ours.list, frame, dirty, CLEAR);
    for (auto _ : state) {
        rasterizer.Repaint(ours.list, frame, dirty, CLEAR);
        benchmark::DoNotOptimize(frame.Row(0));
    }
}
BENCHMARK(UpdateScreenDirtyProgressBar)->Unit(benchmark::kMicrosecond);

void UpdateScreenDirtyProgressBarCairo(benchmark::State& state) {
    CairoScreen cairo;
    for (auto _ : state) {
        // Every piece and line is still handed to cairo here; only the clip limits what gets
        // painted.
        cairo.DrawClipped(cairo.screen.barBounds);
    }
}
BENCHMARK(UpdateScreenDirtyProgressBarCairo)->Unit(benchmark::kMicrosecond);

// One 256 x 256 sprite with alpha, scaled bilinearly to 600 x 600 over the screen: the three candidates.
constexpr int SPRITE = 256;
constexpr int SCALED = 600;

void ScaledSprite(benchmark::State& state) {
    const Texture texture(Picture(SPRITE, SPRITE, false, 9));
    DrawList list;
    list.Begin(&texture);
    // With y counted from the bottom, the top edge lies at 1280 - 340 - 600 = 340, so this is the
    // same place as y 340 from the top in the cairo and pixman versions.
    list.AddQuad(Rect{60, 340, SCALED, SCALED}, Rect{0, 0, 1, 1}, WHITE);
    Framebuffer frame(WIDTH, HEIGHT);
    Rasterizer rasterizer;
    for (auto _ : state) {
        rasterizer.Draw(list, frame);
        benchmark::DoNotOptimize(frame.Row(0));
    }
}
BENCHMARK(ScaledSprite)->Unit(benchmark::kMicrosecond);

void ScaledSpriteCairo(benchmark::State& state) {
    CairoScreen cairo;
    // The same size and seed as in the other two sprite benchmarks, so all three scale the same
    // picture. The screen's own six surfaces take numbers 0 to 5, which makes this one 6.
    const int sprite = cairo.AddSurface(Picture(SPRITE, SPRITE, false, 9), false);
    const Piece piece{sprite, 0, 0, SPRITE, SPRITE, 60, 340, SCALED, SCALED};
    for (auto _ : state) {
        cairo.DrawPiece(piece);
    }
}
BENCHMARK(ScaledSpriteCairo)->Unit(benchmark::kMicrosecond);

void ScaledSpritePixman(benchmark::State& state) {
    const Texture texture(Picture(SPRITE, SPRITE, false, 9));
    std::vector<uint32_t> texels(SPRITE * SPRITE);
    for (int y = 0; y < SPRITE; ++y) {
        // Copied row by row into a tightly packed buffer, matching the stride of SPRITE * 4 bytes
        // given to pixman below.
        std::memcpy(texels.data() + y * SPRITE, texture.Row(y), SPRITE * 4);
    }
    std::vector<uint32_t> pixels(WIDTH * HEIGHT);
    // pixman uses the given buffers in place and does not own them, so texels and pixels must
    // outlive the images; both are released at the end of the function while the vectors still
    // exist.
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, SPRITE, SPRITE, texels.data(), SPRITE * 4);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, WIDTH, HEIGHT, pixels.data(), WIDTH * 4);
    pixman_transform_t transform;
    // pixman's transform maps target pixels back to source pixels, so enlarging takes a factor
    // below one: 256 / 600, about 0.427.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(SPRITE) / SCALED),
                                pixman_double_to_fixed(static_cast<double>(SPRITE) / SCALED));
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        // The three coordinate pairs are the source, mask and target origins. There is no mask,
        // and the source origin is counted after the transform, so it stays at 0, 0.
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 60, 340, SCALED,
                                 SCALED);
        benchmark::DoNotOptimize(pixels.data());
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
}
BENCHMARK(ScaledSpritePixman)->Unit(benchmark::kMicrosecond);

// Presenting, timed apart from drawing: the update screen written as a screenshot (PNG, zlib level 1),
// and shown in a window (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise).
void PresentScreenshotPng(benchmark::State& state) {
    OurScreen ours;
    Framebuffer frame(WIDTH, HEIGHT);
    // Drawn once, before the loop, so that only encoding and writing the file are timed.
    Rasterizer().Draw(ours.list, frame);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "render_bench_screenshot.png";
    for (auto _ : state) {
        const auto written = PngPresenter::Write(frame, path);
        if (!written) {
            // After SkipWithError the loop must be left by hand. Using break and not return still
            // reaches the removal of the file below.
            state.SkipWithError(written.message.c_str());
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(PresentScreenshotPng)->Unit(benchmark::kMillisecond);

void PresentWindow(benchmark::State& state) {
    // The final 0 keeps a value that is already set. This has to happen before the window is
    // opened, because SDL picks its video driver when its video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    OurScreen ours;
    Framebuffer frame(WIDTH, HEIGHT);
    Rasterizer().Draw(ours.list, frame);
    std::string error;
    auto window = SdlWindowPresenter::Open(
        {.title = "render_bench", .width = WIDTH, .height = HEIGHT, .hidden = true}, &error);
    // Without a window there is nothing to present, so the benchmark is marked as failed with
    // SDL's side of the story and the other benchmarks still run.
    if (window == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        window->Present(frame);
    }
}
BENCHMARK(PresentWindow)->Unit(benchmark::kMicrosecond);

// A page of text: 24 lines of about 80 characters, wrapped in a 680-pixel column at 20 pixels.
std::string Page() {
    const std::string words[] = {"spin",    "the",     "reels",  "and",   "collect", "coins",
                                 "bonus",   "round",   "starts", "when",  "three",   "scatter",
                                 "symbols", "appear,", "free",   "games!"};
    std::string page;
    std::mt19937 random(3);
    // The longest word has 7 characters plus one separator, so the page ends up between 1900 and
    // 1907 characters long.
    while (page.size() < 1900) {
        page += words[random() % 16];
        // About one word in twelve is followed by a forced line break; the other breaks come from
        // wrapping. With the fixed seed the page is the same for all the text benchmarks.
        page += random() % 12 == 0 ? "\n" : " ";
    }
    return page;
}

struct PageText {
    std::shared_ptr<FontFace> font = FontFace::LoadFile(FONT_PATH).font;
    GlyphAtlas atlas{1024, 2048};
    ShapedRunCache cache;
    // Uses the atlas and the cache above it, so the declaration order matters here as in
    // OurScreen.
    TextGenerator generator{atlas, cache};
    TextSettings settings;
    std::string page = Page();

    PageText() {
        settings.font = font;
        settings.fontSize = 20;
        settings.generationExtents = {680, 1200};
        settings.pivot = {0, 1};
        generator.Populate(page, settings);  // the glyphs are in the atlas from here on
    }
};

void TextShapePage(benchmark::State& state) {
    PageText text;
    for (auto _ : state) {
        // Emptying the cache makes each Populate shape the page again. The atlas is left alone, so
        // drawing glyphs into it is not part of the time.
        text.cache.Clear();
        benchmark::DoNotOptimize(text.generator.Populate(text.page, text.settings));
    }
    // The rate is characters times iterations over time, and kInvert turns it into time per
    // character. A page of 1900 characters that takes 190 microseconds reports 100 nanoseconds.
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(text.page.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(TextShapePage)->Unit(benchmark::kMicrosecond);

void TextLayoutPageFromCache(benchmark::State& state) {
    PageText text;
    for (auto _ : state) {
        // The constructor has already populated the same page with the same settings and nothing
        // clears the cache, so the loop measures layout from runs that are already shaped.
        benchmark::DoNotOptimize(text.generator.Populate(text.page, text.settings));
    }
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(text.page.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(TextLayoutPageFromCache)->Unit(benchmark::kMicrosecond);

void TextDrawPageFromCache(benchmark::State& state) {
    PageText text;
    Framebuffer frame(WIDTH, HEIGHT);
    Rasterizer rasterizer;
    DrawList list;
    for (auto _ : state) {
        // The layout is redone in each pass, so this time includes what TextLayoutPageFromCache
        // measures; subtract that to estimate the drawing alone.
        const TextLayout layout = text.generator.Populate(text.page, text.settings);
        // Without this each pass would add the page's quads to those of the passes before, and the
        // time would grow with the iteration count.
        list.Clear();
        layout.AppendTo(list, {20, HEIGHT - 20.0f});
        rasterizer.Draw(list, frame);
        benchmark::DoNotOptimize(frame.Row(0));
    }
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(text.page.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(TextDrawPageFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace

// Expands to main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
