// The number of files a process may hold open. A fleet holds one report socket per client, so a thousand
// clients need more than the usual soft limit of 1024: the soft limit is raised as far as the hard one
// allows.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

class DescriptorLimit {
  public:
    DescriptorLimit() = delete;

    // True when this process may hold `needed` descriptors (after raising its soft limit when it must);
    // false, with the reason, when even the hard limit is lower.
    static bool Ensure(uint64_t needed, std::string& error);
};

}  // namespace Platform
