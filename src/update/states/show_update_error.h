// "ShowUpdateError": tells the player why the download failed and, on retry, starts over with the
// network check (so the version record is fetched again).
#pragma once

#include "update/update_state.h"

namespace Framework {

class ShowUpdateError : public UpdateState {
  public:
    static constexpr const char* StateName = "ShowUpdateError";

    Platform::Routine Run() override;
};

}  // namespace Framework
