// Sizes as the shell reports them to people and services: a megabyte is 2^20 bytes everywhere.
#pragma once

#include <cstdint>

constexpr int64_t BYTES_PER_MB = int64_t{1} << 20;
