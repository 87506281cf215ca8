/*
 * Turns a JSON character table and a sprite sheet into a font that scales one set of measurements.
 * Parse checks its inputs, builds the font and has ReadTable fill it; a font comes back only if
 * the whole table was accepted. Shape then turns characters into glyph ids, which are the code
 * points themselves, and Sprite turns those ids into boxes on the sheet. Metrics, Shape and Sprite
 * divide by size_, so ReadTable must have set it first.
 */
#include "platform/render/bitmap_font.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/json/json_reader.h"
#include "platform/render/bitmap_checks.h"
#include "platform/render/utf8.h"

namespace Platform::Render {
namespace {

using Json = nlohmann::json;

// The form has an object of lists of objects: anything nested deeper is not a character table, and is
// refused before the parser builds it.
constexpr int MAX_DEPTH = 4;
// The largest magnitude Number accepts, 1048576, which keeps the later casts to int in range.
constexpr double MAX_COORDINATE = 1 << 20;

// A missing optional value returns true and leaves `out` as it was, so the offsets in ReadGlyph
// stay 0.
bool Number(const Json& object, const char* name, double& out, std::string& reason, bool required = true) {
    const auto it = object.find(name);
    if (it == object.end()) {
        if (required) {
            reason = std::string("\"") + name + "\" is missing";
        }
        return !required;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>()) ||
        std::fabs(it->get<double>()) > MAX_COORDINATE) {
        reason = std::string("\"") + name + "\" is not a usable number";
        return false;
    }
    out = it->get<double>();
    return true;
}

// "char": a string of exactly one character, or "code": a code point.
bool Character(const Json& object, const char* textName, const char* codeName, char32_t& out,
               std::string& reason) {
    // Text that is not exactly one character falls through to the code, so "AB" with code 65 still
    // gives A.
    if (const auto it = object.find(textName); it != object.end() && it->is_string()) {
        const std::u32string chars = Utf8::Decode(it->get<std::string>());
        if (chars.size() == 1) {
            out = chars[0];
            return true;
        }
    }
    if (const auto it = object.find(codeName); it != object.end() && it->is_number_integer()) {
        const int64_t code = it->get<int64_t>();
        if (code >= 0 && code <= 0x10ffff) {
            out = static_cast<char32_t>(code);
            return true;
        }
    }
    reason = std::string("a glyph needs \"") + textName + "\" (one character) or \"" + codeName + "\"";
    return false;
}

FontFailure ReadGlyph(const Json& entry, int sheetWidth, int sheetHeight, char32_t& c,
                      BitmapFont::Glyph& glyph, std::string& reason) {
    if (!entry.is_object()) {
        reason = "a glyph is not an object";
        return FontFailure::BadDescription;
    }
    if (!Character(entry, "char", "code", c, reason)) {
        return FontFailure::BadDescription;
    }
    double x = 0, y = 0, w = 0, h = 0, xOffset = 0, yOffset = 0, advance = 0;
    if (!Number(entry, "x", x, reason) || !Number(entry, "y", y, reason) ||
        !Number(entry, "width", w, reason) || !Number(entry, "height", h, reason) ||
        !Number(entry, "xOffset", xOffset, reason, false) ||
        !Number(entry, "yOffset", yOffset, reason, false) || !Number(entry, "advance", advance, reason)) {
        return FontFailure::BadDescription;
    }
    // A box may touch the sheet's border: on a sheet 32 wide, x = 20 with width 12 passes and
    // width 13 does not. A width or height of 0 passes too, for characters that only advance.
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > sheetWidth || y + h > sheetHeight || x != std::floor(x) ||
        y != std::floor(y) || w != std::floor(w) || h != std::floor(h)) {
        reason = "the box of U+" + std::to_string(static_cast<uint32_t>(c)) +
                 " is not whole pixels inside the sheet";
        return FontFailure::BadSheet;
    }
    glyph = {static_cast<int>(x),        static_cast<int>(y),         static_cast<int>(w),
             static_cast<int>(h),        static_cast<float>(xOffset), static_cast<float>(yOffset),
             static_cast<float>(advance)};
    return FontFailure::None;
}

}  // namespace

