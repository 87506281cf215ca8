/*
 * Tests the URL query helpers in both directions: taking the query out of a URL and splitting it
 * into decoded names and values, and encoding such pairs into a query or onto a URL. Most cases
 * stand in tables of input and expected output, with the input printed on failure. One test joins
 * the two directions by parsing what was built.
 */
#include "util/url_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Framework::UrlUtil;

TEST(UrlUtilTest, ExtractQueryTakesTheTextBetweenTheFirstQuestionMarkAndTheFragment) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"https://host/path", ""},
        {"https://host/path#a=1", ""},
        {"https://host/path?a=1&b=2", "a=1&b=2"},
        {"https://host/path?a=1#frag?x=2", "a=1"},
        {"https://host/path?a=?b#", "a=?b"},
        {"?", ""},
        {"#frag?a=1", "a=1"},
    };
    // The query starts after the first "?" and ends at the next "#". A "#" ahead of the "?" does
    // not stop the search, so "#frag?a=1" still gives "a=1".
    for (const auto& [url, query] : cases) {
        EXPECT_EQ(UrlUtil::ExtractQuery(url), query) << url;
    }
}

TEST(UrlUtilTest, ParsesQueriesIntoDecodedNamesAndValues) {
    UrlUtil::QueryMap map = UrlUtil::ParseUrlQuery("https://x.test/link?a=1&b=two+words&c#x");
    // The "+" becomes a blank, "c" without "=" gets an empty value, and the fragment "#x" is left
    // out.
    EXPECT_EQ(map, (UrlUtil::QueryMap{{"a", "1"}, {"b", "two words"}, {"c", ""}}));

    EXPECT_TRUE(UrlUtil::ParseQueryString("").empty());
    // Empty parts and empty names are skipped; the last of a repeated name wins; "=" in a value stays.
    EXPECT_EQ(UrlUtil::ParseQueryString("&&=orphan&%3D=eq&k=1&k=2&v=a=b&"),
              (UrlUtil::QueryMap{{"=", "eq"}, {"k", "2"}, {"v", "a=b"}}));
    // Escapes are decoded after the split, so "%26" does not end the value, and "%2B" stays a plus
    // instead of turning into a blank.
    EXPECT_EQ(UrlUtil::ParseQueryString("na%20me=va%2Blue%26more"),
              (UrlUtil::QueryMap{{"na me", "va+lue&more"}}));
}

TEST(UrlUtilTest, DecodesPlusAndUtf8EscapesAndKeepsMalformedOnes) {
    const std::pair<const char*, const char*> cases[] = {
        {"a+b", "a b"},
        {"%41%62c", "Abc"},
        {"%e2%82%ac %E2%82%AC", "\u20ac \u20ac"},
        {"%2B+", "+ "},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz%41", "%zzA"},
        // Bytes that do not form UTF-8 keep their escapes; the valid neighbours are decoded.
        {"%FF%41", "%FFA"},
        {"%E2%82", "%E2%82"},
        {"%C3%A9%E9", "\u00e9%E9"},
        {"%C0%AF", "%C0%AF"},
        {"%ED%A0%80", "%ED%A0%80"},
    };
    // An escape stays as written when it is cut short ("%4"), is not hexadecimal ("%zz") or yields
    // invalid UTF-8. "%C0%AF" is an overlong form and "%ED%A0%80" a surrogate, so both stay, while
    // in "%C3%A9%E9" just the last byte does.
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(UrlUtil::Decode(text), decoded) << text;
    }
}

TEST(UrlUtilTest, BuildsQueriesWithOnlyUnreservedCharactersLeftAsTheyAre) {
    EXPECT_EQ(UrlUtil::BuildQueryString(UrlUtil::QueryMap{}), "");
    EXPECT_EQ(UrlUtil::BuildQueryString(UrlUtil::QueryMap{{"", "value"}}), "");
    // A QueryList keeps its own order, z before a; an empty value still gets its "=", and the pair
    // with the empty name is dropped.
    EXPECT_EQ(UrlUtil::BuildQueryString(UrlUtil::QueryList{{"z", "1"}, {"a", ""}, {"", "x"}, {"m", "3"}}),
              "z=1&a=&m=3");
    // A blank is written as "%20", not "+", and the euro sign as its three UTF-8 bytes, each
    // escaped.
    EXPECT_EQ(UrlUtil::BuildQueryString(UrlUtil::QueryList{{"a b&c", "x=y/z?\u20ac~-_.AZaz09"}}),
              "a%20b%26c=x%3Dy%2Fz%3F%E2%82%AC~-_.AZaz09");
}

TEST(UrlUtilTest, EncodedQueriesParseBackToTheSameMap) {
    // No name here is empty, since building would drop that pair and the maps would differ.
    UrlUtil::QueryMap map{{"name with space", "a+b=c&d"}, {"\u00fcml", "%25 100%"}, {"empty", ""}};
    EXPECT_EQ(UrlUtil::ParseQueryString(UrlUtil::BuildQueryString(map)), map);
}

TEST(UrlUtilTest, BuildUrlQueryAppendsBeforeTheFragment) {
    UrlUtil::QueryList params{{"b", "2"}, {"c", "x y"}};
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/p", "https://h/p?b=2&c=x%20y"},
        {"https://h/p?a=1", "https://h/p?a=1&b=2&c=x%20y"},
        {"https://h/p?a=1#frag", "https://h/p?a=1&b=2&c=x%20y#frag"},
        {"https://h/p#frag?not=query", "https://h/p?b=2&c=x%20y#frag?not=query"},
        {"", "?b=2&c=x%20y"},
    };
    for (const auto& [base, url] : cases) {
        EXPECT_EQ(UrlUtil::BuildUrlQuery(base, params), url) << base;
    }
    EXPECT_EQ(UrlUtil::BuildUrlQuery("https://h/p#f", UrlUtil::QueryMap{}), "https://h/p#f");
    // The one pair is dropped for its empty name, and then no lone "?" may be added either.
    EXPECT_EQ(UrlUtil::BuildUrlQuery("https://h/p", UrlUtil::QueryMap{{"", "dropped"}}), "https://h/p");
}

}  // namespace
