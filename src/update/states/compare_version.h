// "CompareVersion": picks the version node that applies to this app (the review node for the build under
// store review, otherwise the online release) and decides between a store update, a resource download
// and nothing.
#pragma once

#include <optional>
#include <string>

#include "boot/version_info.h"
#include "update/update_state.h"

namespace Framework {

class CompareVersion : public UpdateState {
  public:
    static constexpr const char* StateName = "CompareVersion";

    struct Decision {
        // The state to go to.
        std::string next;
        // Empty when the store has a newer app.
        std::optional<VersionNode> target;
    };

    static Decision Decide(const std::string& appVersion, const VersionInfo& record, int localResVersion);

    Platform::Routine Run() override;
};

}  // namespace Framework
