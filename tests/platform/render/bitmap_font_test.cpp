/*
 * Checks that a bitmap font made from a JSON table and a sheet picture lays text out by the
 * table's numbers, and that broken input is refused with the right kind of failure.
 * BitmapFont::Parse turns table and sheet into a font, the font goes into TextSettings, and
 * TextGenerator produces characters, quads and batches that are compared with positions worked out
 * by hand. The refusal test feeds Parse a series of faulty tables and expects no font and a
 * message that starts with the name passed in. Both tests use the same sheet.
 */
#include "platform/render/bitmap_font.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/render_fixtures.h"
#include "platform/render/text_generator.h"
#include "platform/render/texture.h"

namespace {

using namespace Platform;
using namespace Platform::Render;

// A sheet of three glyph boxes: "0" (10 x 14 at 0,0), "1" (6 x 14 at 10,0), "." (4 x 4 at 16,10).
Bitmap Sheet() {
    Bitmap sheet(32, 16);
    // The whole 32 x 16 sheet is opaque white. The glyph boxes exist only in the table, so the
    // tests look at positions and texture coordinates, not at pictures.
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = sheet.rgba[i + 1] = sheet.rgba[i + 2] = sheet.rgba[i + 3] = 255;
    }
    return sheet;
}

// The entries differ on purpose in form: "1" is given by its character code, 49, and "." has no
// xOffset, and both must parse. The kerning pair is ordered, so it applies to "1" followed by "0"
// and not to "0" followed by "1".
const char* TABLE = R"({"size": 20, "lineHeight": 24, "ascent": 18,
  "glyphs": [
    {"char": "0", "x": 0, "y": 0, "width": 10, "height": 14, "xOffset": 1, "yOffset": 4, "advance": 12},
    {"code": 49, "x": 10, "y": 0, "width": 6, "height": 14, "xOffset": 0, "yOffset": 4, "advance": 8},
    {"char": ".", "x": 16, "y": 10, "width": 4, "height": 4, "yOffset": 14, "advance": 5}],
  "kerning": [{"first": "1", "second": "0", "amount": -2}]})";

TEST(BitmapFontTest, LaysOutFromItsTableAtItsOwnSize) {
    const auto made = BitmapFont::Parse(TABLE, Sheet(), "Fonts/digits.json");
    ASSERT_TRUE(made) << made.message;
    GlyphAtlas atlas;
    ShapedRunCache cache;
    TextGenerator generator(atlas, cache);
    TextSettings settings;
    settings.font = made.font;
    settings.fontSize = 50;  // ignored: a bitmap font has one size
    settings.generationExtents = {200, 50};
    // This pivot puts the origin at the top left of the extents, so x counts from the pen's start
    // and y goes negative down the line. The vertex values below can be read straight from the
    // table.
    settings.pivot = {0, 1};
    const TextLayout layout = generator.Populate("10.0 7", settings);
    // Six characters are counted even though the space and the "7" have no glyph; they differ from
    // the others only in making no quad.
    ASSERT_EQ(layout.VisibleCharacterCount(), 6);
    // "1" advances 8 less the kerning of "1" "0" (2); "7" is missing: no picture, no room.
    EXPECT_FLOAT_EQ(layout.Characters()[0].charWidth, 6);
    EXPECT_FLOAT_EQ(layout.Characters()[1].charWidth, 12);
    EXPECT_FLOAT_EQ(layout.Characters()[4].charWidth, 5);  // the missing space: a quarter of the size
    EXPECT_FLOAT_EQ(layout.Characters()[5].charWidth, 0);
    // Quads for "1", "0", "." and the second "0".
    ASSERT_EQ(layout.QuadCount(), 4);
    // The batch draws from the font's own sheet, not from the glyph atlas given to the generator.
    EXPECT_EQ(layout.Batches()[0].texture, &made.font->Sheet());
    // The "0" box: 1 right of the pen at 6, its top 4 below the line top (y up: -4), 10 x 14.
    const Vertex* zero = layout.Vertices().data() + 4;
    EXPECT_FLOAT_EQ(zero[0].position.x, 7);
    EXPECT_FLOAT_EQ(zero[0].position.y, -4);
    // Vertex 2 is the corner opposite vertex 0: 7 + 10 = 17 across and -4 - 14 = -18 down.
    EXPECT_FLOAT_EQ(zero[2].position.x, 17);
    EXPECT_FLOAT_EQ(zero[2].position.y, -18);
    EXPECT_FLOAT_EQ(zero[0].uv.x, 0);
    // v runs upward while the table's y runs downward, so the sheet's top row is v = 1 and the
    // box's lower edge at y = 14 is 1 - 14/16 = 0.125.
    EXPECT_FLOAT_EQ(zero[0].uv.y, 1);
    EXPECT_FLOAT_EQ(zero[2].uv.x, 10.0f / 32);
    EXPECT_FLOAT_EQ(zero[2].uv.y, 1 - 14.0f / 16);
    EXPECT_FLOAT_EQ(layout.Lines()[0].height, 24);
    // The scale factor scales it, as best fit for bitmap fonts does.
    settings.scaleFactor = 1.5f;
    const TextLayout scaled = generator.Populate("0", settings);
    // The advance of 12 becomes 12 x 1.5 = 18, and the box width of 10 becomes 15 below.
    EXPECT_FLOAT_EQ(scaled.Characters()[0].charWidth, 18);
    EXPECT_FLOAT_EQ(scaled.Vertices()[2].position.x - scaled.Vertices()[0].position.x, 15);
}

