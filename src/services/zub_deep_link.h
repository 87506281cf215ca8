// Deep links into the app: initialised by the boot; link delivery follows with the deep-link facade.
#pragma once

namespace Framework {

class ZubDeepLink {
  public:
    static void Initialize();
    // How often each operation was called in this process (for the boot's tests).
    static int CallCount();
    static void ResetForTests();
};

}  // namespace Framework
