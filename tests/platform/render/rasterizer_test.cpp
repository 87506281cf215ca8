#include "platform/render/rasterizer.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/render/render_fixtures.h"
#include "platform/render/texture.h"

namespace {

using namespace Platform;
using namespace Platform::Render;
using namespace RenderFixtures;

// The premultiplied bytes of column x, row y (from the top).
const uint8_t* At(const Framebuffer& fb, int x, int y) {
    return fb.Row(y) + static_cast<size_t>(x) * 4;
}

Framebuffer WithBackground(int width, int height) {
    Framebuffer fb(width, height);
    const Bitmap background = Pattern(width, height, true, 99);
    for (int y = 0; y < height; ++y) {
        std::copy(background.Row(y), background.Row(y) + background.Stride(), fb.Row(y));
    }
    return fb;
}

// pixman's a8r8g8b8 is B, G, R, A in memory on this machine; ours is R, G, B, A.
std::vector<uint32_t> ToPixman(const uint8_t* rgba, size_t pixels) {
    std::vector<uint32_t> out(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgba + i * 4;
        out[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    return out;
}

// The same sprite, scaled bilinearly with clamped edges, composited "over" by pixman: an independent
// implementation of what the rasterizer does for a scaled quad.
TEST(RasterizerTest, ScaledSpritesMatchPixmanBilinearOver) {
    struct Case {
        const char* name;
        int textureWidth;
        int textureHeight;
        bool opaque;
        int x;
        int y;  // row of the top edge
        int width;
        int height;
    };
    for (const Case c :
         {Case{"up 2.5x", 16, 12, false, 5, 7, 40, 30}, Case{"down 0.6x", 50, 40, false, 3, 2, 30, 24},
          Case{"stretched", 20, 30, true, 0, 0, 34, 24}, Case{"opaque up", 9, 9, true, 10, 3, 47, 51},
          Case{"thin", 3, 40, false, 20, 1, 37, 58}}) {
        SCOPED_TRACE(c.name);
        const Texture texture(Pattern(c.textureWidth, c.textureHeight, c.opaque, 7));
        Framebuffer ours = WithBackground(64, 64);
        std::vector<uint32_t> theirs = ToPixman(ours.Row(0), 64 * 64);
        std::vector<uint32_t> texels(static_cast<size_t>(c.textureWidth) * c.textureHeight);
        for (int row = 0; row < c.textureHeight; ++row) {
            const std::vector<uint32_t> line =
                ToPixman(texture.Row(row), static_cast<size_t>(c.textureWidth));
            std::copy(line.begin(), line.end(),
                      texels.begin() + static_cast<std::ptrdiff_t>(row) * c.textureWidth);
        }
        pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, c.textureWidth, c.textureHeight,
                                                          texels.data(), c.textureWidth * 4);
        pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, theirs.data(), 64 * 4);
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform,
                                    pixman_double_to_fixed(static_cast<double>(c.textureWidth) / c.width),
                                    pixman_double_to_fixed(static_cast<double>(c.textureHeight) / c.height));
        pixman_image_set_transform(source, &transform);
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, c.x, c.y, c.width,
                                 c.height);
        pixman_image_unref(source);
        pixman_image_unref(target);

        DrawList list;
        list.Begin(&texture);
        list.AddQuad(Rect{static_cast<float>(c.x), static_cast<float>(64 - c.y - c.height),
                          static_cast<float>(c.width), static_cast<float>(c.height)},
                     Rect{0, 0, 1, 1}, WHITE);
        Rasterizer rasterizer;
        rasterizer.Draw(list, ours);
        EXPECT_EQ(rasterizer.LastStats().rects, 1u);
        const std::vector<uint32_t> mine = ToPixman(ours.Row(0), 64 * 64);
        int worst = 0;
        for (size_t i = 0; i < mine.size(); ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((mine[i] >> shift) & 0xff) -
                                                 static_cast<int>((theirs[i] >> shift) & 0xff)));
            }
        }
        // pixman weighs with 7 bits, the rasterizer with 8.
        EXPECT_LE(worst, 3);
    }
}

