// What scripts see of Logger: the static class "Logger" of the global namespace, with its context fields
// and its log calls. The argument list of the formatting calls is a script list, or nil for none.
#pragma once

#include <optional>
#include <type_traits>

#include "base/composite_format.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"
#include "util/logger.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<Logger>);

// A script's argument list as the formatter takes it; nothing for nil, so that the text is not formatted.
// Values other than nothing, booleans, numbers and texts take their type's name.
std::optional<FormatArgs> ScriptFormatArgs(const Platform::Value& list);
// A script value's text form, as Logger.Log(o) writes it.
std::string ScriptText(const Platform::Value& value);

}  // namespace Framework
