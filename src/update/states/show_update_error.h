// "ShowUpdateError": tells the player why the download failed and, on retry, starts over with the
// network check (so the version record is fetched again).
#pragma once

#include "update/update_state.h"

namespace Framework {

class ShowUpdateError : public UpdateState {
  public:
    static constexpr const char* StateName = "ShowUpdateError";
    // How long a player reads the dialog before pressing its button.
    static constexpr double AUTO_RETRY_WAIT_SECONDS = 3;

    // A stand-in for the player of a headless run: the next `count` dialogs are answered by pressing Retry
    // after the wait above.
    static void SetAutoRetries(int count) { autoRetries_ = count; }
    static int AutoRetriesLeft() { return autoRetries_; }

    Platform::Routine Run() override;

  private:
    static inline int autoRetries_ = 0;
};

}  // namespace Framework