// A sprite at its own size on whole pixels is copied texel for texel.
TEST(RasterizerTest, UnscaledSpritesOnWholePixelsAreExactCopies) {
    const Bitmap picture = Pattern(23, 17, false, 3);
    const Texture texture(picture);
    Framebuffer fb(40, 30);
    DrawList list;
    list.Begin(&texture);
    list.AddQuad(Rect{4, 6, 23, 17}, Rect{0, 0, 1, 1}, WHITE);
    Rasterizer().Draw(list, fb);
    const Bitmap drawn = fb.ToBitmap(PixelRect{4, 6, 23, 17});
    EXPECT_EQ(drawn.rgba, texture.ToBitmap().rgba);
    // Nothing outside the quad is touched.
    EXPECT_EQ(At(fb, 3, 10)[3], 0);
    EXPECT_EQ(At(fb, 27, 10)[3], 0);
    EXPECT_EQ(At(fb, 10, 30 - 6)[3], 0);
    EXPECT_EQ(At(fb, 10, 30 - 6 - 18)[3], 0);
}

// The same quads with a degenerate triangle before each of their triangles: no group of six entries is a
// rectangle then, so every triangle goes through the general path.
DrawList AsTriangles(const DrawList& quads) {
    DrawList out;
    for (const DrawBatch& batch : quads.Batches()) {
        out.Begin(batch.texture, batch.material, batch.clip);
        const std::span<const Vertex> v = quads.VerticesOf(batch);
        for (size_t i = 0; i < v.size(); i += 6) {
            const Vertex degenerate[3] = {v[i], v[i], v[i]};
            out.AddTriangles(degenerate);
            out.AddTriangles(v.subspan(i, 3));
            out.AddTriangles(degenerate);
            out.AddTriangles(v.subspan(i + 3, 3));
        }
    }
    return out;
}

// The rectangle path and the triangle path give the same pixels for the same quads, whatever the scale,
// the fraction of a pixel they start at, the tint, the alpha, the shader and the clip.
TEST(RasterizerTest, RectanglePathAndTrianglePathDrawTheSamePixels) {
    const Texture opaque(Pattern(31, 19, true, 4));
    const Texture clear(Pattern(12, 40, false, 5));
    DrawList list;
    list.Begin(&opaque);
    list.AddQuad(Rect{0.3f, 1.7f, 70.4f, 43.25f}, Rect{0, 0, 1, 1}, WHITE);
    list.Begin(&clear, Material{Shader::Default, Color32{255, 200, 100, 255}, 0.8f});
    list.AddQuad(Rect{12.5f, 9.5f, 12, 40}, Rect{0, 0, 1, 1}, Color32{200, 255, 255, 180});
    list.AddQuad(Rect{40.1f, 30.9f, 5.3f, 61.2f}, Rect{0.25f, 0.1f, 0.5f, 0.8f}, WHITE);
    list.Begin(&clear, Material{Shader::Grey, WHITE, 1.0f}, Rect{20.5f, 20.25f, 30, 41.5f});
    list.AddQuad(Rect{10, 10, 60, 60}, Rect{1, 0, -1, 1}, WHITE);
    list.Begin(nullptr, Material{}, Rect{0, 0, 50, 80});
    list.AddQuad(Rect{45.5f, 2.5f, 30.25f, 7.75f}, Rect{}, Color32{10, 220, 30, 128});
    Framebuffer rects = WithBackground(80, 80);
    Framebuffer triangles = rects;
    Rasterizer rasterizer;
    rasterizer.Draw(list, rects);
    EXPECT_EQ(rasterizer.LastStats().rects, 5u);
    EXPECT_EQ(rasterizer.LastStats().triangles, 0u);
    rasterizer.Draw(AsTriangles(list), triangles);
    EXPECT_EQ(rasterizer.LastStats().rects, 0u);
    EXPECT_EQ(rasterizer.LastStats().triangles, 10u);
    EXPECT_LE(MaxDifference(rects.ToBitmap(), triangles.ToBitmap()), 1);
}

