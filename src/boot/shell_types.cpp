#include "boot/shell_types.h"

#include "boot/hide_in_review.h"
#include "boot/my_game_manager.h"
#include "network/network_manager.h"
#include "platform/engine/type_info.h"
#include "update/ui_update.h"
#include "util/logger_helper.h"

namespace Framework {

void RegisterShellTypes() {
    UIUpdate::RegisterSceneTypes();
    Platform::TypeRegistry::Register(HideInReview::StaticType());
    Platform::TypeRegistry::Register(Core::MyGameManager::StaticType());
    Platform::TypeRegistry::Register(LoggerHelper::StaticType());
    Platform::TypeRegistry::Register(Network::NetworkManager::StaticType());
}

}  // namespace Framework
