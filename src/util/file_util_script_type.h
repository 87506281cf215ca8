// What scripts see of FileUtil: the static class "Framework.FileUtil". Results that may be nothing (a
// listing of an empty path, a missing file) are nil; bytes cross as Lua strings.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "util/file_util.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<FileUtil>);

}  // namespace Framework
