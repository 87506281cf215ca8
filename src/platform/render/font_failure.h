// Why a font could not be made: the reason code that callers decide by (the message beside it is for
// people and logs).
#pragma once

#include <string_view>

namespace Platform::Render {

enum class FontFailure {
    None = 0,
    Empty,           // no bytes
    TooLarge,        // more bytes than any font may have
    ReadFailed,      // the file could not be read
    Unparseable,     // FreeType does not recognise the data as a font
    Unsupported,     // a font, but without outlines or a Unicode character map
    BadDescription,  // a bitmap font's character table is malformed
    BadSheet,        // a bitmap font's sprite sheet is missing or a glyph lies outside it
};

std::string_view FontFailureName(FontFailure failure);

}  // namespace Platform::Render
