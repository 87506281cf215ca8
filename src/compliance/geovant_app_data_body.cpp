#include "compliance/geovant_app_data_body.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "platform/json/json_reader.h"

namespace Geovant {
namespace {

using Framework::Location;

// Cell objects are flat records of the telephony layer; deeper nesting is not the bridge's form.
constexpr int kMaxCellDepth = 8;

// The float's shortest text read back as a double, so that 12.3f is written 12.3 rather than as the
// binary neighbour a widening conversion gives.
double Widened(float value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    double wide = value;
    std::from_chars(buffer, written.ptr, wide);
    return wide;
}

}  // namespace

GeovantAppDataBody::CellsRead GeovantAppDataBody::ReadCells(const std::optional<std::string>& json) {
    CellsRead read;
    if (!json || json->find_first_not_of(" \t\r\n") == std::string::npos) {
        return read;
    }
    Platform::Json::JsonError error;
    const std::optional<nlohmann::json> cells =
        Platform::Json::Parse(*json, "radio cells", &error, kMaxCellDepth);
    if (!cells) {
        read.error = error.message;
        return read;
    }
    if (cells->is_null()) {
        return read;
    }
    if (!cells->is_object()) {
        read.error = "radio cells: not a JSON object";
        return read;
    }
    if (const auto serving = cells->find("servingCell"); serving != cells->end() && serving->is_object()) {
        read.cells.servingCell = *serving;
    }
    if (const auto others = cells->find("otherCells");
        others != cells->end() && others->is_array() && !others->empty()) {
        read.cells.otherCells = *others;
    }
    return read;
}

bool GeovantAppDataBody::IsUsable(const Location::GpsFix& fix) {
    return fix.horizontalAccuracy > 0 && (fix.latitude != 0 || fix.longitude != 0) && FixTime(fix.timestamp);
}

std::optional<std::string> GeovantAppDataBody::FixTime(double timestampSeconds) {
    // Years 1 to 9999, the range the text form can hold.
    constexpr double kFirst = -62135596800.0;
    constexpr double kEnd = 253402300800.0;
    if (!std::isfinite(timestampSeconds) || timestampSeconds < kFirst || timestampSeconds >= kEnd) {
        return std::nullopt;
    }
    using namespace std::chrono;
    // To the microsecond first: a time such as 1.234 s is stored as 1.23399999..., which must not lose
    // its last millisecond.
    const auto micros = static_cast<int64_t>(std::llround(timestampSeconds * 1e6));
    const sys_time<milliseconds> time = floor<milliseconds>(sys_time<microseconds>{microseconds(micros)});
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{time - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}+00:00", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

std::string GeovantAppDataBody::Build(const std::string& appId, const std::optional<std::string>& sessionId,
                                      const std::optional<Location::GpsFix>& fix, const Cells& cells) {
    nlohmann::ordered_json body;
    body["appId"] = appId;
    body["sessionId"] = sessionId ? nlohmann::ordered_json(*sessionId) : nlohmann::ordered_json(nullptr);
    if (fix && IsUsable(*fix)) {
        nlohmann::ordered_json location;
        location["latitude"] = fix->latitude;
        location["longitude"] = fix->longitude;
        location["accuracy"] = Widened(fix->horizontalAccuracy);
        location["timestamp"] = *FixTime(fix->timestamp);
        location["method"] = "Platform";
        if (fix->altitude != 0) {
            location["altitude"] = fix->altitude;
        }
        body["locations"] = nlohmann::ordered_json::array({std::move(location)});
    }
    if (cells.servingCell) {
        body["servingCell"] = *cells.servingCell;
    }
    if (cells.otherCells) {
        body["otherCells"] = *cells.otherCells;
    }
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Geovant
