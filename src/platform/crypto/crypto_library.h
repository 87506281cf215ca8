// The cryptography library's process-wide set-up. It runs before main and leaves out the library's own
// clean-up at exit: that clean-up would otherwise run, in the order of exit handlers, before long-lived
// objects join the threads that used the library, and those threads' state would never be freed.
#pragma once

namespace Platform::Crypto {

class CryptoLibrary {
  public:
    CryptoLibrary() = delete;

    // Idempotent and thread-safe; objects whose threads use the library call it so that this file is linked.
    static void EnsureInitialized();
};

}  // namespace Platform::Crypto
