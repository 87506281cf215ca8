// The AppData location report: a fresh GPS fix (when the fine-location permission is granted) and the
// radio-cell data, posted for one session to the compliance service at "https://<domain>/v4/appdata/".
// Every report ends in exactly one result for the app-location listeners: a missing configuration, no
// location at all, a failed or timed-out exchange and an unreadable answer included. The report runs as a
// routine on the callback receiver; its waits are on the engine clock. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "compliance/geovant_status.h"
#include "platform/engine/routine.h"

namespace Geovant {

class GeovantAppDataReporter {
  public:
    GeovantAppDataReporter() = delete;

    static constexpr const char* Path = "/v4/appdata/";
    // The service answers a few hundred bytes; a larger answer is refused rather than held in memory.
    static constexpr size_t MAX_RESPONSE_BYTES = 64 * 1024;

    static void Submit(const std::optional<std::string>& sessionId, const std::optional<std::string>& appId,
                       const std::optional<std::string>& domain);

    // A host name or address with an optional port and nothing else, so that the domain cannot change the
    // scheme, the path or the credentials of the address it goes into.
    static bool IsHostAndPort(const std::string& domain);

  private:
    static Platform::Routine Report(std::optional<std::string> sessionId, std::string appId,
                                    std::string domain);
    static void Deliver(const std::optional<std::string>& sessionId, GeovantStatus status,
                        std::string nativeStatus, std::string message);
};

}  // namespace Geovant
