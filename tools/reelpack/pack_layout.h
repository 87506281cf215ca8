// The layout file: which content files go into which named bundle, what each bundle depends on, which
// bundles ship inside the app package, and how much padding goes before a bundle's data. Checked whole on
// reading, so that a typo is an error and not a silently different release.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glob_pattern.h"

namespace Reelpack {

struct LayoutBundle {
    std::string name;
    std::vector<GlobPattern> files;
    std::vector<std::string> dependencies;
    bool packaged = false;
    uint32_t prefix = 0;
};

class PackLayout {
  public:
    // Throws std::runtime_error naming `source` and the place of the first fault.
    static PackLayout Parse(const std::string& jsonText, const std::string& source);
    static PackLayout Load(const std::string& path);

    const std::vector<LayoutBundle>& Bundles() const { return bundles_; }

  private:
    std::vector<LayoutBundle> bundles_;
};

}  // namespace Reelpack
