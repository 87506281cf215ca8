// Compares a drawing with a golden PNG kept in the source tree, channel by channel within a tolerance.
// On a mismatch it writes the actual picture and a diff (differing pixels red, the rest a faint copy of
// the golden) into the build tree and names both in the failure. With REELSHELL_UPDATE_GOLDENS=1 in the
// environment it (re)writes the golden instead, so new goldens are made on purpose, never by accident.
//
//   EXPECT_TRUE(TestSupport::MatchesGolden(frame.ToBitmap(), "platform/render/golden/nine_slice.png"));
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/render/bitmap.h"

namespace TestSupport {

struct GoldenTolerance {
    // The largest difference of a channel (0..255) that still matches.
    int channel = 2;
    // How many pixels may differ by more.
    int pixels = 0;
};

// `golden` is relative to the tests folder of the source tree.
::testing::AssertionResult MatchesGolden(const Platform::Render::Bitmap& actual, const std::string& golden,
                                         GoldenTolerance tolerance = {});

}  // namespace TestSupport
