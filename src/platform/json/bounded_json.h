// Parses JSON text that comes from outside (service answers, native callbacks, settings) under a nesting
// limit, so that no input can exhaust the stack or the heap by depth alone, and turns every failure into a
// reason code; the message is for logs only.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

enum class JsonParseError {
    None,
    // Nothing but white space.
    Empty,
    // Not JSON (or JSON followed by more text).
    Syntax,
    // Objects and arrays nested deeper than the limit.
    TooDeep,
};

template <typename Json>
struct BasicJsonParseResult {
    Json value;
    JsonParseError error = JsonParseError::None;
    // Why it failed, for a log line; empty on success.
    std::string message;

    bool Ok() const { return error == JsonParseError::None; }
};

using JsonParseResult = BasicJsonParseResult<nlohmann::json>;
// Objects keep their members in the order of the text, for documents passed on unchanged.
using OrderedJsonParseResult = BasicJsonParseResult<nlohmann::ordered_json>;

class BoundedJson {
  public:
    BoundedJson() = delete;

    static constexpr int DEFAULT_MAX_DEPTH = 64;

    // Never throws for the input: a failure leaves `value` null and names the reason.
    static JsonParseResult Parse(std::string_view text, int maxDepth = DEFAULT_MAX_DEPTH);
    static OrderedJsonParseResult ParseOrdered(std::string_view text, int maxDepth = DEFAULT_MAX_DEPTH);
};

}  // namespace Platform
