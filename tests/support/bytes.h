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
// `size` bytes that differ from their neighbours, starting at `seed`: plaintexts that show any misplaced
// block.
Bytes Pattern(size_t size, uint8_t seed);

}  // namespace TestSupport
