// A font's vertical measures at one size, in pixels: what a line of its text needs.
#pragma once

namespace Platform::Render {

struct FontMetrics {
    float ascent = 0;      // line top to baseline
    float descent = 0;     // baseline to the lowest ink, positive
    float lineHeight = 0;  // baseline to baseline with single spacing
};

}  // namespace Platform::Render
