// What the AppData service's answer means for the listeners: the status, native status and message of
// the result, from a failed exchange or from the service's JSON ("statusCode", "statusMsg").
#pragma once

#include <string>
#include <string_view>

#include "compliance/geovant_status.h"

namespace Geovant {

class GeovantAppDataResponse {
  public:
    GeovantAppDataResponse() = delete;

    struct Outcome {
        GeovantStatus status = GeovantStatus::Error;
        std::string nativeStatus = "NetworkError";
        std::string message;
    };

    // A transport or HTTP failure: "<error> httpCode=<code> resp=<response text>".
    static Outcome FromFailure(std::string_view error, long httpCode, std::string_view responseText);
    // A 2xx answer. "statusCode" counts when it is an integer; 0 is success.
    static Outcome FromAnswer(std::string_view responseText);
};

}  // namespace Geovant
