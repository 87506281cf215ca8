// Text from anywhere (a server's bytes, a corrupt file, a script) made safe to show on a terminal or in a log
// file: valid UTF-8 stays as it is, line breaks and tabs stay, and every other control character, NUL or byte
// that is not UTF-8 becomes a visible escape, so one bad value can neither cut a line nor drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace PrintableText {

// "\0" for NUL, "\r" for a carriage return not followed by a line feed, "\xHH" for other control characters
// (C0, DEL and C1) and for bytes that do not form UTF-8.
std::string Escape(std::string_view text);

}  // namespace PrintableText
