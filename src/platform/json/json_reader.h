// The one way the shell reads a JSON document from a file, the network or a script: it never throws, refuses
// a document nested deeper than a limit (the code that walks a document recurses, so a hostile file must not
// be able to exhaust its stack) and a number no double can hold, and says why with a reason code and a
// message that names the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform::Json {

enum class JsonRefusal { Empty, TooLarge, Malformed, TooDeep, NumberOutOfRange };

// "empty", "too large", "not valid JSON", "nested too deeply", "holding a number out of range": for messages
// that say what was wrong in a few words.
const char* JsonRefusalName(JsonRefusal reason);

struct JsonError {
    JsonRefusal reason = JsonRefusal::Malformed;
    std::string message;
};

// Far deeper than any scene, template or settings file the shell reads; far shallower than a stack can hold.
constexpr int DEFAULT_MAX_DEPTH = 128;
constexpr size_t NO_SIZE_LIMIT = SIZE_MAX;

// The document, or nothing with the reason in `error`; the message begins with `source` (the file or
// endpoint):
// "<source>: invalid JSON at byte N", "<source>: nested deeper than N levels", "<source>: holds a number
// ...". A text of white space only is Empty; one longer than `maxBytes` is TooLarge and is not parsed at all.
std::optional<nlohmann::json> Parse(std::string_view text, std::string_view source,
                                    JsonError* error = nullptr, int maxDepth = DEFAULT_MAX_DEPTH,
                                    size_t maxBytes = NO_SIZE_LIMIT);

}  // namespace Platform::Json
