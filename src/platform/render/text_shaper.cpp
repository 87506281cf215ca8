/*
 * Works in two passes over one output. The first settles the font, effective size and style of
 * each character; the second joins equal neighbours into runs and hands their glyphs out to the
 * characters. The runs come from the cache or are shaped and stored there. The scratch string is
 * overwritten for each run, so calls on one shaper must not overlap.
 */
#include "platform/render/text_shaper.h"

#include <algorithm>
#include <cmath>

#include "platform/render/line_breaker.h"

namespace Platform::Render {

// Null is returned for control characters only. When no font of the chain covers the character,
// the primary takes it, so it is still shaped. The pointer is borrowed from the primary's fallback
// list.
Font* TextShaper::Pick(Font& primary, char32_t c) {
    if (IsControl(c)) {
        return nullptr;
    }
    if (LineBreaker::IsSpace(c) || primary.Covers(c)) {
        return &primary;
    }
    for (const std::shared_ptr<Font>& fallback : primary.Fallbacks()) {
        if (fallback != nullptr && fallback->Covers(c)) {
            return fallback.get();
        }
    }
    return &primary;
}

std::shared_ptr<const ShapedRunCache::Run> TextShaper::ShapeRun(Font& font, std::u32string_view run,
                                                                float size, FontStyle style) {
    // Tabs are shaped as spaces: fonts rarely have a tab glyph.
    scratchText_.assign(run);
    std::replace(scratchText_.begin(), scratchText_.end(), U'\t', U' ');
    // The size is keyed in 64ths of a pixel, 12.5 giving 800, so sizes that round to the same 64th
    // share a run.
    const ShapedRunCache::Key key{font.Id(), static_cast<uint32_t>(std::lround(size * 64.0f)),
                                  static_cast<uint8_t>(style), scratchText_};
    if (std::shared_ptr<const ShapedRunCache::Run> cached = cache_.Find(key)) {
        return cached;
    }
    auto shaped = std::make_shared<ShapedRunCache::Run>();
    font.Shape(scratchText_, size, style, *shaped);
    ++runsShaped_;
    cache_.Insert(key, shaped);
    return shaped;
}

void TextShaper::Measure(std::u32string_view text, std::span<const float> sizes,
                         std::span<const FontStyle> styles, Font& primary, MeasuredText& out) {
    const size_t n = text.size();
    out.chars.assign(n, MeasuredChar{});
    out.glyphs.clear();
    for (size_t i = 0; i < n; ++i) {
        MeasuredChar& c = out.chars[i];
        c.font = Pick(primary, text[i]);
        // Taken before runs are cut, so requested sizes that the font maps to one effective size
        // do not split a run.
        c.size = c.font != nullptr ? c.font->EffectiveSize(sizes[i]) : sizes[i];
        c.style = styles[i];
    }
    for (size_t i = 0; i < n;) {
        const MeasuredChar& first = out.chars[i];
        if (first.font == nullptr) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < n && out.chars[j].font == first.font && out.chars[j].size == first.size &&
               out.chars[j].style == first.style) {
            ++j;
        }
        const std::shared_ptr<const ShapedRunCache::Run> run =
            ShapeRun(*first.font, text.substr(i, j - i), first.size, first.style);
        for (const ShapedGlyph& g : *run) {
            // Clusters count from the start of the run and are held to its last character: in a
            // run of 4 starting at 10, cluster 2 is character 12 and cluster 9 becomes 13.
            const size_t at = i + std::min<size_t>(g.cluster, j - i - 1);
            MeasuredChar& owner = out.chars[at];
            // The glyph is placed before its own advance is added. With advances 5 and 3 in one
            // character, the second glyph starts at 5 and the character ends up 8 wide.
            out.glyphs.push_back({g.glyph, static_cast<int>(at), owner.advance + g.offsetX, g.offsetY});
            owner.advance += g.advance;
        }
        i = j;
    }
}

}  // namespace Platform::Render
