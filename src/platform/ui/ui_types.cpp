/*
 * Hands the type descriptions of the interface components to TypeRegistry in one call; a further
 * component needs its own line here to be registered along with them.
 */
#include "platform/ui/ui_types.h"

#include "platform/engine/type_info.h"
#include "platform/ui/button.h"
#include "platform/ui/console_status_line.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace Platform::UI {

void RegisterUiTypes() {
    TypeRegistry::Register(Text::StaticType());
    TypeRegistry::Register(RichText::StaticType());
    TypeRegistry::Register(Image::StaticType());
    TypeRegistry::Register(Button::StaticType());
    TypeRegistry::Register(ConsoleStatusLine::StaticType());
}

}  // namespace Platform::UI
