// Connects the boot screen's skin loading to the resource manager and the asset-bundle package. The app
// installs it at start, before the boot scene loads, so a skin named in the stored settings can show on
// the very first frame; the resource manager installs it too when nobody did.
#pragma once

namespace Framework {

class BootSkinLoader {
  public:
    BootSkinLoader() = delete;

    static void Install();
    static bool IsInstalled();
};

}  // namespace Framework
