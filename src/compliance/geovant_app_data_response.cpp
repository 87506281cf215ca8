#include "compliance/geovant_app_data_response.h"

#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/json/json_reader.h"

namespace Geovant {
namespace {

// The code only when it is an integer of the int range: a text, a fraction or a huge number is as good
// as no code at all.
std::optional<int> StatusCodeOf(const nlohmann::json& answer) {
    const auto code = answer.find("statusCode");
    if (code == answer.end()) {
        return std::nullopt;
    }
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    if (code->is_number_unsigned()) {
        const uint64_t value = code->get<uint64_t>();
        return value <= static_cast<uint64_t>(kMax) ? std::optional<int>(static_cast<int>(value))
                                                    : std::nullopt;
    }
    if (code->is_number_integer()) {
        const int64_t value = code->get<int64_t>();
        return value >= kMin && value <= kMax ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
    }
    if (code->is_number_float()) {
        const double value = code->get<double>();
        if (std::trunc(value) == value && value >= static_cast<double>(kMin) &&
            value <= static_cast<double>(kMax)) {
            return static_cast<int>(value);
        }
    }
    return std::nullopt;
}

std::optional<std::string> StatusMessageOf(const nlohmann::json& answer) {
    const auto text = answer.find("statusMsg");
    if (text == answer.end() || text->is_null()) {
        return std::nullopt;
    }
    return text->is_string() ? text->get<std::string>()
                             : text->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

GeovantAppDataResponse::Outcome GeovantAppDataResponse::FromFailure(std::string_view error, long httpCode,
                                                                    std::string_view responseText) {
    Outcome outcome;
    outcome.message = fmt::format("{} httpCode={} resp={}", error, httpCode, responseText);
    return outcome;
}

GeovantAppDataResponse::Outcome GeovantAppDataResponse::FromAnswer(std::string_view responseText) {
    Outcome outcome;
    // An empty answer holds no object, as "null" does.
    nlohmann::json answer;
    if (responseText.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        Platform::Json::JsonError error;
        std::optional<nlohmann::json> parsed = Platform::Json::Parse(responseText, "AppData answer", &error);
        if (!parsed) {
            outcome.message = fmt::format("响应解析失败: {} raw={}", error.message, responseText);
            return outcome;
        }
        answer = std::move(*parsed);
    }
    const std::optional<int> code = answer.is_object() ? StatusCodeOf(answer) : std::nullopt;
    if (!code) {
        outcome.message = fmt::format("响应缺少 statusCode: {}", responseText);
        return outcome;
    }
    outcome.nativeStatus = std::to_string(*code);
    const std::optional<std::string> statusMsg = StatusMessageOf(answer);
    if (*code == 0) {
        outcome.status = GeovantStatus::Success;
        outcome.message = statusMsg.value_or("Success");
        return outcome;
    }
    outcome.message = statusMsg ? fmt::format("{} (statusCode={})", *statusMsg, *code)
                                : fmt::format("statusCode={}", *code);
    return outcome;
}

}  // namespace Geovant
