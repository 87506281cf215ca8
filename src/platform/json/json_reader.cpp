#include "platform/json/json_reader.h"

namespace Platform::Json {
namespace {

// nlohmann's id of "number overflow": the text was a number, but none that a double can hold.
constexpr int NUMBER_OVERFLOW_ID = 406;

std::optional<nlohmann::json> Refuse(JsonError* error, JsonRefusal reason, std::string message) {
    if (error != nullptr) {
        *error = {reason, std::move(message)};
    }
    return std::nullopt;
}

}  // namespace

const char* JsonRefusalName(JsonRefusal reason) {
    switch (reason) {
        case JsonRefusal::Empty:
            return "empty";
        case JsonRefusal::TooLarge:
            return "too large";
        case JsonRefusal::Malformed:
            return "not valid JSON";
        case JsonRefusal::TooDeep:
            return "nested too deeply";
        case JsonRefusal::NumberOutOfRange:
            return "holding a number out of range";
    }
    return "not valid JSON";
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string_view source, JsonError* error,
                                    int maxDepth, size_t maxBytes) {
    if (text.size() > maxBytes) {
        return Refuse(error, JsonRefusal::TooLarge,
                      std::string(source) + ": " + std::to_string(text.size()) + " bytes, more than " +
                          std::to_string(maxBytes));
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Refuse(error, JsonRefusal::Empty, std::string(source) + ": invalid JSON (empty)");
    }
    // Thrown from the parser's callback: a document past the limit is abandoned at once, however much of it
    // follows (a hostile file of brackets is all of it).
    struct TooDeep {};
    // The callback counts the top level as depth 0.
    const nlohmann::json::parser_callback_t limitDepth = [maxDepth](int depth, nlohmann::json::parse_event_t,
                                                                    nlohmann::json&) {
        if (depth >= maxDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text, limitDepth);
    } catch (const TooDeep&) {
        return Refuse(error, JsonRefusal::TooDeep,
                      std::string(source) + ": nested deeper than " + std::to_string(maxDepth) + " levels");
    } catch (const nlohmann::json::parse_error& e) {
        return Refuse(error, JsonRefusal::Malformed,
                      std::string(source) + ": invalid JSON at byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception& e) {
        if (e.id == NUMBER_OVERFLOW_ID) {
            return Refuse(error, JsonRefusal::NumberOutOfRange,
                          std::string(source) + ": invalid JSON (a number no double can hold)");
        }
        return Refuse(error, JsonRefusal::Malformed,
                      std::string(source) + ": invalid JSON (" + e.what() + ")");
    }
}

}  // namespace Platform::Json
