#include "boot/boot_scene_types.h"

#include "boot/boot_background.h"
#include "boot/boot_progress_bar.h"
#include "platform/engine/type_info.h"
#include "platform/ui/ui_types.h"

namespace Framework {

void RegisterBootSceneTypes() {
    Platform::UI::RegisterUiTypes();
    Platform::TypeRegistry::Register(BootProgressBar::StaticType());
    Platform::TypeRegistry::Register(BootBackground::StaticType());
}

}  // namespace Framework
