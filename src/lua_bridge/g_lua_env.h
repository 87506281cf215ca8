// The shell's handle on the script domain: looks up script functions as host callables and resets the
// domain. Until the script VM is built in, no function resolves and the environment reports itself not
// initialised, so every caller takes its "no such function" path.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/routine.h"

namespace Framework {

class GLuaEnv {
  public:
    // Rises at every start and reset, so that cached handles look their function up again.
    static int ResetGeneration() { return resetGeneration_; }
    static bool IsInitialized() { return initialized_; }

    // The script function `method` of the table or module `module` as a callable of signature Sig, or
    // an empty callable when the script has no such function or the environment is not ready.
    template <typename Sig>
    static std::function<Sig> GetFunction(const std::string& module, const std::string& method) {
        (void)module;
        (void)method;
        return {};
    }

    // Resets the domain; runs across frames.
    static Platform::Routine Reset();

  protected:
    static inline int resetGeneration_ = 0;
    static inline bool initialized_ = false;
};

}  // namespace Framework
