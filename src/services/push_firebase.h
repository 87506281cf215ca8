// Cloud push messages: initialised by the boot when the Firebase analytics bit is on; topics and tokens
// follow with the push-notification facade.
#pragma once

namespace Framework {

class PushFirebase {
  public:
    static void Initialize();
    // How often each operation was called in this process (for the boot's tests).
    static int CallCount();
    static void ResetForTests();
};

}  // namespace Framework
