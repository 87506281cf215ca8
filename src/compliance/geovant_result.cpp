/*
 * Maps the native side's status texts to GeovantStatus through one fixed table, searched from the
 * top, with Error for what it lacks.
 */
#include "compliance/geovant_result.h"

#include <string_view>
#include <utility>

namespace Geovant {
namespace {

// Numeric codes and named texts share the table, and several may give one status: "2" and "3" are
// both LocationUnavailable.
constexpr std::pair<std::string_view, GeovantStatus> kNativeStatuses[] = {
    {"0", GeovantStatus::Success},
    {"1", GeovantStatus::Denied},
    {"2", GeovantStatus::LocationUnavailable},
    {"3", GeovantStatus::LocationUnavailable},
    {"Success", GeovantStatus::Success},
    {"TMX_OK", GeovantStatus::Success},
    {"TMX_PartialProfile", GeovantStatus::Success},
    {"TMX_ProfileTimeout_Error", GeovantStatus::Success},
    {"TMX_InsufficientDiskSpace", GeovantStatus::Success},
    {"EditorMock", GeovantStatus::Success},
    {"NotInitialized", GeovantStatus::NotInitialized},
    {"Timeout", GeovantStatus::Timeout},
    {"WatchTimeOut", GeovantStatus::Timeout},
};

}  // namespace

GeovantStatus GeovantResult::FromNativeStatus(const std::optional<std::string>& nativeStatus) {
    if (!nativeStatus) {
        return GeovantStatus::Error;
    }
    for (const auto& [text, status] : kNativeStatuses) {
        // The whole text must match, so "10" does not count as "1", and "timeout" falls through to
        // Error.
        if (*nativeStatus == text) {
            return status;
        }
    }
    return GeovantStatus::Error;
}

}  // namespace Geovant