BitmapFont::BitmapFont(Key, std::string name, const Bitmap& sheet) : Font(std::move(name)), sheet_(sheet) {}

FontResult<BitmapFont> BitmapFont::Parse(std::string_view json, const Bitmap& sheet, std::string name) {
    using Result = FontResult<BitmapFont>;
    if (json.empty()) {
        return Result::Fail(FontFailure::Empty, name + ": no character table");
    }
    if (const char* problem = BitmapProblem(sheet)) {
        return Result::Fail(FontFailure::BadSheet, name + ": unusable sprite sheet: " + problem);
    }
    Platform::Json::JsonError error;
    const std::optional<Json> parsed = Platform::Json::Parse(json, name, &error, MAX_DEPTH);
    if (!parsed && error.reason == Platform::Json::JsonRefusal::TooDeep) {
        return Result::Fail(FontFailure::BadDescription, name + ": the character table is nested too deeply");
    }
    if (!parsed || !parsed->is_object()) {
        return Result::Fail(FontFailure::BadDescription, name + ": the character table is not a JSON object");
    }
    const Json& document = *parsed;
    // Key is private, so only this class can use the public constructor that make_shared needs.
    // The font has no size until ReadTable succeeds.
    auto font = std::make_shared<BitmapFont>(Key{}, name, sheet);
    std::string reason;
    if (const FontFailure failure = font->ReadTable(document, reason); failure != FontFailure::None) {
        return Result::Fail(failure, name + ": " + reason);
    }
    return Result::Success(std::move(font));
}

// A refusal can leave the members half filled; Parse then drops the font. `reason` must arrive
// empty, because the kerning loop tests it.
FontFailure BitmapFont::ReadTable(const Json& document, std::string& reason) {
    constexpr FontFailure BAD = FontFailure::BadDescription;
    double size = 0, lineHeight = 0, ascent = 0;
    if (!Number(document, "size", size, reason) || !Number(document, "lineHeight", lineHeight, reason) ||
        !Number(document, "ascent", ascent, reason)) {
        return BAD;
    }
    // size_ becomes a divisor, so 0 has to stop here; 12.5 is refused because size_ is an int.
    if (size < 1 || size > MAX_PIXEL_SIZE || size != std::floor(size) || lineHeight <= 0 || ascent < 0) {
        reason = "\"size\" must be a whole 1..1024 and \"lineHeight\" positive";
        return BAD;
    }
    size_ = static_cast<int>(size);
    lineHeight_ = static_cast<float>(lineHeight);
    ascent_ = static_cast<float>(ascent);
    const auto glyphs = document.find("glyphs");
    if (glyphs == document.end() || !glyphs->is_array() || glyphs->size() > MAX_GLYPHS) {
        reason = "\"glyphs\" must be a list of at most 65536 glyphs";
        return BAD;
    }
    for (const Json& entry : *glyphs) {
        char32_t c = 0;
        Glyph glyph;
        if (const FontFailure failure = ReadGlyph(entry, sheet_.Width(), sheet_.Height(), c, glyph, reason);
            failure != FontFailure::None) {
            return failure;
        }
        if (!glyphs_.emplace(c, glyph).second) {
            reason = "U+" + std::to_string(static_cast<uint32_t>(c)) + " has two glyphs";
            return BAD;
        }
    }
    const auto kerning = document.find("kerning");
    if (kerning == document.end()) {
        return FontFailure::None;
    }
    if (!kerning->is_array() || kerning->size() > MAX_KERNING_PAIRS) {
        reason = "\"kerning\" must be a list of at most 65536 pairs";
        return BAD;
    }
    for (const Json& pair : *kerning) {
        char32_t first = 0;
        char32_t second = 0;
        double amount = 0;
        // For an entry that is no object, neither helper has run, so `reason` is still empty and
        // gets its text below.
        if (!pair.is_object() || !Character(pair, "first", "firstCode", first, reason) ||
            !Character(pair, "second", "secondCode", second, reason) ||
            !Number(pair, "amount", amount, reason)) {
            reason = reason.empty() ? "a kerning pair is not an object" : reason;
            return BAD;
        }
        // A repeated pair keeps its last amount, unlike a repeated glyph. The key is ordered: A
        // then V differs from V then A.
        kerning_[PairKey(first, second)] = static_cast<float>(amount);
    }
    return FontFailure::None;
}

