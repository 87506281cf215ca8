// The AppData report's body and what goes into it: the radio-cell data as the bridge sent it (passed on
// unchanged), the test of a usable GPS fix, and the fix's time in the service's text form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "compliance/location.h"

namespace Geovant {

class GeovantAppDataBody {
  public:
    GeovantAppDataBody() = delete;

    // The usable parts of the bridge's cell JSON, their values passed on as they are: "servingCell" when it
    // is an object, "otherCells" when it is a non-empty array.
    struct Cells {
        std::optional<nlohmann::json> servingCell;
        std::optional<nlohmann::json> otherCells;
    };
    struct CellsRead {
        Cells cells;
        // Why the text was not a JSON object, for the warning; empty when it was (or when there was none).
        std::string error;
    };
    static CellsRead ReadCells(const std::optional<std::string>& json);

    // A fix counts when its accuracy is known, it is not at 0,0 and its time can be written.
    static bool IsUsable(const Framework::Location::GpsFix& fix);
    // Seconds since 1970 (UTC, fractional) as "yyyy-MM-ddTHH:mm:ss.fff+00:00", truncated to the millisecond;
    // nothing for a time outside the years 1 to 9999.
    static std::optional<std::string> FixTime(double timestampSeconds);

    // {"appId", "sessionId", "locations" (with a usable fix), "servingCell", "otherCells"}, in this order.
    static std::string Build(const std::string& appId, const std::optional<std::string>& sessionId,
                             const std::optional<Framework::Location::GpsFix>& fix, const Cells& cells);
};

}  // namespace Geovant
