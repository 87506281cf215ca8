// JSON from outside (service answers, store files, receipts, the scripts' notification settings) read with
// a nesting limit and a size limit, and never with an exception escaping: the result says why it failed.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

enum class JsonReadError { None, Empty, TooLarge, TooDeep, Syntax };

const char* JsonReadErrorName(JsonReadError error);

struct JsonReadResult {
    nlohmann::json value;  // null unless error is None
    JsonReadError error = JsonReadError::None;

    bool Ok() const { return error == JsonReadError::None; }
};

class BoundedJson {
  public:
    BoundedJson() = delete;

    static constexpr size_t DEFAULT_MAX_DEPTH = 32;
    static constexpr size_t DEFAULT_MAX_BYTES = size_t{1} << 20;

    static JsonReadResult Parse(std::string_view text, size_t maxDepth = DEFAULT_MAX_DEPTH,
                                size_t maxBytes = DEFAULT_MAX_BYTES);
};

}  // namespace Platform
