// What the transfer thread tells the main thread about one item of a batch. The counters may be read at
// any time; failure, attempts and error only once the engine has finished (or been cancelled).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/bundles/download_item.h"

namespace Platform::Bundles {

struct DownloadItemStatus {
    // Body bytes written for this item by this batch, over all attempts; never goes down.
    std::atomic<int64_t> receivedBytes{0};
    // Length of the item's partial file (or of the finished file); drops to 0 when a file restarts.
    std::atomic<int64_t> bytesOnDisk{0};
    // True while the transfer is paused because its received bytes wait for the disk: held back, not
    // stalled.
    std::atomic<bool> heldBack{false};
    DownloadFailure failure = DownloadFailure::None;
    int attempts = 0;
    std::string error;
};

}  // namespace Platform::Bundles