float BitmapFont::EffectiveSize(float size) const {
    // Negated so that NaN takes the native size along with 0 and negatives. Positive sizes are
    // clamped: 0.25 gives 1 and 5000 gives 1024.
    if (!(size > 0.0f)) {
        return static_cast<float>(size_);
    }
    return std::clamp(size, 1.0f, static_cast<float>(MAX_PIXEL_SIZE));
}

FontMetrics BitmapFont::Metrics(float size) const {
    const float scale = EffectiveSize(size) / static_cast<float>(size_);
    // With size 32, ascent 28 and line height 36, a request for 16 scales by 0.5 to 14, 4 and 18.
    // The middle value is the room under the baseline, held at 0 when the ascent exceeds the line
    // height.
    return {ascent_ * scale, std::max(lineHeight_ - ascent_, 0.0f) * scale, lineHeight_ * scale};
}

// Appends exactly one glyph per character, so the cluster is the index in `run`. The style changes
// nothing here.
void BitmapFont::Shape(std::u32string_view run, float size, FontStyle, std::vector<ShapedGlyph>& out) {
    const float scale = EffectiveSize(size) / static_cast<float>(size_);
    for (size_t i = 0; i < run.size(); ++i) {
        const char32_t c = run[i];
        const auto it = glyphs_.find(c);
        float advance = 0;
        if (it != glyphs_.end()) {
            advance = it->second.advance;
        } else if (c == U' ') {
            advance = static_cast<float>(size_) / 4.0f;
        }
        // Kerning goes on the previous glyph's advance, which sets where this one starts: at scale
        // 0.5, an A of advance 22 before a V with amount -2 goes from 11 to 10. As i > 0,
        // out.back() belongs to this run.
        if (i > 0) {
            if (const auto kern = kerning_.find(PairKey(run[i - 1], c)); kern != kerning_.end()) {
                if (!out.empty()) {
                    out.back().advance += kern->second * scale;
                }
            }
        }
        // Id 0 marks a character without a glyph, and Sprite draws nothing for it.
        out.push_back({it != glyphs_.end() ? static_cast<uint32_t>(c) : 0u, static_cast<uint32_t>(i),
                       advance * scale, 0, 0});
    }
}

// The atlas is not used: the sprite points at this font's own sheet, so it is usable only while
// the font lives.
GlyphLookup BitmapFont::Sprite(uint32_t glyph, float size, FontStyle, GlyphAtlas&) {
    const auto it = glyph == 0 ? glyphs_.end() : glyphs_.find(static_cast<char32_t>(glyph));
    if (it == glyphs_.end() || it->second.width == 0 || it->second.height == 0) {
        return {GlyphStatus::NoInk, {}};
    }
    const Glyph& g = it->second;
    const float scale = EffectiveSize(size) / static_cast<float>(size_);
    const float w = static_cast<float>(sheet_.Width());
    const float h = static_cast<float>(sheet_.Height());
    GlyphSprite sprite;
    sprite.texture = &sheet_;
    // Boxes count rows from the sheet's top while v grows upwards, so y + height gives the lower
    // v. On a sheet 64 high, y = 16 and height 16 give v from 0.5 to 0.75.
    sprite.uv = Rect::MinMaxRect(static_cast<float>(g.x) / w, 1.0f - static_cast<float>(g.y + g.height) / h,
                                 static_cast<float>(g.x + g.width) / w, 1.0f - static_cast<float>(g.y) / h);
    sprite.left = g.xOffset * scale;
    // Turns an offset down from the line's top into a height above the baseline: 28 - 2 = 26, or
    // 13 at scale 0.5.
    sprite.top = (ascent_ - g.yOffset) * scale;
    sprite.width = static_cast<float>(g.width) * scale;
    sprite.height = static_cast<float>(g.height) * scale;
    return {GlyphStatus::Drawn, sprite};
}

}  // namespace Platform::Render