TEST(BitmapFontTest, RefusesMalformedTables) {
    struct Case {
        const char* name;
        std::string json;
        FontFailure expected;
    };
    const std::string glyph = R"({"char": "a", "x": 0, "y": 0, "width": 4, "height": 4, "advance": 5})";
    // Wraps glyph entries in a header that is valid, so a refusal can only come from the glyphs.
    auto table = [](const std::string& glyphs) {
        return R"({"size": 20, "lineHeight": 24, "ascent": 18, "glyphs": [)" + glyphs + "]}";
    };
    // Faults in the JSON or its fields give BadDescription; a glyph box that is well formed but
    // does not fit the picture gives BadSheet. For example, x 30 with width 4 ends at 34 on a
    // sheet 32 wide. The number 1e999 is valid JSON but too large for a double.
    for (const Case& c : {
             Case{"empty", "", FontFailure::Empty},
             Case{"not JSON", "{size: 20", FontFailure::BadDescription},
             Case{"a list", "[]", FontFailure::BadDescription},
             Case{"no size", R"({"lineHeight": 24, "ascent": 18, "glyphs": []})",
                  FontFailure::BadDescription},
             Case{"size zero", R"({"size": 0, "lineHeight": 24, "ascent": 18, "glyphs": []})",
                  FontFailure::BadDescription},
             Case{"size text", R"({"size": "20", "lineHeight": 24, "ascent": 18, "glyphs": []})",
                  FontFailure::BadDescription},
             Case{"infinite", R"({"size": 20, "lineHeight": 1e999, "ascent": 18, "glyphs": []})",
                  FontFailure::BadDescription},
             Case{"glyphs not a list", R"({"size": 20, "lineHeight": 24, "ascent": 18, "glyphs": {}})",
                  FontFailure::BadDescription},
             Case{"two characters",
                  table(R"({"char": "ab", "x": 0, "y": 0, "width": 4, "height": 4, "advance": 5})"),
                  FontFailure::BadDescription},
             Case{"no advance", table(R"({"char": "a", "x": 0, "y": 0, "width": 4, "height": 4})"),
                  FontFailure::BadDescription},
             Case{"duplicate", table(glyph + "," + glyph), FontFailure::BadDescription},
             Case{"outside the sheet",
                  table(R"({"char": "a", "x": 30, "y": 0, "width": 4, "height": 4, "advance": 5})"),
                  FontFailure::BadSheet},
             Case{"negative box",
                  table(R"({"char": "a", "x": 0, "y": 0, "width": -4, "height": 4, "advance": 5})"),
                  FontFailure::BadSheet},
             Case{"fractional box",
                  table(R"({"char": "a", "x": 0.5, "y": 0, "width": 4, "height": 4, "advance": 5})"),
                  FontFailure::BadSheet},
             Case{"too deep", R"({"size": 20, "lineHeight": 24, "ascent": 18, "glyphs": [[[[[[]]]]]]})",
                  FontFailure::BadDescription},
             Case{
                 "bad kerning",
                 R"({"size": 20, "lineHeight": 24, "ascent": 18, "glyphs": [], "kerning": [{"first": "a"}]})",
                 FontFailure::BadDescription},
         }) {
        SCOPED_TRACE(c.name);
        const auto made = BitmapFont::Parse(c.json, Sheet(), "Fonts/bad.json");
        EXPECT_EQ(made.failure, c.expected) << made.message;
        EXPECT_EQ(made.font, nullptr);
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the name.
        EXPECT_EQ(made.message.rfind("Fonts/bad.json: ", 0), 0u) << made.message;
    }
    // The table is the good one here, so the failure comes from the empty picture alone.
    EXPECT_EQ(BitmapFont::Parse(TABLE, Bitmap{}, "Fonts/nosheet.json").failure, FontFailure::BadSheet);
    // 100000 nested lists would exhaust the stack of a parser that recursed without a depth limit;
    // the answer has to be an ordinary refusal.
    std::string deep(100000, '[');
    EXPECT_EQ(BitmapFont::Parse(deep, Sheet(), "deep").failure, FontFailure::BadDescription);
}

}  // namespace
