/*
 * Reads one client's JSON report into a ClientReport, and looks up its figures by name. Parse
 * refuses the whole report at the first missing or mistyped required part and gives the reason in
 * `error`, so a caller gets a complete report or none. Figure names are not checked against a
 * list.
 */
#include "app/client_report.h"

#include <cmath>

#include "platform/json/json_reader.h"

namespace App {
namespace {

// Reports are flat: an object of figures inside the report object.
constexpr int MAX_DEPTH = 3;

// Numbers written with a fraction are refused even when whole: 3 passes, 3.0 does not. `out` keeps
// its value on failure.
bool ReadWhole(const nlohmann::json& document, const char* name, int64_t& out) {
    const auto found = document.find(name);
    if (found == document.end() || !found->is_number_integer()) {
        return false;
    }
    out = found->get<int64_t>();
    return true;
}

}  // namespace

// An absent figure reads as 0, so callers cannot tell it from one reported as 0.
double ClientReport::Figure(const std::string& name) const {
    const auto found = figures.find(name);
    return found == figures.end() ? 0 : found->second;
}

std::optional<ClientReport> ClientReport::Parse(std::string_view text, std::string& error) {
    Platform::Json::JsonError jsonError;
    const std::optional<nlohmann::json> document =
        Platform::Json::Parse(text, "client report", &jsonError, MAX_DEPTH);
    if (!document) {
        error = jsonError.message;
        return std::nullopt;
    }
    ClientReport report;
    // The object test comes first, so the lookups run only on an object.
    if (!document->is_object() || !ReadWhole(*document, "client", report.client) ||
        !ReadWhole(*document, "frames", report.frames) || !ReadWhole(*document, "errors", report.errors)) {
        error = "client report: not an object with whole numbers client, frames and errors";
        return std::nullopt;
    }
    const auto final = document->find("final");
    // Optional, unlike the fields above: when absent or not a boolean it counts as false and the
    // report is still accepted.
    report.final = final != document->end() && final->is_boolean() && final->get<bool>();
    const auto figures = document->find("figures");
    if (figures == document->end() || !figures->is_object()) {
        error = "client report: no object of figures";
        return std::nullopt;
    }
    for (const auto& [name, value] : figures->items()) {
        // Integers are accepted too and stored as doubles, so 60 becomes 60.0. One bad figure
        // refuses the report, including the figures already read.
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            error = "client report: the figure '" + name + "' is no finite number";
            return std::nullopt;
        }
        report.figures[name] = value.get<double>();
    }
    return report;
}

}  // namespace App
