// The number formats that the script-facing structures accept in ToString(format): "F<n>" (fixed, n
// decimals) and "G<n>" (n significant digits; plain "G" is the shortest text that reads back the same
// float). Culture-free: the decimal point is always ".".
#pragma once

#include <string>
#include <string_view>

namespace Platform {

// An empty format means "F<defaultDecimals>". Any other format throws System::FormatException.
std::string FormatFloat(float value, std::string_view format, int defaultDecimals);

}  // namespace Platform
