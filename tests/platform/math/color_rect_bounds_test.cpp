#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/math/bounds.h"
#include "platform/math/color.h"
#include "platform/math/color32.h"
#include "platform/math/rect.h"

using namespace Platform;

namespace {

TEST(ColorTest, ConversionToBytesClampsAndRounds) {
    EXPECT_EQ(Color32::FromColor({1.2f, -0.1f, 0.5f, 1}), (Color32{255, 0, 128, 255}));
    EXPECT_EQ(Color32::FromColor({0.001f, 0.999f, 0.25f, 0}), (Color32{0, 255, 64, 0}));
    // The way back divides by 255, so 51 becomes 0.2 and 128 becomes slightly more than one half.
    const Color back = Color::FromColor32({255, 0, 128, 51});
    EXPECT_EQ(back, (Color{1, 0, 128.0f / 255.0f, 0.2f}));
}

TEST(ColorTest, ByteInterpolationRoundsAndSaturates) {
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 255, 100, 10}, 0.5f), (Color32{128, 128, 50, 5}));
    // A factor of 3 is clamped to 1, so the result is the end colour.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 3), (Color32{255, 255, 255, 255}));
    // Past either end the channel stops at its limit instead of wrapping round.
    EXPECT_EQ(Color32::LerpUnclamped({100, 200, 0, 255}, {200, 100, 0, 255}, 2), (Color32{255, 0, 0, 255}));
}

TEST(ColorTest, HueSaturationValue) {
    // Hue is a fraction of a full turn: 1/3 is green and 1 wraps round to red. With zero
    // saturation the hue has no effect, and 5/6 at half value is a dark magenta.
    const struct {
        float h, s, v;
        Color expected;
    } cases[] = {
        {0, 1, 1, Color::Red()},
        {1.0f / 3, 1, 1, Color::Green()},
        {2.0f / 3, 1, 1, Color::Blue()},
        {1, 1, 1, Color::Red()},
        {0.5f, 1, 1, Color::Cyan()},
        {0.25f, 0, 0.5f, Color::Gray()},
        {5.0f / 6, 1, 0.5f, {0.5f, 0, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Color::HSVToRGB(c.h, c.s, c.v), c.expected)
            << c.h << "," << c.s << "," << c.v << " -> " << Color::HSVToRGB(c.h, c.s, c.v).ToString();
    }
}

TEST(ColorTest, ArithmeticTextAndChannels) {
    // Alpha is scaled and added like the other channels: 0.5 + 0.5 gives 1 again.
    EXPECT_EQ(Color::Red() * 0.5f + Color::Blue() * 0.5f, (Color{0.5f, 0, 0.5f, 1}));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.25f), (Color{0.25f, 0.25f, 0.25f, 1}));
    EXPECT_NEAR(Color::White().Grayscale(), 1.0f, 1e-6f);
    EXPECT_EQ(Color::Red().ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
    EXPECT_EQ((Color32{255, 0, 7, 128}).ToString(), "RGBA(255, 0, 7, 128)");
    // Channel indexes run from 0 to 3, so 4 and -1 are the nearest ones outside.
    EXPECT_THROW(Color{}.Get(4), System::ArgumentOutOfRangeException);
    EXPECT_THROW(Color32{}.Set(-1, 0), System::ArgumentOutOfRangeException);
}

TEST(RectTest, ContainsIncludesTheMinEdgesOnly) {
    // Covers x from 10 to 40 and y from 20 to 60. The corner (10, 20) is inside, while x = 40 or y
    // = 60 is already outside.
    const Rect r{10, 20, 30, 40};
    const struct {
        Vector2 point;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{39.99f, 59.99f}, true}, {{40, 30}, false},
        {{20, 60}, false}, {{9.99f, 30}, false},     {{25, 40}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.ToString();
    }
    // A negative width is not turned round: x = 8 lies between 5 and 10, yet the point does not
    // count as inside.
    EXPECT_FALSE((Rect{10, 10, -5, 5}).Contains({8, 12}));
}

