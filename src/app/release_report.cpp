/*
 * Collects findings in the order they are added and renders them as text. Ok, Warn and Fault
 * append to one list, Count scans it by level, and ToText prints each finding before a summary
 * whose verdict depends on the faults alone.
 */
#include "app/release_report.h"

#include <algorithm>

#include <fmt/format.h>

namespace App {
namespace {

const char* LevelName(FindingLevel level) {
    switch (level) {
        case FindingLevel::Ok:
            return "ok";
        case FindingLevel::Warning:
            return "WARNING";
        case FindingLevel::Fault:
            return "FAULT";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "?";
}

}  // namespace

void ReleaseReport::Ok(std::string subject, std::string text) {
    findings_.push_back({FindingLevel::Ok, std::move(subject), std::move(text)});
}

void ReleaseReport::Warn(std::string subject, std::string text) {
    findings_.push_back({FindingLevel::Warning, std::move(subject), std::move(text)});
}

void ReleaseReport::Fault(std::string subject, std::string text) {
    findings_.push_back({FindingLevel::Fault, std::move(subject), std::move(text)});
}

size_t ReleaseReport::Count(FindingLevel level) const {
    return static_cast<size_t>(std::count_if(findings_.begin(), findings_.end(),
                                             [level](const ReleaseFinding& f) { return f.level == level; }));
}

std::string ReleaseReport::ToText() const {
    std::string out;
    for (const ReleaseFinding& finding : findings_) {
        // The level is padded to eight columns so that the subjects line up: "ok" gets six spaces
        // after it, "WARNING" one.
        out += fmt::format("  {:<8}{}: {}\n", LevelName(finding.level), finding.subject, finding.text);
    }
    const size_t faults = Count(FindingLevel::Fault);
    const size_t warnings = Count(FindingLevel::Warning);
    out += fmt::format("check-release: {} fault(s), {} warning(s): {}\n", faults, warnings,
                       faults == 0 ? "the release passes" : "the release FAILS");
    return out;
}

}  // namespace App
