#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"
#include "support/vector_expect.h"

using namespace Platform;

namespace {

using TestSupport::ExpectNear;

TEST(VectorTest, NormalizedHasLengthOneOrIsZeroWhenTooShort) {
    const struct {
        Vector3 v;
        Vector3 expected;
    } cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        // Shorter than the epsilon: no direction worth keeping, and no division by almost zero.
        {{1e-6f, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ExpectNear(c.v.Normalized(), c.expected, c.v.ToString("G"));
        // The case is const, so the in-place variant works on a copy; both variants must agree,
        // also on the zero result for short vectors.
        Vector3 inPlace = c.v;
        inPlace.Normalize();
        ExpectNear(inPlace, c.expected);
    }
    EXPECT_FLOAT_EQ((Vector2{3, 4}).Magnitude(), 5.0f);
    EXPECT_FLOAT_EQ((Vector2{3, 4}).Normalized().x, 0.6f);
    // The length is sqrt(1+1+1+1) = 2, so each component becomes 0.5.
    EXPECT_FLOAT_EQ((Vector4{1, 1, 1, 1}).Normalized().w, 0.5f);
    EXPECT_EQ((Vector4{1e-7f, 0, 0, 0}).Normalized(), Vector4{});
}

TEST(VectorTest, CrossFollowsTheEngineAxes) {
    // x right, y up, z forward: right x up points forward.
    ExpectNear(Vector3::Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    ExpectNear(Vector3::Cross({0, 1, 0}, {1, 0, 0}), {0, 0, -1});
    // Worked out: x = 3*7 - 4*6 = -3, y = 4*5 - 2*7 = 6, z = 2*6 - 3*5 = -3. Unlike the unit axes,
    // this exercises both products of each component.
    ExpectNear(Vector3::Cross({2, 3, 4}, {5, 6, 7}), {-3, 6, -3});
}

TEST(VectorTest, AngleIsUnsignedDegreesAndZeroForZeroVectors) {
    const struct {
        Vector3 from;
        Vector3 to;
        float degrees;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},   {{1, 0, 0}, {-1, 0, 0}, 180}, {{1, 1, 0}, {1, 0, 0}, 45},
        {{0, 1, 0}, {0, -1, 0}, 180}, {{1, 0, 0}, {0, 0, 0}, 0},    {{5, 0, 0}, {2, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-3f) << c.from.ToString() << c.to.ToString();
    }
    EXPECT_NEAR(Vector2::Angle({0, 1}, {1, 1}), 45, 1e-3f);
    EXPECT_EQ(Vector2::Angle({0, 0}, {1, 1}), 0);
}

TEST(VectorTest, LerpClampsAndLerpUnclampedExtrapolates) {
    const Vector3 a{0, 0, 0};
    const Vector3 b{10, -10, 2};
    ExpectNear(Vector3::Lerp(a, b, 0.25f), {2.5f, -2.5f, 0.5f});
    // Factors outside 0 to 1 are clamped: 2 acts as 1 and gives b, -1 acts as 0 and gives a.
    ExpectNear(Vector3::Lerp(a, b, 2), b);
    ExpectNear(Vector3::Lerp(a, b, -1), a);
    ExpectNear(Vector3::LerpUnclamped(a, b, 2), {20, -20, 4});
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 8}, 5), (Vector2{4, 8}));
    EXPECT_EQ(Vector4::LerpUnclamped({0, 0, 0, 0}, {1, 1, 1, 1}, -1), (Vector4{-1, -1, -1, -1}));
}

TEST(VectorTest, MoveTowardsStopsAtTheTarget) {
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 30), {10, 0, 0});
    // With no distance left there is no direction either; dividing by that zero distance would
    // give NaN, which fails the comparison.
    ExpectNear(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 1), {1, 1, 1});
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 4}, 1), (Vector2{0, 1}));
}

