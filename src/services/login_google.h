// Google sign-in: initialised by the boot; the sign-in flow follows with the sign-in providers.
#pragma once

namespace Framework {

class LoginGoogle {
  public:
    static void Initialize();
    // How often each operation was called in this process (for the boot's tests).
    static int CallCount();
    static void ResetForTests();
};

}  // namespace Framework
