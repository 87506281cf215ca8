// The clip animation player's types that scripts use, for the type manifest.
#pragma once

#include <vector>

#include "platform/engine/type_info.h"

namespace Platform {

std::vector<const TypeInfo*> AnimationScriptTypes();

}  // namespace Platform