TEST(VectorTest, ProjectReflectAndClampMagnitude) {
    // The length of the second vector must cancel out: dot 8 divided by squared length 4 is 2, and
    // 2 * (0, 2, 0) is (0, 4, 0).
    ExpectNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    ExpectNear(Vector3::Project({3, 4, 5}, {0, 0, 0}), {0, 0, 0});
    ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, {0, 1, 0}), {3, 0, 5});
    // The dot product is -1, so v - 2 * (-1) * n = (1, -1, 0) + (0, 2, 0).
    ExpectNear(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0});
    ExpectNear(Vector3::ClampMagnitude({0, 0, 10}, 2), {0, 0, 2});
    ExpectNear(Vector3::ClampMagnitude({0, 1, 0}, 2), {0, 1, 0});
    EXPECT_NEAR(Vector2::ClampMagnitude({3, 4}, 1).Magnitude(), 1.0f, 1e-6f);
}

TEST(VectorTest, EqualityToleratesRoundingButNotRealDifferences) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(v, (Vector3{1 + 1e-6f, 2, 3}));
    // Together with the line above, this places the tolerance between 1e-6 and 1e-4 for components
    // near 1.
    EXPECT_NE(v, (Vector3{1 + 1e-4f, 2, 3}));
    EXPECT_EQ((Vector2{0.1f + 0.2f, 0}), (Vector2{0.3f, 0}));
    EXPECT_NE((Vector4{0, 0, 0, 0}), (Vector4{0, 0, 0, 0.001f}));
}

TEST(VectorTest, ComponentsByIndexAndRefusedOutsideTheRange) {
    Vector3 v{1, 2, 3};
    v.Set(2, 9);
    EXPECT_EQ(v.Get(0), 1);
    EXPECT_EQ(v.Get(2), 9);
    for (int bad : {-1, 3}) {
        EXPECT_THROW(v.Get(bad), System::ArgumentOutOfRangeException) << bad;
        EXPECT_THROW(v.Set(bad, 0), System::ArgumentOutOfRangeException) << bad;
    }
    // The refused Set calls must have left the vector as it was.
    EXPECT_EQ(v, (Vector3{1, 2, 9}));
    EXPECT_THROW(Vector2{}.Get(2), System::ArgumentOutOfRangeException);
    EXPECT_THROW(Vector4{}.Get(4), System::ArgumentOutOfRangeException);
}

TEST(VectorTest, TextFormsAndFormats) {
    // An empty format acts like F with two decimals. 2.5 and -3.125 are exact in binary, so F0 and
    // F2 meet true ties and must round them away from zero, to 3 and -3.13; rounding ties to even
    // would give 2 and -3.12. G counts significant digits instead and drops trailing zeros.
    const struct {
        std::string format;
        std::string expected;
    } cases[] = {
        {"", "(1.00, 2.50, -3.13)"},  {"F1", "(1.0, 2.5, -3.1)"}, {"f0", "(1, 3, -3)"},
        {"F", "(1.00, 2.50, -3.13)"}, {"G", "(1, 2.5, -3.125)"},  {"G2", "(1, 2.5, -3.1)"},
    };
    const Vector3 v{1, 2.5f, -3.125f};
    for (const auto& c : cases) {
        EXPECT_EQ(v.ToString(c.format), c.expected) << c.format;
    }
    // In order: an unknown letter, a negative precision, one that is too large, one that is not a
    // number, and a fractional one.
    for (const char* bad : {"X", "F-1", "F100", "Fx", "G1.5"}) {
        EXPECT_THROW(v.ToString(bad), System::FormatException) << bad;
    }
    EXPECT_EQ((Vector2{0.5f, -0.25f}).ToString(), "(0.50, -0.25)");
    EXPECT_EQ((Vector4{1, 2, 3, 4}).ToString("F0"), "(1, 2, 3, 4)");
}

TEST(VectorTest, ConversionsBetweenSizesDropOrZeroTheExtraComponents) {
    EXPECT_EQ(Vector3::FromVector2({1, 2}), (Vector3{1, 2, 0}));
    EXPECT_EQ((Vector3{1, 2, 3}).ToVector2(), (Vector2{1, 2}));
    EXPECT_EQ(Vector4::FromVector3({1, 2, 3}), (Vector4{1, 2, 3, 0}));
    EXPECT_EQ((Vector4{1, 2, 3, 4}).ToVector3(), (Vector3{1, 2, 3}));
}

}  // namespace
