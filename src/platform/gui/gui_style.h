// How the immediate-mode GUI draws one kind of element: the font, its size, the alignment of text in the
// element's rectangle, wrapping, and the state's text and background colours. Copied from the skin's
// styles and changed by whoever draws ("Engine.GUIStyle", "Engine.GUIStyleState"). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/math/color.h"
#include "platform/ui/text_generation_settings.h"

namespace Platform {
class TypeInfo;
}

namespace Platform::Gui {

class GuiStyleState {
  public:
    Color textColor = Color::White();
    // Drawn behind the element; clear: nothing.
    Color background{0, 0, 0, 0};
};

class GuiStyle {
  public:
    // The label text size when a style leaves it at 0.
    static constexpr int DEFAULT_FONT_SIZE = 14;

    GuiStyle() : normal(std::make_shared<GuiStyleState>()) {}
    // A copy with a state of its own, as the engine's copy constructor makes.
    GuiStyle(const GuiStyle& other) : GuiStyle() { *this = other; }
    GuiStyle& operator=(const GuiStyle& other);

    std::string font;  // "" the default font
    int fontSize = 0;  // 0: DEFAULT_FONT_SIZE
    UI::TextAnchor alignment = UI::TextAnchor::UpperLeft;
    bool wordWrap = false;
    std::shared_ptr<GuiStyleState> normal;

    int EffectiveFontSize() const { return fontSize > 0 ? fontSize : DEFAULT_FONT_SIZE; }
};

const TypeInfo& DescribeType(std::type_identity<GuiStyleState>);
const TypeInfo& DescribeType(std::type_identity<GuiStyle>);

}  // namespace Platform::Gui
