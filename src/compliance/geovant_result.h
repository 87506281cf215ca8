// The outcome of one compliance operation (profiling, HTML5 location, AppData), as its listeners receive
// it: the session it belongs to, the status, and the native side's own status text and message (either
// may be absent). One object is shared by all listeners of one delivery.
#pragma once

#include <optional>
#include <string>

#include "compliance/geovant_status.h"

namespace Geovant {

class GeovantResult {
  public:
    std::optional<std::string> sessionId;
    GeovantStatus status = GeovantStatus::Error;
    std::optional<std::string> nativeStatus;
    std::optional<std::string> message;

    bool IsSuccess() const { return status == GeovantStatus::Success; }
    int StatusCode() const { return static_cast<int>(status); }

    // The status a native status text stands for: an exact, case-sensitive match of the vendor's texts;
    // anything else, nothing included, is Error. A profiling time-out or a full disk still counts as
    // success: the session stays usable and the raw text stays in nativeStatus.
    static GeovantStatus FromNativeStatus(const std::optional<std::string>& nativeStatus);
};

}  // namespace Geovant
