// The camera's types that scripts use (with the layer mask), for the type manifest.
#pragma once

#include <vector>

#include "platform/engine/type_info.h"

namespace Platform {

std::vector<const TypeInfo*> CameraScriptTypes();

}  // namespace Platform
