/*
 * Lays out strings with real system fonts and checks the resulting lines, characters, quads and
 * links, mostly against values worked out another way: FreeType's own metrics, or arithmetic on
 * the rectangle. The fixture gives each test a new glyph atlas and run cache with a generator
 * built on both, while the loaded fonts are shared by the whole process. A typical test fills in
 * TextSettings, measures a reference string with PreferredWidth or PreferredHeight, sizes the
 * rectangle from it and then calls Populate. The last tests take the run cache, the atlas and the
 * font loader on their own, with small budgets or bad data.
 */
#include "platform/render/text_generator.h"

#include <freetype/freetype.h>
#include <ft2build.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/font_face.h"
#include "platform/render/render_fixtures.h"
#include "platform/render/utf8.h"

namespace {

using namespace Platform;
using namespace Platform::Render;
using namespace RenderFixtures;

std::shared_ptr<FontFace> DejaVu() {
    // Loaded at the first call and kept for the rest of the run. A test that changes a face must
    // load its own, or the change would reach the tests after it.
    static std::shared_ptr<FontFace> font = FontFace::LoadFile(DEJAVU).font;
    return font;
}

std::shared_ptr<FontFace> Chinese() {
    static std::shared_ptr<FontFace> font = FontFace::LoadFile(WQY).font;
    return font;
}

// FreeType's own unhinted advances and kerning, read independently of the generator.
class FreeTypeReference {
  public:
    explicit FreeTypeReference(int pixelSize) {
        FT_Init_FreeType(&library_);
        FT_New_Face(library_, DEJAVU.c_str(), 0, &face_);
        // A width of 0 tells FreeType to use the height for both directions.
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
    }
    ~FreeTypeReference() {
        // The face goes first, because closing the library also destroys the faces still open in
        // it.
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeReference(const FreeTypeReference&) = delete;
    FreeTypeReference& operator=(const FreeTypeReference&) = delete;

    double Advance(char32_t c) {
        FT_Load_Char(face_, c, FT_LOAD_NO_HINTING);
        // FreeType gives advances in 26.6 fixed point, 64 units to a pixel: 640 means 10 pixels.
        return static_cast<double>(face_->glyph->advance.x) / 64.0;
    }
    double Kerning(char32_t a, char32_t b) {
        FT_Vector k{};
        // Unfitted kerning is scaled but not rounded to whole pixels, which matches the unhinted
        // advances; the default mode would round it.
        FT_Get_Kerning(face_, FT_Get_Char_Index(face_, a), FT_Get_Char_Index(face_, b), FT_KERNING_UNFITTED,
                       &k);
        return static_cast<double>(k.x) / 64.0;
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

class TextGeneratorTest : public ::testing::Test {
  protected:
    TextSettings Settings(float width = 400, float height = 200) const {
        TextSettings s;
        s.font = DejaVu();
        s.fontSize = 16;
        s.generationExtents = {width, height};
        s.pivot = {0, 1};  // positions from the top left of the rectangle
        return s;
    }

    // Members are constructed in the order they are declared, so the atlas and cache must stay
    // above the generator that is built from them.
    GlyphAtlas atlas;
    ShapedRunCache cache;
    TextGenerator generator{atlas, cache};
};

TEST_F(TextGeneratorTest, AdvancesAreFreeTypesOwn) {
    for (const int size : {9, 16, 33, 72}) {
        SCOPED_TRACE(size);
        FreeTypeReference reference(size);
        TextSettings settings = Settings(2000, 500);
        settings.fontSize = size;
        for (char32_t c = U'!'; c <= U'~'; ++c) {
            const TextLayout layout = generator.Populate(Utf8::Encode(std::u32string(1, c)), settings);
            ASSERT_EQ(layout.Characters().size(), 1u);
            // The tolerance is one 26.6 unit plus a little for float rounding.
            EXPECT_NEAR(layout.Characters()[0].charWidth, reference.Advance(c), 1.0 / 64 + 1e-4)
                << "U+" << static_cast<int>(c);
        }
        // A line is its advances plus the font's kerning of each pair.
        const std::u32string line = U"AVAWAY To Ty Yo, P. L'T \"We\" 0123456789";
        double expected = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            // The first character has no left neighbour and so no kerning. The kerning term is
            // often negative, as pairs like "AV" are drawn closer together.
            expected += reference.Advance(line[i]) + (i > 0 ? reference.Kerning(line[i - 1], line[i]) : 0);
        }
        settings.horizontalOverflow = HorizontalWrapMode::Overflow;
        // Each character may be off by one 26.6 unit, so the allowance grows with the length of
        // the line.
        EXPECT_NEAR(generator.PreferredWidth(Utf8::Encode(line), settings), expected,
                    line.size() / 64.0 + 1e-3);
    }
}

TEST_F(TextGeneratorTest, ScaleFactorLaysOutInPixels) {
    TextSettings settings = Settings(100, 50);
    const float unscaled = generator.PreferredWidth("Scaled text", settings);
    settings.scaleFactor = 2;
    const TextLayout layout = generator.Populate("Scaled text", settings);
    // 16 units at 2 pixels each: the 32-pixel font, in a rectangle of 200 x 100 pixels.
    FreeTypeReference reference(32);
    EXPECT_NEAR(layout.Characters()[0].charWidth, reference.Advance(U'S'), 1.0 / 64 + 1e-4);
    EXPECT_NEAR(generator.PreferredWidth("Scaled text", settings), 2 * unscaled, 0.2);
    // Lower-left alignment puts the text's bottom on the rectangle's, 100 pixels below its top.
    settings.alignment = TextAnchor::LowerLeft;
    const TextLayout low = generator.Populate("Scaled text", settings);
    EXPECT_NEAR(low.Lines()[0].topY - low.Height(), -100.0f, 0.51f);
}

// Words wrap at spaces, a word longer than the line breaks between letters, line feeds always break, and
// spaces at a wrap take no width.
TEST_F(TextGeneratorTest, WrapsAtSpacesAndBreaksLongWords) {
    TextSettings settings = Settings();
    const float hello = generator.PreferredWidth("hello", settings);
    const float helloWorld = generator.PreferredWidth("hello world", settings);
    // One unit of room beyond the two words, so that rounding cannot push "world" down, yet too
    // little for "again".
    settings.generationExtents.x = helloWorld + 1;
    TextLayout layout = generator.Populate("hello world again\nand more", settings);
    ASSERT_EQ(layout.Lines().size(), 3u);
    EXPECT_EQ(layout.Lines()[0].startCharIdx, 0);
    // "hello world " is 12 characters, so the space at the wrap still belongs to the first line;
    // "again" and its line feed make 6 more, and the third line starts at 18.
    EXPECT_EQ(layout.Lines()[1].startCharIdx, 12);  // "again"
    EXPECT_EQ(layout.Lines()[2].startCharIdx, 18);  // after the line feed
    // The first line holds a trailing space, yet the width equals that of "hello world" measured
    // without one.
    EXPECT_NEAR(layout.Width(), helloWorld, 0.01);
    settings.generationExtents.x = hello / 2;
    layout = generator.Populate("hello", settings);
    EXPECT_GE(layout.Lines().size(), 2u);
    EXPECT_EQ(layout.VisibleCharacterCount(), 5);
    // Overflow keeps one line however narrow the rectangle.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(generator.Populate("hello world again", settings).Lines().size(), 1u);
}

// Chinese has no spaces: lines break between ideographs, but never before a closing mark.
TEST_F(TextGeneratorTest, ChineseWrapsBetweenIdeographsKeepingPunctuation) {
    TextSettings settings = Settings();
    settings.font = Chinese();
    const std::string text = "正在检查资源，请稍候。下载完成后游戏将自动开始，谢谢！";
    const float oneChar = generator.PreferredWidth("正", settings);
    // Room for five full-width characters and a half. The text is chosen so that plain filling
    // would go wrong: after 正在检查资 and 源，请稍候 the third line would begin with 。, so a character has
    // to move down with the mark.
    settings.generationExtents.x = oneChar * 5.5f;
    const TextLayout layout = generator.Populate(text, settings);
    EXPECT_GT(layout.Lines().size(), 3u);
    const std::u32string chars = Utf8::Decode(text);
    for (const TextLine& line : layout.Lines()) {
        const char32_t first = chars[static_cast<size_t>(line.startCharIdx)];
        EXPECT_NE(first, U'，');
        EXPECT_NE(first, U'。');
        EXPECT_NE(first, U'！');
    }
    EXPECT_EQ(layout.VisibleCharacterCount(), static_cast<int>(chars.size()));
    // The text has no spaces, so each character, punctuation included, must have a quad of its
    // own.
    EXPECT_EQ(layout.QuadCount(), static_cast<int>(chars.size()));
    for (const TextCharacter& c : layout.Characters()) {
        EXPECT_LE(c.cursorPos.x + c.charWidth, settings.generationExtents.x + 0.5f);
    }
}

// A Latin font falls back on a Chinese one for the characters it lacks, within one line.
TEST_F(TextGeneratorTest, FallbackFontsSupplyMissingCharacters) {
    // A separate copy of the face, since SetFallbacks on the shared one would give the other tests
    // the Chinese fallback too, and the comparison with DejaVu() below would show nothing.
    auto latin = FontFace::LoadFile(DEJAVU).font;
    latin->SetFallbacks({Chinese()});
    TextSettings settings = Settings();
    settings.font = latin;
    const TextLayout layout = generator.Populate("Level 5 等级", settings);
    // Five letters, one digit and two ideographs.
    EXPECT_EQ(layout.QuadCount(), 8);  // the spaces have no ink
    EXPECT_EQ(layout.Lines().size(), 1u);
    EXPECT_EQ(layout.Batches().size(), 1u);  // one atlas for both fonts
    EXPECT_FALSE(DejaVu()->Covers(U'等'));
    EXPECT_TRUE(Chinese()->Covers(U'等'));
    // Without the fallback the ideograph is DejaVu's box for a missing glyph, another picture.
    settings.font = DejaVu();
    const TextLayout boxes = generator.Populate("等", settings);
    settings.font = latin;
    const TextLayout ideograph = generator.Populate("等", settings);
    ASSERT_EQ(boxes.QuadCount(), 1);
    ASSERT_EQ(ideograph.QuadCount(), 1);
    // Both glyphs sit in the same atlas, so different pictures have different places there. Equal
    // coordinates would mean that the fallback drew the same box.
    EXPECT_NE(boxes.Vertices()[0].uv.x, ideograph.Vertices()[0].uv.x);
}

// Each of the nine anchors puts the text's ink at its side, corner or centre of the rectangle.
TEST_F(TextGeneratorTest, AlignsToAllNineAnchors) {
    const float width = 300;
    const float height = 120;
    for (int anchor = 0; anchor < 9; ++anchor) {
        SCOPED_TRACE(anchor);
        TextSettings settings = Settings(width, height);
        // The cast relies on the order of the enum: anchor / 3 is the row from top to bottom, and
        // anchor % 3 the column from left to right. So 5 is the middle row (5 / 3 = 1) at the
        // right (5 % 3 = 2).
        settings.alignment = static_cast<TextAnchor>(anchor);
        const TextLayout layout = generator.Populate("Align me\nplease", settings);
        ASSERT_EQ(layout.Lines().size(), 2u);
        const float blockTop = layout.Lines()[0].topY;
        const float blockBottom = blockTop - layout.Height();
        // y points up and the pivot is the top left, so the rectangle runs from 0 down to -height.
        // The space left over, height minus the text's height, goes below the text, half above it,
        // or wholly above it.
        const float expectedTop = anchor / 3 == 0   ? 0.0f
                                  : anchor / 3 == 1 ? -(height - layout.Height()) / 2
                                                    : -(height - layout.Height());
        EXPECT_NEAR(blockTop, expectedTop, 0.51f);
        EXPECT_GE(blockBottom, -height - 0.51f);
        for (size_t l = 0; l < 2; ++l) {
            const TextLine& line = layout.Lines()[l];
            // A line ends where the next one starts; the last ends at the visible count, which
            // works because nothing is truncated here.
            const int end = l + 1 < layout.Lines().size() ? layout.Lines()[l + 1].startCharIdx
                                                          : layout.VisibleCharacterCount();
            const float left = layout.Characters()[static_cast<size_t>(line.startCharIdx)].cursorPos.x;
            float lineWidth = 0;
            for (int c = line.startCharIdx; c < end; ++c) {
                if (layout.Characters()[static_cast<size_t>(c)].charWidth > 0) {
                    lineWidth += layout.Characters()[static_cast<size_t>(c)].charWidth;
                }
            }
            // Each line is aligned by its own width, not by that of the whole block, so the two
            // lines have different left edges when centred or set to the right.
            const float expectedLeft = anchor % 3 == 0   ? 0.0f
                                       : anchor % 3 == 1 ? (width - lineWidth) / 2
                                                         : width - lineWidth;
            EXPECT_NEAR(left, expectedLeft, 0.51f) << "line " << l;
        }
    }
}

TEST_F(TextGeneratorTest, PivotMovesTheOrigin) {
    TextSettings settings = Settings(200, 100);
    settings.pivot = {0.5f, 0.5f};
    const TextLayout centred = generator.Populate("x", settings);
    settings.pivot = {0, 1};
    const TextLayout topLeft = generator.Populate("x", settings);
    // With the origin in the middle of a 200 x 100 rectangle, the top left corner lies at (-100,
    // 50), so the same character moves by exactly that much.
    EXPECT_FLOAT_EQ(centred.Characters()[0].cursorPos.x, topLeft.Characters()[0].cursorPos.x - 100);
    EXPECT_FLOAT_EQ(centred.Characters()[0].cursorPos.y, topLeft.Characters()[0].cursorPos.y + 50);
}

// Lines that do not fit the height are dropped under truncation and counted out of the visible
// characters; overflow keeps them all.
TEST_F(TextGeneratorTest, TruncatesLinesThatDoNotFit) {
    TextSettings settings = Settings(400, 0);
    const float lineHeight = generator.PreferredHeight("x", settings);
    // 16 * 2384 / 2048 is 18.625: the height is not rounded to whole pixels.
    EXPECT_NEAR(lineHeight, 16.0f * 2384 / 2048, 0.01);
    // Two and a half lines, about 46.6 units. Two lines need 37.25 and a third would need 55.9, so
    // the third is dropped although part of it would fit.
    settings.generationExtents.y = lineHeight * 2.5f;
    const std::string text = "one\ntwo\nthree\nfour";
    TextLayout layout = generator.Populate(text, settings);
    EXPECT_EQ(layout.Lines().size(), 2u);
    EXPECT_EQ(layout.VisibleCharacterCount(), 8);  // "one\ntwo\n"
    // Hidden characters still count here, line feeds included: 4 + 4 + 6 + 4.
    EXPECT_EQ(layout.CharacterCount(), 18);
    EXPECT_EQ(layout.SourceOffset(17), 17u);  // where the last, hidden, character is
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    layout = generator.Populate(text, settings);
    EXPECT_EQ(layout.Lines().size(), 4u);
    EXPECT_EQ(layout.VisibleCharacterCount(), 18);
    // A rectangle lower than one line shows nothing.
    settings.verticalOverflow = VerticalWrapMode::Truncate;
    settings.generationExtents.y = lineHeight - 1;
    layout = generator.Populate(text, settings);
    EXPECT_EQ(layout.VisibleCharacterCount(), 0);
    EXPECT_EQ(layout.QuadCount(), 0);
}

TEST_F(TextGeneratorTest, LineSpacingMultipliesTheDistanceBetweenBaselines) {
    TextSettings settings = Settings(400, 400);
    const TextLayout single = generator.Populate("a\nb\nc", settings);
    settings.lineSpacing = 1.5f;
    const TextLayout wide = generator.Populate("a\nb\nc", settings);
    const float step = single.Lines()[0].topY - single.Lines()[1].topY;
    // From the first line to the third there are two steps, each 1.5 times the single one. The
    // tolerance leaves half a pixel of rounding at both ends.
    EXPECT_NEAR(wide.Lines()[0].topY - wide.Lines()[2].topY, 2 * 1.5f * step, 1.01f);
    // Three lines have two gaps, and each grows by half a step, so the block grows by one whole
    // step.
    EXPECT_NEAR(wide.Height(), single.Height() + step, 1.01f);
    EXPECT_NEAR(generator.PreferredHeight("a\nb\nc", settings), wide.Height(), 0.01f);
}

// Best fit finds the largest size at which the text fits, clamps bad limits, and ends at the minimum when
// nothing fits.
TEST_F(TextGeneratorTest, BestFitChoosesTheLargestSizeThatFits) {
    TextSettings settings = Settings(150, 60);
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 6;
    settings.resizeTextMaxSize = 80;
    const std::string text = "Best fit text here";
    const TextLayout layout = generator.Populate(text, settings);
    const int chosen = layout.FontSizeUsed();
    // The size must lie strictly between the limits. At the maximum, failing to fit at the next
    // size would not be required, and at the minimum the text might not fit at all.
    ASSERT_GT(chosen, 6);
    ASSERT_LT(chosen, 80);
    EXPECT_EQ(layout.VisibleCharacterCount(), 18);
    settings.resizeTextForBestFit = false;
    settings.fontSize = chosen + 1;
    const TextLayout larger = generator.Populate(text, settings);
    // A size can fail in three ways: characters cut off, a line too wide, or the block too high.
    // Going over in any one of them is enough.
    const bool largerFits =
        larger.VisibleCharacterCount() == 18 && larger.Width() <= 150.01f && larger.Height() <= 60.01f;
    EXPECT_FALSE(largerFits) << "size " << chosen + 1 << " fits too";

    struct Limits {
        int min;
        int max;
        float height;
        int expected;
    };
    settings.resizeTextForBestFit = true;
    // In the first three cases the rectangle has room to spare, so the limits alone decide: a
    // maximum below the minimum gives the minimum (40), zeros give 1, and a negative minimum does
    // not hinder a maximum of 3. In the last, a height of 1 fits nothing and the minimum, 12, is
    // used.
    for (const Limits l :
         {Limits{40, 10, 600, 40}, Limits{0, 0, 600, 1}, Limits{-5, 3, 600, 3}, Limits{12, 30, 1, 12}}) {
        settings.resizeTextMinSize = l.min;
        settings.resizeTextMaxSize = l.max;
        settings.generationExtents = {2000, l.height};
        EXPECT_EQ(generator.Populate("x", settings).FontSizeUsed(), l.expected) << l.min << ".." << l.max;
    }
}

// Tags colour, size, embolden and slant; links report their glyphs and are found under a point.
TEST_F(TextGeneratorTest, RichTextStylesAndLinks) {
    TextSettings settings = Settings(400, 200);
    settings.color = {10, 20, 30, 255};
    const TextLayout layout = generator.Populate(
        "a<color=#ff0000>b</color><size=32>c</size><b>d</b> <a href=tos>terms</a>", settings);
    // The tags are not counted: a, b, c, d, the space and the five letters of "terms" make 10.
    ASSERT_EQ(layout.VisibleCharacterCount(), 10);
    const std::span<const Vertex> v = layout.Vertices();
    EXPECT_EQ(v[0].color, (Color32{10, 20, 30, 255}));
    // Each quad has four vertices, so vertex 4 begins "b" and vertex 8 begins "c".
    EXPECT_EQ(v[4].color, (Color32{255, 0, 0, 255}));
    // Corner 0 is above corner 3, so their difference is the height of the glyph's quad. Comparing
    // "a" with "c" works because the two letters are about equally tall at the same size.
    const float smallHeight = v[0].position.y - v[3].position.y;
    const float bigHeight = v[8].position.y - v[11].position.y;
    EXPECT_GT(bigHeight, 1.6f * smallHeight);
    EXPECT_GT(layout.Lines()[0].height, 32.0f);
    // Bold "d" is wider than plain "d".
    const float boldWidth = layout.Characters()[3].charWidth;
    EXPECT_NEAR(boldWidth, generator.PreferredWidth("d", settings) + 16.0f / 24, 0.01f);

    ASSERT_EQ(layout.Links().size(), 1u);
    const TextLink& link = layout.Links()[0];
    EXPECT_EQ(link.id, "tos");
    // The end is exclusive: characters 5 to 9 are "terms". Quads have a numbering of their own, as
    // the space before the link is a character without a quad.
    EXPECT_EQ(link.firstChar, 5);
    EXPECT_EQ(link.endChar, 10);
    EXPECT_EQ(link.endQuad - link.firstQuad, 5);
    for (int q = link.firstQuad; q < link.endQuad; ++q) {
        const Vertex* quad = v.data() + static_cast<size_t>(q) * 4;
        const Vector2 centre{(quad[0].position.x + quad[2].position.x) / 2,
                             (quad[0].position.y + quad[2].position.y) / 2};
        EXPECT_EQ(layout.LinkAt(centre), 0);
    }
    const Vertex* first = v.data();
    // A point inside the "a", just below its top edge: on the text but outside the link.
    EXPECT_EQ(layout.LinkAt({(first[0].position.x + first[2].position.x) / 2, first[0].position.y - 1}), -1);
    EXPECT_EQ(layout.LinkAt({1000, 1000}), -1);
    // The byte offsets of characters in the string given, tags skipped.
    EXPECT_EQ(layout.SourceOffset(1), 16u);
}

TEST_F(TextGeneratorTest, LinksAcrossLinesHaveABoxOnEachLine) {
    TextSettings settings = Settings();
    // The rectangle is as wide as "read the" and little more, so "terms of service" cannot stay on
    // one line.
    settings.generationExtents.x = generator.PreferredWidth("read the", settings) + 1;
    const TextLayout layout =
        generator.Populate("read the <link=\"terms\">terms of service</link> now", settings);
    ASSERT_EQ(layout.Links().size(), 1u);
    EXPECT_GE(layout.Links()[0].boxes.size(), 2u);
    for (const Rect& box : layout.Links()[0].boxes) {
        EXPECT_EQ(layout.LinkAt(box.Center()), 0);
    }
}

// Ill-formed UTF-8 shows a replacement character for each bad part, never a crash or lost text.
TEST_F(TextGeneratorTest, InvalidUtf8IsReplaced) {
    // The bad parts are a byte that can never occur, a lead byte followed by a letter, and two
    // sequences cut short. A cut sequence gives one replacement however many bytes it has, and the
    // "x" after the lone lead byte must survive.
    const std::string text = std::string("ok") + "\xff" + "\xc3" + "x" + "\xe2\x82" + "\xf0\x9f\x98";
    const TextLayout layout = generator.Populate(text, Settings());
    EXPECT_EQ(layout.VisibleCharacterCount(), 7);  // o k FFFD FFFD x FFFD FFFD
    EXPECT_EQ(layout.QuadCount(), 7);
    // Character 6 is the last replacement; its sequence begins at byte 7, because the one before
    // it took two bytes.
    EXPECT_EQ(layout.SourceOffset(6), 7u);
    EXPECT_EQ(layout.InvalidUtf8Count(), 4);
    // A replacement character properly encoded in the input is ordinary text and does not count as
    // an error.
    EXPECT_EQ(generator.Populate("fine \xEF\xBF\xBD", Settings()).InvalidUtf8Count(), 0);
}

// An unchanged text is never shaped again; a changed one is shaped once per new run.
TEST_F(TextGeneratorTest, ShapedRunsAreCached) {
    const TextSettings settings = Settings();
    generator.Populate("Score: 100", settings);
    // The count so far is the baseline, so the checks below do not depend on how many runs the
    // first text was split into.
    const uint64_t shaped = generator.RunsShaped();
    EXPECT_GE(shaped, 1u);
    for (int i = 0; i < 5; ++i) {
        generator.Populate("Score: 100", settings);
    }
    EXPECT_EQ(generator.RunsShaped(), shaped);
    generator.Populate("Score: 200", settings);
    EXPECT_EQ(generator.RunsShaped(), shaped + 1);
    TextSettings bold = settings;
    bold.fontStyle = FontStyle::Bold;
    generator.Populate("Score: 100", bold);
    // The regular run of the same text is already cached, so the extra shaping shows that the bold
    // style is kept apart from it.
    EXPECT_EQ(generator.RunsShaped(), shaped + 2);
}

TEST(ShapedRunCacheTest, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsed) {
    ShapedRunCache cache(2000);
    auto run = std::make_shared<ShapedRunCache::Run>(20);
    const std::u32string texts[] = {U"alpha", U"beta", U"gamma", U"delta", U"epsilon", U"zeta"};
    for (const std::u32string& t : texts) {
        // The budget is checked after each insertion, since going over it for a while and trimming
        // later would also be wrong.
        cache.Insert({1, 1024, 0, t}, run);
        EXPECT_LE(cache.Bytes(), 2000u);
    }
    EXPECT_GT(cache.Evictions(), 0u);
    // The newest entry has to remain and the oldest has to be gone. The two lookups after these
    // change one field of the key each, to show that both take part in the comparison.
    EXPECT_NE(cache.Find({1, 1024, 0, U"zeta"}), nullptr);
    EXPECT_EQ(cache.Find({1, 1024, 0, U"alpha"}), nullptr);
    EXPECT_EQ(cache.Find({2, 1024, 0, U"zeta"}), nullptr);  // another font
    EXPECT_EQ(cache.Find({1, 1025, 0, U"zeta"}), nullptr);  // another size
    // A run larger than the whole budget is not kept, and evicts nothing.
    const size_t before = cache.Count();
    cache.Insert({1, 1024, 0, U"huge"}, std::make_shared<ShapedRunCache::Run>(1000));
    EXPECT_EQ(cache.Count(), before);
    EXPECT_EQ(cache.Find({1, 1024, 0, U"huge"}), nullptr);
}

// A small atlas grows (its layouts go stale and are made again), and one at its largest is emptied when
// full, so text is still drawn.
TEST(GlyphAtlasTest, GrowsThenStartsAgainWhenFull) {
    // The atlas starts 64 pixels wide and may grow to 128, small enough for a few dozen glyphs to
    // reach both limits.
    GlyphAtlas atlas(64, 128);
    ShapedRunCache cache;
    TextGenerator generator(atlas, cache);
    TextSettings settings;
    settings.font = DejaVu();
    settings.fontSize = 14;
    settings.generationExtents = {1000, 1000};
    const TextLayout first = generator.Populate("abc", settings);
    EXPECT_FALSE(first.IsStale(atlas));
    const TextLayout many = generator.Populate("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", settings);
    EXPECT_EQ(atlas.GetTexture().Width(), 128);
    // Growing makes earlier layouts stale, so a caller has to check IsStale and populate again
    // before drawing an old one.
    EXPECT_TRUE(first.IsStale(atlas));
    EXPECT_EQ(many.QuadCount(), 36);
    settings.fontSize = 40;
    const TextLayout big = generator.Populate("ABCDEFGHIJKLMNOPQRSTUVWXYZ", settings);
    // The atlas already had its largest width, so this time the layout goes stale because the
    // atlas was emptied, not because it grew.
    EXPECT_TRUE(many.IsStale(atlas));
    EXPECT_GT(big.QuadCount(), 0);
    EXPECT_LE(atlas.GetTexture().Width(), 128);
    // A glyph larger than the atlas can ever be is left out; the rest of the text is drawn.
    settings.fontSize = 400;
    const TextLayout huge = generator.Populate("i", settings);
    // The rectangle is 1000 high, enough for a line at size 400, so the character is not truncated
    // and counts as visible even when its glyph is left out.
    EXPECT_EQ(huge.VisibleCharacterCount(), 1);
}

TEST(FontFaceTest, RefusesDataThatIsNotAFont) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        FontFailure expected;
    };
    const std::vector<uint8_t> real = ReadBytes(DEJAVU);
    const Bitmap picture = Pattern(4, 4, true);
    for (const Case& c :
         {Case{"empty", {}, FontFailure::Empty},
          Case{"text", {'h', 'e', 'l', 'l', 'o'}, FontFailure::Unparseable},
          Case{"cut", std::vector<uint8_t>(real.begin(), real.begin() + 300), FontFailure::Unparseable},
          Case{"picture", picture.rgba, FontFailure::Unparseable}}) {
        SCOPED_TRACE(c.name);
        const auto result = FontFace::Load(c.bytes, std::string("Fonts/") + c.name + ".ttf");
        EXPECT_EQ(result.failure, c.expected) << result.message;
        EXPECT_EQ(result.font, nullptr);
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this tests that the message begins with the font's name.
        EXPECT_EQ(result.message.rfind(std::string("Fonts/") + c.name + ".ttf: ", 0), 0u) << result.message;
    }
    EXPECT_EQ(FontFace::LoadFile("/nonexistent/font.ttf").failure, FontFailure::ReadFailed);
    const auto good = FontFace::Load(real, "DejaVuSans.ttf");
    // Stops the test on failure, since the lines below use the font pointer.
    ASSERT_TRUE(good) << good.message;
    EXPECT_EQ(good.font->FamilyName(), "DejaVu Sans");
    EXPECT_EQ(good.font->UnitsPerEm(), 2048);
}

}  // namespace
