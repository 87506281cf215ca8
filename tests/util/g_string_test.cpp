#include "util/g_string.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/exceptions.h"

namespace {

using Framework::GString;

struct Chip {
    int value;
};

}  // namespace

// The base formatter supplies parse, so format is the one part to write here. Chip{5} becomes
// "chip5".
template <>
struct fmt::formatter<Chip> : fmt::formatter<std::string_view> {
    auto format(const Chip& c, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "chip{}", c.value);
    }
};

namespace {

TEST(GStringTest, BuildsAPathAndIsEmptyAfterToString) {
    GString s = GString::Rent();
    s.Append("a.b").Replace(".", "/").Append(".lua");
    EXPECT_EQ(s.ToString(), "a/b.lua");
    // The first ToString took the content, so a second read finds nothing.
    EXPECT_EQ(s.ToString(), "");
    EXPECT_EQ(s.Length(), 0);
}

TEST(GStringTest, AppendWritesEachKindInItsTextForm) {
    struct Case {
        const char* name;
        GString (*append)(GString);
        std::string text;
    };
    // Several values sit where a wrong conversion would show. 9007199254740993 is 2^53 + 1, which
    // a double would round to ...992; 4000000000 would turn negative as an int32; and the byte 200
    // must print as a number, not a character. The smallest int32 is written as -2147483647 - 1
    // because the literal 2147483648 does not fit an int.
    const std::vector<Case> cases = {
        {"text", [](GString g) { return g.Append(std::string("reel")); }, "reel"},
        {"literal", [](GString g) { return g.Append("x/y"); }, "x/y"},
        {"null text", [](GString g) { return g.Append(static_cast<const char*>(nullptr)); }, ""},
        {"null", [](GString g) { return g.Append(nullptr); }, ""},
        {"character", [](GString g) { return g.Append('Z'); }, "Z"},
        {"int32", [](GString g) { return g.Append(int32_t{-2147483647 - 1}); }, "-2147483648"},
        {"int64", [](GString g) { return g.Append(int64_t{9007199254740993}); }, "9007199254740993"},
        {"unsigned", [](GString g) { return g.Append(uint32_t{4000000000u}); }, "4000000000"},
        {"byte", [](GString g) { return g.Append(uint8_t{200}); }, "200"},
        {"float", [](GString g) { return g.Append(0.1f); }, "0.1"},
        {"whole float", [](GString g) { return g.Append(2.0f); }, "2"},
        {"double", [](GString g) { return g.Append(-1.25); }, "-1.25"},
        {"true", [](GString g) { return g.Append(true); }, "True"},
        {"false", [](GString g) { return g.Append(false); }, "False"},
        {"object", [](GString g) { return g.Append(Chip{5}); }, "chip5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves text behind on purpose: if the next Rent kept it, the result would start with
        // "left over" instead of the bracket.
        GString::Rent().Append("left over");
        // The brackets prove that a null append adds nothing yet leaves its neighbours intact,
        // giving "[]".
        EXPECT_EQ(c.append(GString::Rent().Append("[")).Append("]").ToString(), "[" + c.text + "]");
    }
}

TEST(GStringTest, EveryHandleSharesTheOneBuilder) {
    GString first = GString::Rent().Append("ab");
    GString copy = first;
    copy.Append("cd");
    EXPECT_EQ(first.Length(), 4);
    EXPECT_EQ(first.Get(3), 'd');
    first.Clear();
    EXPECT_EQ(copy.Length(), 0);
    // The second Rent drops "lost", and the handle taken at the top of the test still reads the
    // new content, "kept".
    GString::Rent().Append("lost");
    GString::Rent().Append("kept");
    EXPECT_EQ(first.ToString(), "kept");
}

TEST(GStringTest, ReplaceChangesEveryOccurrenceWithoutRescanningTheReplacement) {
    struct Case {
        std::string start;
        std::string oldValue;
        std::string newValue;
        std::string result;
    };
    // "aaa" with a to aa gives six letters, since inserted text is not searched again; rescanning
    // it would never end. "aaaa" with aa to a matches at 0 and 2 and gives "aa", not a further
    // reduced "a".
    const std::vector<Case> cases = {
        {"a.b.c", ".", "/", "a/b/c"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaaa", "aa", "a", "aa"},
        {"xyz", "q", "r", "xyz"},
        {"abcabc", "abc", "", ""},
        {"", "a", "b", ""},
        {"Assets\\Lua\\x", "\\", "/", "Assets/Lua/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + " / " + c.oldValue + " -> " + c.newValue);
        EXPECT_EQ(GString::Rent().Append(c.start).Replace(c.oldValue, c.newValue).ToString(), c.result);
    }
    // An empty search text has no meaningful match, so it throws instead of returning the input.
    EXPECT_THROW(GString::Rent().Append("abc").Replace("", "x"), System::ArgumentException);
}

TEST(GStringTest, IndexerReadsAndWritesInsideTheContentOnly) {
    GString g = GString::Rent().Append("spin");
    EXPECT_EQ(g.Get(0), 's');
    g.Set(3, 'e');
    g.Set(0, 'S');
    EXPECT_EQ(g.Length(), 4);
    // With four characters the valid indexes are 0 to 3. Index 4 equals the length and is refused
    // for writing too, so Set cannot extend the text.
    for (int index : {-1, 4, 100}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(g.Get(index), System::ArgumentOutOfRangeException);
        EXPECT_THROW(g.Set(index, 'x'), System::ArgumentOutOfRangeException);
    }
    EXPECT_EQ(g.ToString(), "Spie");
    // ToString has just emptied the builder, so even index 0 is now out of range.
    EXPECT_THROW(g.Get(0), System::ArgumentOutOfRangeException);
}

TEST(GStringTest, BuildJoinsItsArgumentsAndLeavesTheBuilderEmpty) {
    EXPECT_EQ(GString::Build("Assets/Lua/", "x", ".bytes"), "Assets/Lua/x.bytes");
    EXPECT_EQ(GString::Build(std::string_view("a"), std::string_view("b")), "ab");
    EXPECT_EQ(GString::Build(std::string_view("a"), std::string_view("b"), std::string_view("c")), "abc");
    EXPECT_EQ(GString::Build(std::string_view("a"), std::string_view("b"), std::string_view("c"),
                             std::string_view("d")),
              "abcd");
    EXPECT_EQ(GString::Build("cache_", 12, '_', true, 0.5, "_", int64_t{-3}, Chip{1}),
              "cache_12_True0.5_-3chip1");
    EXPECT_EQ(GString::Build(), "");
    EXPECT_EQ(GString::Rent().Length(), 0);
}

TEST(GStringTest, ContentBeyondTheInitialCapacityIsKeptWhole) {
    const std::string chunk(1000, 'q');
    GString g = GString::Rent();
    // Each pass adds 1000 letters and one digit, so ten passes give 10010 characters, with the
    // first digit at index 1000 and the last at 10009.
    for (int i = 0; i < 10; ++i) {
        g.Append(chunk).Append(i);
    }
    const std::string text = g.ToString();
    ASSERT_EQ(text.size(), 10010u);
    EXPECT_EQ(text.substr(1000, 1), "0");
    EXPECT_EQ(text.substr(10009), "9");
    EXPECT_EQ(GString::Build("a", "b"), "ab");
}

}  // namespace
