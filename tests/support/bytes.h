// Byte strings for tests: from and to hexadecimal, and the bytes of a text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

using Bytes = std::vector<uint8_t>;

// Two hexadecimal digits per byte, either letter case; a trailing odd digit is ignored.
Bytes FromHex(std::string_view hex);
// Lower-case digits.
std::string ToHex(std::span<const uint8_t> bytes);
Bytes BytesOf(std::string_view text);
std::string TextOf(std::span<const uint8_t> bytes);

}  // namespace TestSupport
