#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/rich_text_parser.h"
#include "platform/render/utf8.h"

namespace {

using namespace Platform;
using namespace Platform::Render;

// The examples of ill-formed sequences from the Unicode standard (one U+FFFD per maximal ill-formed
// part), and the boundaries of each encoding length.
TEST(Utf8Test, ReplacesEachMaximalIllFormedPart) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    const char32_t R = Utf8::REPLACEMENT;
    for (const Case& c : {
             Case{"standard example",
                  "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                  {U'a', R, R, R, U'b', R, U'c', R, R, U'd'}},
             Case{"overlong slash", "\xC0\xAF", {R, R}},
             Case{"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
             Case{"surrogate", "\xED\xA0\x80", {R, R, R}},
             Case{"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
             Case{"F5 lead", "\xF5\x80", {R, R}},
             Case{"cut four-byte", "\xF0\x9F\x98", {R}},
             Case{"boundaries",
                  "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                  {0x7f, 0x80, 0x7ff, 0x800, 0xffff, 0x10000, 0x10ffff}},
             Case{"empty", "", {}},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> offsets;
        size_t replaced = 0;
        EXPECT_EQ(Utf8::Decode(c.bytes, &offsets, &replaced), c.expected);
        EXPECT_EQ(replaced, static_cast<size_t>(std::count(c.expected.begin(), c.expected.end(), R)));
        EXPECT_EQ(offsets.size(), c.expected.size());
        EXPECT_EQ(Utf8::CountCodePoints(c.bytes), c.expected.size());
    }
    // A U+FFFD written in the text is a character like any other, not a replacement.
    size_t replaced = 9;
    EXPECT_EQ(Utf8::Decode("\xEF\xBF\xBD", nullptr, &replaced), std::u32string(1, R));
    EXPECT_EQ(replaced, 0u);
    const std::u32string mixed = U"a\u00e9\u4e2d\U0001F600";
    EXPECT_EQ(Utf8::Decode(Utf8::Encode(mixed)), mixed);
    EXPECT_EQ(Utf8::Encode(std::u32string{0xd800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

struct Styled {
    std::u32string text;
    std::vector<RichStyle> styles;
};

TEST(RichTextParserTest, ReadsTheTagsAndShowsEverythingElse) {
    struct Case {
        const char* name;
        std::u32string input;
        std::u32string shown;
    };
    for (const Case& c : {
             Case{"plain", U"hello", U"hello"},
             Case{"bold italic", U"<b>bo</b><i>it</i>", U"boit"},
             Case{"colours", U"<color=#ff0000>r</color><color=#00ff0080>g</color><color=orange>o</color>",
                  U"rgo"},
             Case{"quoted", U"<color=\"red\">r</color><size='20'>s</size>", U"rs"},
             Case{"links", U"<a href=x>a</a><link=\"y\">l</link>", U"al"},
             Case{"upper-case names", U"<B>b</B><COLOR=RED>r</COLOR>", U"br"},
             Case{"unknown tag", U"<blink>x</blink>", U"<blink>x</blink>"},
             Case{"bad colour", U"<color=#12345>x</color>", U"<color=#12345>x</color>"},
             Case{"bad size", U"<size=-3>x</size><size=big>y</size>", U"<size=-3>x</size><size=big>y</size>"},
             Case{"unmatched close", U"x</b>", U"x</b>"},
             Case{"lone brackets", U"a < b > c <", U"a < b > c <"},
             Case{"left open", U"<b>bold to the end", U"bold to the end"},
             Case{"empty link", U"<a href=>x</a>", U"<a href=>x</a>"},
             Case{"value on close", U"<b>x</b=1>", U"x</b=1>"},
         }) {
        SCOPED_TRACE(c.name);
        const ParsedText parsed = RichTextParser::Parse(c.input, true);
        EXPECT_EQ(parsed.text, c.shown);
        EXPECT_EQ(parsed.styles.size(), parsed.text.size());
        EXPECT_EQ(parsed.sources.size(), parsed.text.size());
        EXPECT_EQ(RichTextParser::Parse(c.input, false).text, c.input);
    }
}

TEST(RichTextParserTest, StylesNestAndCloseByKind) {
    const ParsedText p =
        RichTextParser::Parse(U"<color=red>a<b>b<color=#0000ff>c</color>d</b>e</color>f", true);
    ASSERT_EQ(p.text, U"abcdef");
    const Color32 red{255, 0, 0, 255};
    const Color32 blue{0, 0, 255, 255};
    EXPECT_EQ(p.styles[0].color, red);
    EXPECT_FALSE(p.styles[0].bold);
    EXPECT_TRUE(p.styles[1].bold);
    EXPECT_EQ(p.styles[2].color, blue);
    EXPECT_TRUE(p.styles[2].bold);
    EXPECT_EQ(p.styles[3].color, red);  // the inner colour closed
    EXPECT_TRUE(p.styles[3].bold);
    EXPECT_FALSE(p.styles[4].bold);
    EXPECT_TRUE(p.styles[4].hasColor);
    EXPECT_FALSE(p.styles[5].hasColor);
    // Closing an outer tag first keeps the inner one's effect.
    const ParsedText crossed = RichTextParser::Parse(U"<b><i>x</b>y</i>z", true);
    ASSERT_EQ(crossed.text, U"xyz");
    EXPECT_TRUE(crossed.styles[0].bold && crossed.styles[0].italic);
    EXPECT_TRUE(!crossed.styles[1].bold && crossed.styles[1].italic);
    EXPECT_TRUE(!crossed.styles[2].bold && !crossed.styles[2].italic);
    // Sizes, alpha, links and where each character came from.
    const ParsedText more =
        RichTextParser::Parse(U"<size=24.5>s</size><color=#11223344>c</color> <a href=\"id 1\">L</a>", true);
    ASSERT_EQ(more.text, U"sc L");
    EXPECT_FLOAT_EQ(more.styles[0].size, 24.5f);
    EXPECT_EQ(more.styles[1].color, (Color32{0x11, 0x22, 0x33, 0x44}));
    ASSERT_EQ(more.links.size(), 1u);
    EXPECT_EQ(more.links[0], "id 1");
    EXPECT_EQ(more.styles[3].link, 0);
    EXPECT_EQ(more.styles[2].link, -1);
    EXPECT_EQ(more.sources[0], 11u);
}

// Nesting deeper than the limit is shown as text instead of growing without bound.
TEST(RichTextParserTest, LimitsNestingAndTagLength) {
    std::u32string deep;
    for (size_t i = 0; i < RichTextParser::MAX_DEPTH + 10; ++i) {
        deep += U"<b>";
    }
    deep += U"x";
    const ParsedText p = RichTextParser::Parse(deep, true);
    EXPECT_EQ(p.text.size(), 10 * 3 + 1);
    const std::u32string longTag = U"<a href=" + std::u32string(RichTextParser::MAX_TAG, U'x') + U">y</a>";
    EXPECT_EQ(RichTextParser::Parse(longTag, true).text, longTag);
}

}  // namespace
