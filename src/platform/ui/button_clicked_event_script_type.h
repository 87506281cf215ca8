// The script description of a button's click event ("Engine.UI.Button.ButtonClickedEvent"), which scripts
// reach as `button.onClick` and never construct.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "platform/ui/button_clicked_event.h"

namespace Platform::UI {

const TypeInfo& DescribeType(std::type_identity<ButtonClickedEvent>);

}  // namespace Platform::UI
