/*
 * Maps an HttpFailure to a fixed string literal, which the caller must not free; a value outside
 * the enumerators gives "Unknown".
 */
#include "platform/http/http_response.h"

namespace Platform {

const char* HttpFailureName(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None:
            return "None";
        case HttpFailure::Connection:
            return "Connection";
        case HttpFailure::Protocol:
            return "Protocol";
        case HttpFailure::Timeout:
            return "Timeout";
        case HttpFailure::Cancelled:
            return "Cancelled";
        case HttpFailure::DataProcessing:
            return "DataProcessing";
    }
    return "Unknown";
}

}  // namespace Platform
