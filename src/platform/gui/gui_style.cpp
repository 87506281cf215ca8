/*
 * Copies styles with a separate state object for each, and describes both style classes to
 * scripts.
 */
#include "platform/gui/gui_style.h"

#include "platform/engine/type_builder.h"

namespace Platform::Gui {

// Copies into the existing state object instead of sharing the other's pointer, so code that holds
// this style's normal sees the new colours, and later edits to one style leave the other alone. A
// null state copies as the defaults.
GuiStyle& GuiStyle::operator=(const GuiStyle& other) {
    if (this == &other) {
        return *this;
    }
    font = other.font;
    fontSize = other.fontSize;
    alignment = other.alignment;
    wordWrap = other.wordWrap;
    *normal = other.normal ? *other.normal : GuiStyleState{};
    return *this;
}

const TypeInfo& DescribeType(std::type_identity<GuiStyleState>) {
    static const TypeInfo type = TypeBuilder<GuiStyleState>("Engine.GUIStyleState")
                                     .Constructor([] { return std::make_shared<GuiStyleState>(); })
                                     .ScriptField("textColor", &GuiStyleState::textColor)
                                     .ScriptField("background", &GuiStyleState::background)
                                     .Build();
    return type;
}

// A null style passed to the copying constructor gives a default style. normal has no setter: a
// script edits the state's colours in place, and the change shows in this style.
const TypeInfo& DescribeType(std::type_identity<GuiStyle>) {
    static const TypeInfo type =
        TypeBuilder<GuiStyle>("Engine.GUIStyle")
            .Constructor([] { return std::make_shared<GuiStyle>(); })
            .Constructor([](std::shared_ptr<GuiStyle> other) {
                return other ? std::make_shared<GuiStyle>(*other) : std::make_shared<GuiStyle>();
            })
            .ScriptField("font", &GuiStyle::font)
            .ScriptField("fontSize", &GuiStyle::fontSize)
            .ScriptField("alignment", &GuiStyle::alignment)
            .ScriptField("wordWrap", &GuiStyle::wordWrap)
            .Property("normal", [](const GuiStyle& s) { return s.normal; })
            .Build();
    return type;
}

}  // namespace Platform::Gui
