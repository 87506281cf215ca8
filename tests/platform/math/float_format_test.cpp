#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/math/float_format.h"

namespace {

TEST(FloatFormatTest, FixedRoundsHalfAwayFromZeroOnTheExactValue) {
    const struct {
        float value;
        const char* format;
        const char* expected;
    } cases[] = {
        {-3.125f, "", "-3.13"},
        {0.125f, "F2", "0.13"},
        // 9.995f is a little below 9.995, so it rounds down.
        {9.995f, "F2", "9.99"},
        {99.5f, "F0", "100"},
        {-0.5f, "F0", "-1"},
        {999.999f, "F1", "1000.0"},
        {-999.96f, "F1", "-1000.0"},
        {1.5f, "F3", "1.500"},
        {16777216.0f, "F1", "16777216.0"},
        {0.1f, "F10", "0.1000000015"},
        {1e20f, "G", "1E+20"},
        {0.1f, "G", "0.1"},
        {123456.0f, "G3", "1.23E+05"},
        {std::nanf(""), "F2", "NaN"},
        {-std::numeric_limits<float>::infinity(), "", "-Infinity"},
    };
    for (const auto& c : cases) {
        // The 2 only matters for rows with an empty format, such as -3.125 giving "-3.13"; "F0" or
        // "F10" bring their own count.
        EXPECT_EQ(Platform::FormatFloat(c.value, c.format, 2), c.expected) << c.value << " " << c.format;
    }
    EXPECT_EQ(Platform::FormatFloat(2.0f, "", 5), "2.00000");
}

TEST(FloatFormatTest, UnknownFormatsAreRefused) {
    // Covers unknown letters, a negative, oversized or non-numeric precision, and a space inside
    // the format.
    for (const char* bad : {"X", "F-1", "F100", "Fx", "G1.5", "E2", "N2", "F 2"}) {
        EXPECT_THROW(Platform::FormatFloat(1.0f, bad, 2), System::FormatException) << bad;
    }
}

}  // namespace
