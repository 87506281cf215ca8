#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/printable_text.h"

namespace {

TEST(PrintableTextTest, KeepsUtf8AndLineBreaksAndEscapesEverythingElse) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text 123", "plain text 123"},
        {"找不到资产 TextStyleConfig", "找不到资产 TextStyleConfig"},
        {"two\nlines\tand tab\r\n", "two\nlines\tand tab\r\n"},
        {std::string("cut\0here", 8), "cut\\0here"},
        {"\x1b[2Jcleared", "\\x1B[2Jcleared"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7F"},
        {"return\rover", "return\\rover"},
        {"\xDF", "\\xDF"},                             // a lead byte without its continuation
        {"\xC3\xA9t\xC3", "\xC3\xA9t\\xC3"},           // é kept, a truncated sequence at the end escaped
        {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xC2\x9B"
         "31m",
         "\\xC2\\x9B31m"},  // the C1 control sequence introducer
        {"\xF0\x9F\x8E\xB0 slot", "\xF0\x9F\x8E\xB0 slot"},
    };
    for (const auto& [raw, shown] : cases) {
        EXPECT_EQ(PrintableText::Escape(raw), shown);
    }
}

}  // namespace
