// "FinishUpdate": records the installed resource version and, after a download, its manifest; marks the
// stale bundles for cleanup once the new manifest is loaded.
#pragma once

#include "update/update_state.h"

namespace Framework {

class FinishUpdate : public UpdateState {
  public:
    static constexpr const char* StateName = "FinishUpdate";

    Platform::Routine Run() override;
    static void Record(const UpdateContext& context);
};

}  // namespace Framework
