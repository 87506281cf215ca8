/*
 * Maps each download failure kind to a fixed lower-case word, a string literal callers must not
 * free.
 */
#include "platform/bundles/download_item.h"

namespace Platform::Bundles {

const char* DownloadFailureName(DownloadFailure failure) {
    switch (failure) {
        case DownloadFailure::None:
            return "none";
        case DownloadFailure::Http:
            return "http";
        case DownloadFailure::Connection:
            return "connection";
        case DownloadFailure::Verification:
            return "verification";
        case DownloadFailure::Disk:
            return "disk";
        case DownloadFailure::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about a missing case.
    return "unknown";
}

}  // namespace Platform::Bundles
