// The immediate-mode GUI's look: the styles of labels, boxes and windows, as the engine's default skin
// gives them (white labels, dark translucent windows).
#pragma once

#include "platform/gui/gui_style.h"

namespace Platform::Gui {

struct GuiSkin {
    GuiSkin();

    GuiStyle label;
    GuiStyle box;
    GuiStyle window;
};

}  // namespace Platform::Gui
