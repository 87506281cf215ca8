#include "compliance/geovant_callback_json.h"

#include <nlohmann/json.hpp>

#include "platform/json/json_reader.h"

namespace Geovant {
namespace {

// The callback is three flat texts: anything nested deeper is not the documented form.
constexpr int kMaxDepth = 4;

GeovantCallbackRead Malformed(std::string reason) {
    return {std::nullopt, GeovantCallbackReadError::Malformed, std::move(reason)};
}

// False when the member is there with a value that is neither a text nor null.
bool ReadText(const nlohmann::json& object, const char* key, std::optional<std::string>& out) {
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        return true;
    }
    if (!member->is_string()) {
        return false;
    }
    out = member->get<std::string>();
    return true;
}

nlohmann::ordered_json TextOrNull(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

GeovantCallbackRead GeovantCallbackJson::Read(std::string_view json) {
    if (IsBlank(json)) {
        return {std::nullopt, GeovantCallbackReadError::Nothing, {}};
    }
    Platform::Json::JsonError error;
    const std::optional<nlohmann::json> parsed =
        Platform::Json::Parse(json, "native callback", &error, kMaxDepth);
    if (!parsed) {
        return Malformed(error.message);
    }
    if (parsed->is_null()) {
        return {std::nullopt, GeovantCallbackReadError::Nothing, {}};
    }
    if (!parsed->is_object()) {
        return Malformed("JSON must represent an object type");
    }
    GeovantCallbackJson callback;
    for (const auto& [key, field] :
         {std::pair{"sessionId", &callback.sessionId}, std::pair{"nativeStatus", &callback.nativeStatus},
          std::pair{"message", &callback.message}}) {
        if (!ReadText(*parsed, key, *field)) {
            return Malformed(std::string("\"") + key + "\" is not a text");
        }
    }
    return {std::move(callback), GeovantCallbackReadError::None, {}};
}

std::string GeovantCallbackJson::ToJson() const {
    const nlohmann::ordered_json object = {{"sessionId", TextOrNull(sessionId)},
                                           {"nativeStatus", TextOrNull(nativeStatus)},
                                           {"message", TextOrNull(message)}};
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Geovant
