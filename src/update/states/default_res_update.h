// What stands as "ResUpdate" until a download engine registers its own state
// (UpdateMachine::SetResUpdateFactory): it downloads nothing and moves on to "FinishUpdate", as a run
// with nothing to download does. When the target is newer than what is installed, it marks the context so
// that the newer version is not recorded as installed.
#pragma once

#include "update/update_state.h"

namespace Framework {

class DefaultResUpdate : public UpdateState {
  public:
    static constexpr const char* StateName = "ResUpdate";

    Platform::Routine Run() override;
};

}  // namespace Framework