// Shapes that share edges at fractions of a pixel cover each pixel exactly once: with half-transparent
// white over black a pixel drawn twice would be brighter and a gap would stay black.
TEST(RasterizerTest, SharedEdgesLeaveNoGapsAndNoOverlaps) {
    DrawList list;
    list.Begin(nullptr);
    const Color32 half{255, 255, 255, 128};
    // A strip of quads meeting at fractional x.
    for (float x = 2.3f; x < 60; x += 7.37f) {
        list.AddQuad(Rect{x, 3.6f, 7.37f, 20.55f}, Rect{}, half);
    }
    // A fan of triangles around (40, 45).
    const Vector2 centre{40.2f, 45.7f};
    for (int k = 0; k < 13; ++k) {
        const float a0 = static_cast<float>(k) * 6.2831853f / 13;
        const float a1 = static_cast<float>(k + 1) * 6.2831853f / 13;
        const Vertex tri[3] = {{centre, half, {}},
                               {{centre.x + 17 * std::cos(a0), centre.y + 17 * std::sin(a0)}, half, {}},
                               {{centre.x + 17 * std::cos(a1), centre.y + 17 * std::sin(a1)}, half, {}}};
        list.AddTriangles(tri);
    }
    Framebuffer fb(70, 70);
    fb.Clear(Color32{0, 0, 0, 255});
    Rasterizer().Draw(list, fb);
    auto insideStrip = [](float x, float y) {
        return x >= 2.3f && x < 2.3f + 7.37f * 8 && y >= 3.6f && y < 24.15f;
    };
    for (int row = 0; row < 70; ++row) {
        for (int col = 0; col < 70; ++col) {
            const float x = static_cast<float>(col) + 0.5f;
            const float y = 70.0f - (static_cast<float>(row) + 0.5f);
            const uint8_t value = At(fb, col, row)[0];
            ASSERT_TRUE(value == 0 || value == 128) << "pixel " << col << "," << row << " = " << int{value};
            if (insideStrip(x, y)) {
                ASSERT_EQ(value, 128) << "gap at " << col << "," << row;
            }
            // Well inside the fan (its inscribed circle is about 16.5 across).
            if (std::hypot(x - centre.x, y - centre.y) < 15.5f) {
                ASSERT_EQ(value, 128) << "gap at " << col << "," << row;
            }
        }
    }
}

// Random triangles cover exactly the pixels whose centres lie inside them (checked pixel by pixel with
// the edge functions in double precision). Vertices snap to 1/256 pixel, which can move an edge by up to
// 1/362 pixel, so centres closer to an edge than 1/100 pixel are left out of the comparison.
TEST(RasterizerTest, TrianglesCoverThePixelsWhoseCentresAreInside) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-10.0f, 74.0f);
    for (int round = 0; round < 200; ++round) {
        Vertex tri[3];
        for (Vertex& v : tri) {
            v.position = {coordinate(random), coordinate(random)};
        }
        DrawList list;
        list.Begin(nullptr);
        list.AddTriangles(tri);
        Framebuffer fb(64, 64);
        Rasterizer().Draw(list, fb);
        auto edge = [&](int a, int b, double x, double y) {
            const double dx = static_cast<double>(tri[b].position.x) - tri[a].position.x;
            const double dy = static_cast<double>(tri[b].position.y) - tri[a].position.y;
            const double length = std::max(std::hypot(dx, dy), 1e-9);
            return (dx * (y - tri[a].position.y) - dy * (x - tri[a].position.x)) / length;
        };
        for (int row = 0; row < 64; ++row) {
            for (int col = 0; col < 64; ++col) {
                const double x = col + 0.5;
                const double y = 64 - (row + 0.5);
                const double e[3] = {edge(0, 1, x, y), edge(1, 2, x, y), edge(2, 0, x, y)};
                const bool onEdge =
                    std::fabs(e[0]) < 0.01 || std::fabs(e[1]) < 0.01 || std::fabs(e[2]) < 0.01;
                if (onEdge) {
                    continue;
                }
                const bool inside = (e[0] > 0 && e[1] > 0 && e[2] > 0) || (e[0] < 0 && e[1] < 0 && e[2] < 0);
                ASSERT_EQ(At(fb, col, row)[3] == 255, inside)
                    << "round " << round << " pixel " << col << "," << row << " triangle "
                    << tri[0].position.x << " " << tri[0].position.y << " " << tri[1].position.x << " "
                    << tri[1].position.y << " " << tri[2].position.x << " " << tri[2].position.y;
            }
        }
    }
}

