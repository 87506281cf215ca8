// The text form of a dynamic value as scripts see it printed (log lines, appended text): the shell's text
// form for plain values, "<name> (<type>)" for engine objects, the type's ToString for host values.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/value.h"

namespace Platform {

// `nullText` stands for nothing, including an engine object that was destroyed.
std::string ScriptValueText(const Value& value, std::string_view nullText);

}  // namespace Platform
