// Finds where the bundle data starts in a file that may carry a prefix (padding, a signature, whatever a
// build step put in front). The data starts at the first offset, within the first MAX_PREFIX bytes, where a
// well-formed header stands whose bundle name equals the asked name ignoring case (any name when the asked
// one is empty). One read of at most 64 KiB and change; no lookup of asset data happens here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bundles/bundle_source.h"

namespace Platform::Bundles {

class BundleOffsetFinder {
  public:
    BundleOffsetFinder() = delete;

    // 0 when no such header is found (or the file cannot be read): opening at 0 then reports what is wrong.
    static uint64_t Find(const BundleSource& source, std::string_view bundleName);
    static uint64_t Find(const std::string& path, std::string_view bundleName);
};

}  // namespace Platform::Bundles