TEST(RasterizerTest, ClipKeepsThePixelsWhoseCentresAreInside) {
    struct Case {
        Rect clip;
        PixelRect kept;
    };
    for (const Case c :
         {Case{Rect{10, 10, 20, 5}, PixelRect{10, 10, 20, 5}},
          Case{Rect{10.4f, 10.6f, 20.2f, 5.0f}, PixelRect{10, 11, 21, 5}},
          Case{Rect{-5, -5, 12.5f, 200}, PixelRect{0, 0, 7, 40}}, Case{Rect{30, 30, 0, 9}, PixelRect{}},
          Case{Rect{std::nanf(""), 0, 10, 10}, PixelRect{}}}) {
        DrawList list;
        list.Begin(nullptr, {}, c.clip);
        list.AddQuad(Rect{-100, -100, 300, 300}, Rect{}, WHITE);
        Framebuffer fb(40, 40);
        Rasterizer().Draw(list, fb);
        for (int row = 0; row < 40; ++row) {
            for (int col = 0; col < 40; ++col) {
                const int y = 39 - row;
                const bool inside =
                    col >= c.kept.x && col < c.kept.XMax() && y >= c.kept.y && y < c.kept.YMax();
                ASSERT_EQ(At(fb, col, row)[3] == 255, inside)
                    << "clip " << c.clip.ToString() << " pixel " << col << "," << y;
            }
        }
    }
}

// Tint, alpha and the grey shader, against the arithmetic of straight-alpha blending.
TEST(RasterizerTest, MaterialsTintFadeAndGrey) {
    Bitmap texel(1, 1);
    texel.rgba = {200, 100, 50, 255};
    const Texture texture(texel);
    struct Case {
        const char* name;
        Material material;
        Color32 vertex;
        double r, g, b;  // over the black background
    };
    const double grey = 0.299 * 200 + 0.587 * 100 + 0.114 * 50;
    for (const Case& c :
         {Case{"plain", {}, WHITE, 200, 100, 50},
          Case{"tint", {Shader::Default, Color32{255, 128, 0, 255}, 1}, WHITE, 200, 100 * 128 / 255.0, 0},
          Case{"vertex colour", {}, Color32{0, 255, 255, 255}, 0, 100, 50},
          Case{"half alpha", {Shader::Default, WHITE, 0.5f}, WHITE, 100, 50, 25},
          Case{"tint alpha x vertex alpha",
               {Shader::Default, Color32{255, 255, 255, 128}, 1},
               Color32{255, 255, 255, 128},
               200 * 0.252,
               100 * 0.252,
               50 * 0.252},
          Case{"grey", {Shader::Grey, WHITE, 1}, WHITE, grey, grey, grey},
          Case{"grey tinted",
               {Shader::Grey, Color32{255, 0, 0, 255}, 1},
               WHITE,
               0.299 * 200,
               0.299 * 200,
               0.299 * 200},
          Case{"alpha 0", {Shader::Default, WHITE, 0}, WHITE, 0, 0, 0},
          Case{"alpha NaN", {Shader::Default, WHITE, std::nanf("")}, WHITE, 0, 0, 0},
          Case{"alpha above 1", {Shader::Default, WHITE, 7}, WHITE, 200, 100, 50}}) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.Begin(&texture, c.material);
        list.AddQuad(Rect{0, 0, 4, 4}, Rect{0, 0, 1, 1}, c.vertex);
        Framebuffer fb(4, 4);
        fb.Clear(Color32{0, 0, 0, 255});
        Rasterizer().Draw(list, fb);
        EXPECT_NEAR(At(fb, 1, 1)[0], c.r, 1.5);
        EXPECT_NEAR(At(fb, 1, 1)[1], c.g, 1.5);
        EXPECT_NEAR(At(fb, 1, 1)[2], c.b, 1.5);
        EXPECT_EQ(At(fb, 1, 1)[3], 255);
    }
}

