// Marks described properties as stored in scene and template files: the physics components keep their
// sizes behind setters (a new size must rebuild the shape), so their stored values are properties.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/engine/type_info.h"

namespace Platform {

// Throws System::ArgumentException when `type` has no instance member of one of the names.
void MarkSerialized(TypeInfo& type, std::initializer_list<std::string_view> names);

}  // namespace Platform
