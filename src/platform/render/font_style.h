// The style of a run of text, with the engine's values. Dynamic fonts synthesise bold (outlines thickened,
// advances widened) and italic (slanted); bitmap fonts draw their glyphs as they are.
#pragma once

#include <cstdint>

namespace Platform::Render {

enum class FontStyle : uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

inline bool IsBold(FontStyle s) {
    return (static_cast<uint8_t>(s) & 1) != 0;
}
inline bool IsItalic(FontStyle s) {
    return (static_cast<uint8_t>(s) & 2) != 0;
}
inline FontStyle StyleOf(bool bold, bool italic) {
    return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

}  // namespace Platform::Render
