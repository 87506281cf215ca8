// Deep links for the scripts: the link the app was launched with and those that arrive while it runs
// (through the platform's deep-link event, fed by "reelshell open-url" or "--deep-link"), raised as full
// URLs through Callback, whose listeners the scripts add and remove. Each listener is called on its own.
//
// A link that arrives while Callback has no listener at all (the launch link comes during the boot,
// before any script runs) is held, and the first listener added receives it; once any listener has seen a
// link, listeners added later do not see it again. Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "services/listener_list.h"

namespace Framework {

class ZubDeepLink {
  public:
    // Links held for a first listener beyond this are dropped (logged), oldest first.
    static constexpr size_t MAX_HELD = 16;

    class UrlEvent : public ListenerList<const std::string&> {
      public:
        UrlEvent() : ListenerList("ZubDeepLink.Callback") {}
        // Raises the link now, or holds it while there is no listener.
        void Raise(const std::string& url);
        size_t HeldCount() const { return held_.size(); }
        void ForgetHeld() { held_.clear(); }

      protected:
        void OnListenerAdded(const std::function<void(const std::string&)>& listener) override;

      private:
        std::deque<std::string> held_;
    };

    static const std::shared_ptr<UrlEvent>& Callback();
    static bool IsInitialized() { return _inited; }
    // Only the first call acts: it subscribes to the platform's event, opens the local door in the data
    // directory, then processes the launch link.
    static void Initialize();

    static void ResetForTests();

  private:
    static void Process(const std::string& url);

    static inline bool _inited = false;
};

}  // namespace Framework
