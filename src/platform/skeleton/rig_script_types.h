// The skeleton runtime's types that scripts use, and the callable types of their events' listeners, for
// the type manifest.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/type_info.h"

namespace Platform::Rigs {

std::vector<const TypeInfo*> RigScriptTypes();
std::vector<std::shared_ptr<const CallableSignature>> RigScriptCallables();

}  // namespace Platform::Rigs
