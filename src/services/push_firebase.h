// Cloud push messages for the scripts: started once the shared dependency check of the analytics client
// library reports it available (continuing on the main thread, so the boot never waits for it), the
// messaging token handed to the attribution service for uninstall measurement, and topic subscriptions.
// Main thread only.
#pragma once

#include <string>

namespace Framework {

class PushFirebase {
  public:
    static bool IsInitialized() { return _initialized; }
    static void Initialize();
    // Nothing before initialization (and not retried later).
    static void SubscribeToTopic(const std::string& topic);
    static void UnsubscribeFromTopic(const std::string& topic);

    static void ResetForTests();

  private:
    static void OnDependencies(int status);

    static inline bool _initialized = false;
    static inline bool _initializing = false;
};

}  // namespace Framework