// The UI effect: a tone mixed in by its factor, then a colour by its mode and factor, on a half-transparent
// texel over black (so the expected values are the straight results at half strength), on both the
// rectangle path and, with a vertex colour that varies, the triangle path.
TEST(RasterizerTest, UiEffectsMixToneAndColourByTheirFactors) {
    Bitmap texel(1, 1);
    texel.rgba = {200, 100, 50, 255};
    const Texture texture(texel);
    using Tone = PixelEffect::Tone;
    using Blend = PixelEffect::Blend;
    struct Case {
        const char* name;
        PixelEffect effect;
        double r, g, b;  // straight
    };
    const double grey = 0.299 * 200 + 0.587 * 100 + 0.114 * 50;
    const Color32 blue{0, 0, 255, 255};
    const Case cases[] = {
        {"nothing at factor 0", {Tone::Grey, 0, Blend::Fill, 0, blue}, 200, 100, 50},
        {"grey in full", {Tone::Grey, 1}, grey, grey, grey},
        {"grey half way", {Tone::Grey, 0.5f}, (200 + grey) / 2, (100 + grey) / 2, (50 + grey) / 2},
        {"grey factor NaN", {Tone::Grey, std::nanf("")}, 200, 100, 50},
        {"sepia",
         {Tone::Sepia, 1},
         0.393 * 200 + 0.769 * 100 + 0.189 * 50,
         0.349 * 200 + 0.686 * 100 + 0.168 * 50,
         0.272 * 200 + 0.534 * 100 + 0.131 * 50},
        {"negative", {Tone::Negative, 1}, 55, 155, 205},
        {"multiply",
         {Tone::None, 0, Blend::Multiply, 1, Color32{255, 128, 0, 255}},
         200,
         100 * 128 / 255.0,
         0},
        {"fill a quarter", {Tone::None, 0, Blend::Fill, 0.25f, blue}, 150, 75, 37.5 + 63.75},
        {"add", {Tone::None, 0, Blend::Add, 1, Color32{100, 100, 100, 255}}, 255, 200, 150},
        {"subtract", {Tone::None, 0, Blend::Subtract, 1, Color32{100, 100, 100, 255}}, 100, 0, 0},
        {"factor above 1", {Tone::None, 0, Blend::Fill, 7, blue}, 0, 0, 255},
        {"grey then filled", {Tone::Grey, 1, Blend::Fill, 0.5f, blue}, grey / 2, grey / 2, (grey + 255) / 2},
    };
    for (const Case& c : cases) {
        for (const bool triangles : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (triangles ? ", triangles" : ", rectangle"));
            Material material;
            material.effect = c.effect;
            DrawList list;
            list.Begin(&texture, material);
            const Color32 half{255, 255, 255, 128};
            if (triangles) {
                // One corner a shade off, so the colour is interpolated per pixel.
                const Vertex quad[6] = {{{0, 0}, half, {0, 0}},
                                        {{4, 0}, half, {1, 0}},
                                        {{4, 4}, half, {1, 1}},
                                        {{4, 4}, half, {1, 1}},
                                        {{0, 4}, Color32{255, 255, 255, 127}, {0, 1}},
                                        {{0, 0}, half, {0, 0}}};
                list.AddTriangles(quad);
            } else {
                list.AddQuad(Rect{0, 0, 4, 4}, Rect{0, 0, 1, 1}, half);
            }
            Framebuffer fb(4, 4);
            fb.Clear(Color32{0, 0, 0, 255});
            Rasterizer().Draw(list, fb);
            const double a = 128 / 255.0;
            EXPECT_NEAR(At(fb, 2, 2)[0], c.r * a, 2.0);
            EXPECT_NEAR(At(fb, 2, 2)[1], c.g * a, 2.0);
            EXPECT_NEAR(At(fb, 2, 2)[2], c.b * a, 2.0);
        }
    }
}

// Colours given per vertex are interpolated across the shape (a gradient quad takes the general path).
TEST(RasterizerTest, VertexColoursAreInterpolated) {
    DrawList list;
    list.Begin(nullptr);
    const Color32 red{255, 0, 0, 255};
    const Color32 blue{0, 0, 255, 255};
    list.AddQuad({{0, 0}, red, {}}, {{0, 10}, red, {}}, {{100, 10}, blue, {}}, {{100, 0}, blue, {}});
    Framebuffer fb(100, 10);
    Rasterizer rasterizer;
    rasterizer.Draw(list, fb);
    EXPECT_EQ(rasterizer.LastStats().triangles, 2u);
    for (const int col : {0, 25, 50, 99}) {
        const double t = (col + 0.5) / 100.0;
        EXPECT_NEAR(At(fb, col, 5)[0], 255 * (1 - t), 1.5) << col;
        EXPECT_NEAR(At(fb, col, 5)[2], 255 * t, 1.5) << col;
    }
}