TEST(RectTest, OverlapsNeedsSharedInterior) {
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.Overlaps({5, 5, 10, 10}));
    EXPECT_TRUE(r.Overlaps({2, 2, 1, 1}));
    // Begins exactly where the other rectangle ends, at x = 10, so they share an edge but no area.
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));
    EXPECT_FALSE(r.Overlaps({0, -5, 10, 5}));
}

TEST(RectTest, EdgesAndCenterMoveAsTheyShould) {
    Rect r = Rect::MinMaxRect(1, 2, 11, 22);
    EXPECT_EQ(r, (Rect{1, 2, 10, 20}));
    // Moving one edge keeps the opposite one: the right edge stays at 11, so the width becomes 11
    // - 5 = 6. SetYMax likewise keeps the lower edge at 2, giving 30 - 2 = 28.
    r.SetXMin(5);
    EXPECT_EQ(r.XMax(), 11);
    EXPECT_EQ(r.width, 6);
    r.SetYMax(30);
    EXPECT_EQ(r.YMin(), 2);
    EXPECT_EQ(r.height, 28);
    // Moving the centre keeps the size, so the corner lands at minus half of 6 and 28.
    r.SetCenter({0, 0});
    EXPECT_EQ(r, (Rect{-3, -14, 6, 28}));
    EXPECT_EQ(r.Center(), (Vector2{0, 0}));
    EXPECT_EQ((Rect{1, 2, 3, 4}).ToString(), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

TEST(BoundsTest, MinMaxEncapsulateAndExpand) {
    Bounds b = Bounds::FromCenterSize({0, 0, 0}, {2, 4, 6});
    EXPECT_EQ(b.Min(), (Vector3{-1, -2, -3}));
    EXPECT_EQ(b.Max(), (Vector3{1, 2, 3}));
    // Only the x maximum grows, to 5, so the centre shifts to (-1 + 5) / 2 = 2.
    b.Encapsulate(Vector3{5, 0, 0});
    EXPECT_EQ(b.Min(), (Vector3{-1, -2, -3}));
    EXPECT_EQ(b.Max(), (Vector3{5, 2, 3}));
    EXPECT_EQ(b.center, (Vector3{2, 0, 0}));
    b.Encapsulate(Bounds::FromCenterSize({0, 10, 0}, {2, 2, 2}));
    EXPECT_EQ(b.Max(), (Vector3{5, 11, 3}));
    // The amount is added to the whole size, so each face moves out by 1: the minimum x goes from
    // -1 to -2 and the maximum from 5 to 6.
    b.Expand(2);
    EXPECT_EQ(b.Min(), (Vector3{-2, -3, -4}));
    // Keeps the maximum corner and changes the size, here to (6, 12, 4).
    b.SetMin({0, 0, 0});
    EXPECT_EQ(b.Max(), (Vector3{6, 12, 4}));
    EXPECT_EQ(b.Size(), (Vector3{6, 12, 4}));
}

TEST(BoundsTest, ContainsIntersectsAndDistance) {
    const Bounds b = Bounds::FromCenterSize({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // The boxes touch at x = 1, which is enough. The next one starts at 2.25, past the face.
    EXPECT_TRUE(b.Intersects(Bounds::FromCenterSize({2, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds::FromCenterSize({2.5f, 0, 0}, {0.5f, 2, 2})));
    // Each axis is clamped separately: 5 to 1, -9 to -1, while 0.5 is already within range.
    EXPECT_EQ(b.ClosestPoint({5, 0.5f, -9}), (Vector3{1, 0.5f, -1}));
    // The nearest point is (1, 1, 0), so the offsets are 3 and 4. A point inside, as on the next
    // line, has distance 0.
    EXPECT_FLOAT_EQ(b.SqrDistance({4, 5, 0}), 9 + 16);
    EXPECT_EQ(b.SqrDistance({0.5f, 0, 0}), 0);
    EXPECT_EQ(b.ToString(), "Center: (0.00, 0.00, 0.00), Extents: (1.00, 1.00, 1.00)");
}

}  // namespace
