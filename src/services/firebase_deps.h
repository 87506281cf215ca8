// The one dependency check of the app-analytics client library, shared by analytics and push: made on
// first use and reused, so the library is checked once per run. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/sdk/firebase_client.h"

namespace Framework {

class FirebaseDeps {
  public:
    FirebaseDeps() = delete;

    static std::shared_ptr<Platform::DependencyCheckTask> Check();
    // Runs `continuation` with the check's result on the main thread once the check has completed (on the
    // game host's frame; at once when it already has).
    static void WhenCompleted(std::function<void(Platform::DependencyStatus)> continuation);

    static void ResetForTests();

  private:
    static inline std::shared_ptr<Platform::DependencyCheckTask> _check;
};

}  // namespace Framework
