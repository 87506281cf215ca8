// What scripts see of the update screen: "Framework.UIUpdate", whose static property Instance gives the
// live screen singleton, plus the static helpers. The singleton is released and created anew at a reboot,
// so scripts never hold it directly: they hold a UIUpdateScriptHandle, which forwards every call to the
// instance live at the time of the call.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "update/ui_update.h"

namespace Framework {

class UIUpdateScriptHandle {};

const Platform::TypeInfo& DescribeType(std::type_identity<UIUpdateScriptHandle>);

}  // namespace Framework
