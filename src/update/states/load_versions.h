// "LoadVersions": fetches the version record over every CDN root and hands a valid one to the comparison;
// without one it goes back to the network check.
#pragma once

#include "update/update_state.h"

namespace Framework {

class LoadVersions : public UpdateState {
  public:
    static constexpr const char* StateName = "LoadVersions";
    // The least time between the starts of two fetches after failures.
    static constexpr double RETRY_PACE_SECONDS = 1;

    Platform::Routine Run() override;
};

}  // namespace Framework
