// The table of text styles that rich texts name by id: face colour, a vertical two-colour gradient, an
// outline and a drop shadow ("underlay"). A data asset of the game's bundles (JSON with a "styles" list);
// Parse reads it and skips, with one line each, the entries it cannot use, so one bad style never costs
// the others.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"

namespace Platform::UI {

struct OutlineStyle {
    float px = 0;  // the authored width in pixels; only its size matters here (see TextStyleRuntime)
    float width = 0;
    float dilate = 0;
    Color color = Color::Black();
};

struct UnderlayStyle {
    Color color = Color::Black();
    float offsetX = 0;
    float offsetY = 0;
    float softness = 0;
    float dilate = 0;
};

struct TextStyle {
    int textId = 0;  // ids below 1 name no style
    std::string desc;
    std::string fontName;
    Color color = Color::White();
    bool useGradient = false;
    Color gradientTop = Color::White();
    Color gradientBottom = Color::White();
    std::optional<OutlineStyle> outline;
    std::optional<UnderlayStyle> underlay;
    // "unsupportedFx" is data only: read past, never used.
};

struct TextStyleConfig {
    // The styles as listed; null entries are left out.
    std::vector<TextStyle> styles;

    // The configuration in `text`, or nothing when it is not JSON or has no "styles" list (the reason in
    // `error`). Entries that are not style objects or have fields of the wrong kind are left out, each with
    // a line in `problems` naming its place ("styles[3].color: ...").
    static std::optional<TextStyleConfig> Parse(std::string_view text, std::string_view source,
                                                std::string* error, std::vector<std::string>* problems);
};

}  // namespace Platform::UI
