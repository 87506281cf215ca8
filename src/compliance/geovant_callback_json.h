// The JSON object the native side sends back for profiling and HTML5 results: "sessionId",
// "nativeStatus" and "message", all texts, under exactly these keys. Reading it never throws: the result
// says whether there was an object, nothing at all, or something that is not the documented form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Geovant {

struct GeovantCallbackRead;

class GeovantCallbackJson {
  public:
    std::optional<std::string> sessionId;
    std::optional<std::string> nativeStatus;
    std::optional<std::string> message;

    static GeovantCallbackRead Read(std::string_view json);
    // Compact JSON with the three keys (absent members as null).
    std::string ToJson() const;
};

enum class GeovantCallbackReadError {
    None,
    // Empty text or a JSON null: no object, nothing to report.
    Nothing,
    // Not JSON, not an object, or a member that is neither a text nor null.
    Malformed,
};

struct GeovantCallbackRead {
    std::optional<GeovantCallbackJson> value;
    GeovantCallbackReadError error = GeovantCallbackReadError::None;
    // Why it is malformed, for a log line.
    std::string reason;
};

}  // namespace Geovant