// Repainting only the dirty rectangles after a change gives the frame a full repaint gives.
TEST(RasterizerTest, DirtyRepaintEqualsAFullRepaint) {
    const Texture background(Pattern(36, 64, true, 1));
    const Texture sprite(Pattern(20, 20, false, 2));
    auto scene = [&](float spriteX, DrawList& list) {
        list.Clear();
        list.Begin(&background);
        list.AddQuad(Rect{0, 0, 90, 160}, Rect{0, 0, 1, 1}, WHITE);
        list.Begin(&sprite);
        list.AddQuad(Rect{spriteX, 50.5f, 31, 29}, Rect{0, 0, 1, 1}, WHITE);
        list.Begin(nullptr);
        list.AddQuad(Rect{5, 5, 80, 8}, Rect{}, Color32{0, 0, 0, 128});
    };
    const Color32 clearColour{0, 0, 0, 255};
    DrawList list;
    Rasterizer rasterizer;
    Framebuffer incremental(90, 160);
    scene(10, list);
    DirtyRegion all;
    all.Add(incremental.Bounds());
    rasterizer.Repaint(list, incremental, all, clearColour);
    // The sprite moves: its old and its new bounds (rounded out) are dirty.
    scene(37.25f, list);
    DirtyRegion dirty;
    dirty.Add(PixelRect{10, 50, 32, 31});
    dirty.Add(PixelRect{37, 50, 32, 31});
    EXPECT_EQ(dirty.Rects().size(), 1u);
    rasterizer.Repaint(list, incremental, dirty, clearColour);
    Framebuffer full(90, 160);
    rasterizer.Repaint(list, full, all, clearColour);
    EXPECT_EQ(incremental.ToBitmap().rgba, full.ToBitmap().rgba);
}

// Garbage coordinates and broken lists are dropped, never drawn wildly or crashed on.
TEST(RasterizerTest, UnusableGeometryIsDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    DrawList list;
    list.Begin(nullptr);
    list.AddQuad(Rect{nan, 0, 10, 10}, Rect{}, WHITE);
    list.AddQuad(Rect{0, 0, inf, 10}, Rect{}, WHITE);
    list.AddQuad(Rect{-3e9f, -3e9f, 6e9f, 6e9f}, Rect{}, WHITE);
    const Vertex line[3] = {{{1, 1}, WHITE, {}}, {{5, 5}, WHITE, {}}, {{9, 9}, WHITE, {}}};
    list.AddTriangles(line);
    // A trailing part of a triangle is not added at all.
    list.AddTriangles(std::span(line).first(2));
    Framebuffer fb(16, 16);
    Rasterizer rasterizer;
    rasterizer.Draw(list, fb);
    EXPECT_EQ(rasterizer.LastStats().rects, 0u);
    EXPECT_EQ(list.Vertices().size(), 21u);
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 16; ++col) {
            ASSERT_EQ(At(fb, col, row)[3], 0);
        }
    }
    // A texture without pixels draws as untextured; UVs of NaN clamp to an edge texel.
    const Texture empty;
    const Texture one(Pattern(2, 2, true));
    DrawList odd;
    odd.Begin(&empty);
    odd.AddQuad(Rect{0, 0, 4, 4}, Rect{}, Color32{9, 8, 7, 255});
    odd.Begin(&one);
    odd.AddQuad(Rect{8, 8, 4, 4}, Rect{nan, nan, nan, nan}, WHITE);
    rasterizer.Draw(odd, fb);
    EXPECT_EQ(At(fb, 1, 14)[0], 9);
    EXPECT_EQ(At(fb, 9, 6)[3], 255);
}

TEST(DirtyRegionTest, MergesOverlapsAndStaysShort) {
    DirtyRegion region;
    region.Add(PixelRect{0, 0, 10, 10});
    region.Add(PixelRect{5, 5, 10, 10});
    ASSERT_EQ(region.Rects().size(), 1u);
    EXPECT_EQ(region.Rects()[0], (PixelRect{0, 0, 15, 15}));
    region.Add(PixelRect{});
    region.Add(PixelRect{100, 100, 0, 5});
    EXPECT_EQ(region.Rects().size(), 1u);
    for (int i = 0; i < 30; ++i) {
        region.Add(PixelRect{20 + i * 30, 200, 5, 5});
    }
    EXPECT_LE(region.Rects().size(), DirtyRegion::MAX_RECTS);
    const std::span<const PixelRect> rects = region.Rects();
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_TRUE(PixelRect::Intersection(rects[i], rects[j]).Empty());
        }
    }
    // Every rectangle added is still covered.
    for (int i = 0; i < 30; ++i) {
        const PixelRect added{20 + i * 30, 200, 5, 5};
        long long covered = 0;
        for (const PixelRect& r : rects) {
            covered += PixelRect::Intersection(r, added).Area();
        }
        EXPECT_EQ(covered, added.Area());
    }
    region.CutTo(PixelRect{0, 0, 300, 300});
    EXPECT_LE(region.Bounds().XMax(), 300);
}

}  // namespace
