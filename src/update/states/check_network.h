// "CheckNetwork": waits, polling once per second, until the device has any network, then fetches the
// version record. There is no limit: without a network the game cannot update.
#pragma once

#include "update/update_state.h"

namespace Framework {

class CheckNetwork : public UpdateState {
  public:
    static constexpr const char* StateName = "CheckNetwork";
    // Failures before the player is told and the outage reported.
    static constexpr int SILENT_FAILURES = 2;
    static constexpr double POLL_SECONDS = 1;

    Platform::Routine Run() override;
};

}  // namespace Framework
