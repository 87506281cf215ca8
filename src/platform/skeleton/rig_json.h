// The field readers that the skeleton data readers share: numbers, texts, colours and key curves of a JSON
// object, each refusing a value of the wrong kind by throwing RigJson::Error with the place named.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/math/color.h"
#include "platform/skeleton/rig_curve.h"

namespace Platform::Rigs {

class RigJson {
  public:
    RigJson() = delete;

    struct Error {
        std::string message;
    };

    [[noreturn]] static void Fail(const std::string& place, std::string_view what);
    // The object member `key`, or nothing when absent; refuses a non-object document.
    static const nlohmann::json* Member(const nlohmann::json& object, std::string_view key,
                                        const std::string& place);
    static float Number(const nlohmann::json& object, std::string_view key, float fallback,
                        const std::string& place);
    // A finite, non-negative time.
    static double Time(const nlohmann::json& object, const std::string& place);
    static std::string Text(const nlohmann::json& object, std::string_view key, const std::string& place);
    static Color ColorOf(const nlohmann::json& object, std::string_view key, Color fallback,
                         const std::string& place);
    static RigCurve Curve(const nlohmann::json& object, const std::string& place);
    static const nlohmann::json& ObjectAt(const nlohmann::json& value, const std::string& place);
    static const nlohmann::json& ArrayAt(const nlohmann::json& value, const std::string& place);
};

}  // namespace Platform::Rigs
