// The limits a download batch runs under, and the clock its time-outs count on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/bundles/bundle_index.h"
#include "platform/engine/clock.h"

namespace Platform::Bundles {

struct DownloadOptions {
    static constexpr int DEFAULT_MAX_PARALLEL = 12;
    static constexpr int DEFAULT_MAX_RETRIES = 3;

    // Transfers of one batch that run at the same time.
    int maxParallel = DEFAULT_MAX_PARALLEL;
    // Further attempts after a file's first one fails (so 1 + maxRetries attempts in all). Disk errors
    // are not retried: the next file would meet the same full disk.
    int maxRetries = DEFAULT_MAX_RETRIES;
    // A transfer that receives no byte for this long (on `clock`) is aborted and counts as a failed
    // attempt; its partial file is kept for the retry. 0 disables the check.
    double stallTimeoutSeconds = 30.0;
    // Real-time limit for establishing a connection (libcurl's own timer).
    double connectTimeoutSeconds = 15.0;
    // An added TLS trust anchor (PEM). Empty: the deployment setting "http_extra_ca_file", if any.
    std::string extraCaFile;
    // The wait before each further attempt of a file (the last one repeats), each stretched or shortened at
    // random by up to `retryJitter` of itself so that files failing together do not retry together. A fault
    // that lasts longer than a few milliseconds (a server restarting, a network switching) would otherwise
    // use up every attempt at once. Counted on `clock`; empty: retry at once.
    std::vector<double> retryDelaysSeconds = {0.5, 1.0, 2.0};
    double retryJitter = 0.2;
    // Stall limits, retry waits and last-progress times are read from this clock; null means the system
    // clock.
    std::shared_ptr<const IClock> clock;
    // Told of every file verified into place (and of every file taken back as a partial one), and saved when
    // the batch ends; null: no index is kept.
    std::shared_ptr<BundleIndex> index;
};

}  // namespace Platform::Bundles
