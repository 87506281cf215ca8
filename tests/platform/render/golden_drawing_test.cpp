/*
 * Draws small scenes in memory and compares each with a stored PNG, so a change in scaling,
 * slicing, shading, clipping or text shows up as a picture difference. Each test records quads in
 * a DrawList, Draw rasterises the list onto a fresh framebuffer, and MatchesGolden compares the
 * result. Begin sets the texture, material and clip rectangle for the quads added after it, so the
 * order of calls matters. Textures are passed by address and must live until the list has been
 * drawn. The text test takes the same path, but its layout appends the quads.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/font_face.h"
#include "platform/render/nine_slice.h"
#include "platform/render/rasterizer.h"
#include "platform/render/render_fixtures.h"
#include "platform/render/text_generator.h"
#include "platform/render/texture.h"
#include "support/golden_image.h"

namespace {

using namespace Platform;
using namespace Platform::Render;
using namespace RenderFixtures;

// Shows through wherever a texel is transparent or nothing is drawn, so changing it changes the
// goldens.
constexpr Color32 BACKDROP{40, 44, 52, 255};

// Four coloured squares with a white cross between them: scaling shows as soft edges.
Bitmap Quadrants() {
    Bitmap b(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 4;
            const bool cross = x == 3 || x == 4 || y == 3 || y == 4;
            // Numbers the squares 0 to 3, adding 1 for the right half and 2 for the lower rows: x
            // = 6, y = 1 gives 1, and x = 6, y = 6 gives 3, the yellow square that is partly
            // transparent.
            const int q = (x < 4 ? 0 : 1) + (y < 4 ? 0 : 2);
            static constexpr uint8_t COLOURS[4][4] = {
                {230, 60, 50, 255}, {40, 170, 80, 255}, {50, 90, 220, 255}, {240, 200, 40, 160}};
            static constexpr uint8_t CROSS[4] = {255, 255, 255, 255};
            const uint8_t* c = cross ? CROSS : COLOURS[q];
            std::copy(c, c + 4, p);
        }
    }
    return b;
}

// A panel: a dark frame 6 texels wide with a lighter inside and a bright inner line, 24 x 24.
Bitmap Panel() {
    Bitmap b(24, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 4;
            // Distance to the nearest border, from 0 at the rim to 11 in the middle. Red climbs
            // from 60 at distance 0 to 110 at 5, where blue jumps to 250 for the bright line; from
            // 6 on the colour is flat.
            const int edge = std::min(std::min(x, 23 - x), std::min(y, 23 - y));
            // Cuts a 2 x 2 hole in each corner, so a corner that is stretched or misplaced is easy
            // to see.
            const bool corner = (x < 2 || x > 21) && (y < 2 || y > 21);
            p[0] = static_cast<uint8_t>(edge < 6 ? 60 + edge * 10 : 200);
            p[1] = static_cast<uint8_t>(edge < 6 ? 40 + edge * 8 : 170);
            p[2] = static_cast<uint8_t>(edge == 5 ? 250 : edge < 6 ? 90 : 120);
            p[3] = corner ? 0 : 255;
        }
    }
    return b;
}

Framebuffer Draw(int width, int height, const DrawList& list) {
    Framebuffer fb(width, height);
    fb.Clear(BACKDROP);
    Rasterizer().Draw(list, fb);
    return fb;
}

TEST(GoldenDrawingTest, ScaledSprite) {
    const Texture texture(Quadrants());
    DrawList list;
    list.Begin(&texture);
    // The fractional position makes the quad's edges fall between pixels, and 8 texels over 50 and
    // 37 pixels give a different scale on each axis.
    list.AddQuad(Rect{4.5f, 6.25f, 50, 37}, Rect{0, 0, 1, 1}, WHITE);
    // A flipped, tinted copy at a quarter of the size.
    list.Begin(&texture, Material{Shader::Default, Color32{255, 255, 255, 200}, 1});
    // A texture rectangle that starts at 1 with width -1 runs u from 1 to 0, which mirrors the
    // picture.
    list.AddQuad(Rect{58, 20, 20, 20}, Rect{1, 0, -1, 1}, WHITE);
    EXPECT_TRUE(TestSupport::MatchesGolden(Draw(80, 48, list).ToBitmap(),
                                           "platform/render/golden/scaled_sprite.png"));
}

TEST(GoldenDrawingTest, NineSlicePanel) {
    const Texture texture(Panel());
    DrawList list;
    list.Begin(&texture);
    // A border of 7 takes in the 6-texel frame and one texel of the flat inside, which leaves 24 -
    // 14 = 10 texels to stretch.
    const SlicedSprite sprite{Rect{0, 0, 24, 24}, Vector4{7, 7, 7, 7}, 24, 24};
    NineSlice::Append(list, sprite, Rect{3, 3, 74, 42}, WHITE);
    // Narrower than the 24-texel sprite but wider than its two borders, so the middle shrinks to
    // 20 - 14 = 6 pixels.
    NineSlice::Append(list, sprite, Rect{84, 10, 20, 28}, Color32{255, 180, 180, 255});
    EXPECT_TRUE(
        TestSupport::MatchesGolden(Draw(108, 48, list).ToBitmap(), "platform/render/golden/nine_slice.png"));
}

TEST(GoldenDrawingTest, GreyShader) {
    const Texture texture(Pattern(16, 16, false, 21));
    DrawList list;
    list.Begin(&texture);
    list.AddQuad(Rect{2, 2, 44, 44}, Rect{0, 0, 1, 1}, WHITE);
    list.Begin(&texture, Material{Shader::Grey, WHITE, 1});
    // Same texture and size as the quad on the left, so the material is the one thing that
    // differs.
    list.AddQuad(Rect{50, 2, 44, 44}, Rect{0, 0, 1, 1}, WHITE);
    EXPECT_TRUE(
        TestSupport::MatchesGolden(Draw(96, 48, list).ToBitmap(), "platform/render/golden/grey_shader.png"));
}

// A rect mask cuts a large sprite and a rotated one (drawn by the general path) to its rectangle.
TEST(GoldenDrawingTest, ClipRectangle) {
    const Texture texture(Quadrants());
    DrawList list;
    list.Begin(&texture, {}, Rect{10.5f, 8, 40, 30});
    list.AddQuad(Rect{0, 0, 60, 48}, Rect{0, 0, 1, 1}, WHITE);
    list.Begin(&texture, {}, Rect{56, 6, 30, 36});
    const Vector2 centre{72, 24};
    Vertex corners[4];
    for (int k = 0; k < 4; ++k) {
        const float angle = 0.5f + static_cast<float>(k) * 1.5707963f;
        // The corners lie 22 from the centre, a quarter turn apart, starting at 0.5 radians. Each
        // passes a different side of the clip rectangle: the first is at x = 91.3, beyond the
        // right side at 86, and the second at y = 43.3, beyond 42.
        corners[k].position = {centre.x + 22 * std::cos(angle), centre.y + 22 * std::sin(angle)};
        corners[k].uv = {k == 0 || k == 3 ? 1.0f : 0.0f, k < 2 ? 1.0f : 0.0f};
    }
    list.AddQuad(corners[0], corners[1], corners[2], corners[3]);
    EXPECT_TRUE(TestSupport::MatchesGolden(Draw(96, 48, list).ToBitmap(), "platform/render/golden/clip.png"));
}

// Latin with a Chinese fallback, a colour tag, bold, centred: glyphs from the atlas drawn as quads.
TEST(GoldenDrawingTest, Text) {
    auto latin = FontFace::LoadFile(DEJAVU).font;
    auto chinese = FontFace::LoadFile(WQY).font;
    ASSERT_TRUE(latin && chinese);
    // Must be set before Populate, which needs the second font for the Chinese characters.
    latin->SetFallbacks({chinese});
    GlyphAtlas atlas;
    ShapedRunCache cache;
    TextGenerator generator(atlas, cache);
    TextSettings settings;
    settings.font = latin;
    settings.fontSize = 15;
    settings.alignment = TextAnchor::MiddleCenter;
    settings.generationExtents = {150, 44};
    settings.color = {235, 235, 235, 255};
    const TextLayout layout =
        generator.Populate("Loading <color=#ffcc33><b>42%</b></color>\n下载中 <i>please wait</i>", settings);
    DrawList list;
    layout.AppendTo(list, {80, 24});
    // Up to four pixels may be off by more than 3 in a channel before this fails, a looser match
    // than the other pictures get.
    EXPECT_TRUE(TestSupport::MatchesGolden(Draw(160, 48, list).ToBitmap(), "platform/render/golden/text.png",
                                           {.channel = 3, .pixels = 4}));
}

}  // namespace
