// The descriptions of the reset and effect components: registered so that scene files and templates name
// them, and listed for the type manifest.
#pragma once

#include <vector>

#include "platform/engine/type_info.h"

namespace Framework::Widgets {

void RegisterResetTypes();
std::vector<const Platform::TypeInfo*> ResetScriptTypes();

}  // namespace Framework::Widgets
