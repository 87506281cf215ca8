// What scripts see of UrlUtil: the static class "Framework.UrlUtil". Query maps cross as the language's
// text-to-text dictionary (util/string_map_script_type.h).
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "util/url_util.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<UrlUtil>);

}  // namespace Framework
