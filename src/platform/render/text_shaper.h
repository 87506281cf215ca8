// Measures the characters of a text: picks for each the first font of the fallback chain that has it,
// cuts the text into runs of one font, size and style, shapes each run (through the run cache, so a run
// is shaped once) and gives every character its advance and every glyph its place in its character.
// Line feeds and other control characters are not shaped and take no room. Main thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/measured_text.h"
#include "platform/render/shaped_run_cache.h"

namespace Platform::Render {

class TextShaper {
  public:
    explicit TextShaper(ShapedRunCache& cache) : cache_(cache) {}

    // `sizes` and `styles` hold the requested pixel size and style of each character of `text`.
    void Measure(std::u32string_view text, std::span<const float> sizes, std::span<const FontStyle> styles,
                 Font& primary, MeasuredText& out);

    // Runs shaped because the cache did not have them.
    uint64_t RunsShaped() const { return runsShaped_; }

    static bool IsControl(char32_t c) { return c < 0x20 ? c != U'\t' : (c >= 0x7f && c <= 0x9f); }

  private:
    static Font* Pick(Font& primary, char32_t c);
    std::shared_ptr<const ShapedRunCache::Run> ShapeRun(Font& font, std::u32string_view run, float size,
                                                        FontStyle style);

    ShapedRunCache& cache_;
    std::u32string scratchText_;
    uint64_t runsShaped_ = 0;
};

}  // namespace Platform::Render
