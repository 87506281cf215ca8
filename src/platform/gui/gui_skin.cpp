/*
 * Sets the starting look of labels, boxes and windows; fields not set here keep GuiStyle's
 * defaults.
 */
#include "platform/gui/gui_skin.h"

namespace Platform::Gui {

GuiSkin::GuiSkin() {
    label.wordWrap = true;
    box.alignment = UI::TextAnchor::UpperCenter;
    box.normal->background = {0.1f, 0.1f, 0.1f, 0.6f};
    window.alignment = UI::TextAnchor::UpperCenter;
    window.normal->background = {0.12f, 0.12f, 0.12f, 0.8f};
}

}  // namespace Platform::Gui
