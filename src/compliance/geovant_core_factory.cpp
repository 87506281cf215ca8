/*
 * Chooses the core that GeovantManager::Init keeps: an unset setting, or one not exactly "editor",
 * gives the phone's core.
 */
#include "compliance/geovant_core_factory.h"

#include "compliance/geovant_android_core.h"
#include "compliance/geovant_editor_core.h"
#include "platform/device/deploy_settings.h"

namespace Geovant {

std::unique_ptr<IGeovantCore> GeovantCoreFactory::Create() {
    if (Platform::DeploySettings::GetOr(CoreSetting, "") == "editor") {
        return std::make_unique<GeovantEditorCore>();
    }
    return std::make_unique<GeovantAndroidCore>();
}

}  // namespace Geovant
