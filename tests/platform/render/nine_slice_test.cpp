#include "platform/render/nine_slice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render_fixtures.h"

namespace {

using RenderFixtures::WHITE;

using namespace Platform;
using namespace Platform::Render;

// The rectangles (position and UV) of the quads a list holds.
struct Piece {
    Rect rect;
    Rect uv;
};

std::vector<Piece> Pieces(const DrawList& list) {
    std::vector<Piece> out;
    const std::span<const Vertex> v = list.Vertices();
    for (size_t i = 0; i + 6 <= v.size(); i += 6) {
        out.push_back(
            {Rect::MinMaxRect(v[i].position.x, v[i].position.y, v[i + 2].position.x, v[i + 2].position.y),
             Rect::MinMaxRect(v[i].uv.x, v[i].uv.y, v[i + 2].uv.x, v[i + 2].uv.y)});
    }
    return out;
}

// A 30 x 20 sprite at (10, 5) of a 64 x 32 texture, with borders left 4, bottom 3, right 6, top 5.
const SlicedSprite SPRITE{Rect{10, 5, 30, 20}, Vector4{4, 3, 6, 5}, 64, 32};

TEST(NineSliceTest, CornersKeepTheirSizeEdgesAndCentreStretch) {
    DrawList list;
    list.Begin(nullptr);
    ASSERT_EQ(NineSlice::Append(list, SPRITE, Rect{100, 200, 300, 80}, WHITE), 9);
    const std::vector<Piece> p = Pieces(list);
    // Bottom-left corner: 4 x 3 pixels from texels (10..14, 5..8).
    EXPECT_EQ(p[0].rect, (Rect{100, 200, 4, 3}));
    EXPECT_EQ(p[0].uv, Rect::MinMaxRect(10 / 64.0f, 5 / 32.0f, 14 / 64.0f, 8 / 32.0f));
    // Bottom edge: stretched across, 3 high.
    EXPECT_EQ(p[1].rect, Rect::MinMaxRect(104, 200, 394, 203));
    // Centre: everything between the borders, from the sprite's inner texels.
    EXPECT_EQ(p[4].rect, Rect::MinMaxRect(104, 203, 394, 275));
    EXPECT_EQ(p[4].uv, Rect::MinMaxRect(14 / 64.0f, 8 / 32.0f, 34 / 64.0f, 20 / 32.0f));
    // Top-right corner.
    EXPECT_EQ(p[8].rect, Rect::MinMaxRect(394, 275, 400, 280));
    EXPECT_EQ(p[8].uv, Rect::MinMaxRect(34 / 64.0f, 20 / 32.0f, 40 / 64.0f, 25 / 32.0f));
}

TEST(NineSliceTest, BordersShrinkWhenTheRectangleIsSmallerThanThey) {
    DrawList list;
    list.Begin(nullptr);
    // 5 wide for 4 + 6 of borders: both halve; 40 high is plenty.
    NineSlice::Append(list, SPRITE, Rect{0, 0, 5, 40}, WHITE);
    const std::vector<Piece> p = Pieces(list);
    ASSERT_EQ(p.size(), 6u);  // no middle column
    EXPECT_FLOAT_EQ(p[0].rect.width, 2);
    EXPECT_FLOAT_EQ(p[1].rect.width, 3);
    // Borders drawn at twice the size (a canvas scale of 2).
    list.Clear();
    list.Begin(nullptr);
    NineSlice::Append(list, SPRITE, Rect{0, 0, 100, 100}, WHITE, 2.0f);
    EXPECT_EQ(Pieces(list)[0].rect, (Rect{0, 0, 8, 6}));
}

TEST(NineSliceTest, LeavesOutWhatHasNoSizeAndRefusesBadInput) {
    DrawList list;
    list.Begin(nullptr);
    EXPECT_EQ(NineSlice::Append(list, SPRITE, Rect{0, 0, 100, 100}, WHITE, 1.0f, false), 8);
    EXPECT_EQ(NineSlice::Append(list, SlicedSprite{Rect{0, 0, 16, 16}, Vector4{}, 16, 16}, Rect{0, 0, 50, 50},
                                WHITE),
              1);
    // Borders larger than the sprite are cut to it: no piece reads outside the sprite.
    DrawList cut;
    cut.Begin(nullptr);
    NineSlice::Append(cut, SlicedSprite{Rect{0, 0, 10, 10}, Vector4{8, 8, 8, 8}, 16, 16}, Rect{0, 0, 50, 50},
                      WHITE);
    for (const Piece& piece : Pieces(cut)) {
        EXPECT_GE(piece.uv.XMin(), 0.0f);
        EXPECT_LE(piece.uv.XMax(), 10 / 16.0f);
        EXPECT_LE(piece.uv.YMax(), 10 / 16.0f);
    }
    const size_t before = list.Vertices().size();
    for (const Rect bad : {Rect{0, 0, -5, 10}, Rect{std::nanf(""), 0, 10, 10}, Rect{0, 0, INFINITY, 10}}) {
        EXPECT_EQ(NineSlice::Append(list, SPRITE, bad, WHITE), 0);
    }
    EXPECT_EQ(
        NineSlice::Append(list, SlicedSprite{Rect{0, 0, 1, 1}, Vector4{}, 0, 0}, Rect{0, 0, 5, 5}, WHITE), 0);
    EXPECT_EQ(NineSlice::Append(list, SPRITE, Rect{0, 0, 5, 5}, WHITE, -1.0f), 0);
    EXPECT_EQ(list.Vertices().size(), before);
}

}  // namespace
