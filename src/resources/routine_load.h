// A routine of the shell (the resource manager's initialisation, say) run on the game host and shown to
// scripts as a load they poll: done when the routine has ended. It cannot be finished at once, so Wait
// refuses.
#pragma once

#include <memory>

#include "platform/bundles/load_operation.h"
#include "platform/engine/routine.h"
#include "platform/engine/type_info.h"

namespace Framework {

class RoutineLoad final : public Platform::Bundles::LoadOperation {
  public:
    // Starts `routine` on the game host at once.
    static std::shared_ptr<RoutineLoad> Start(Platform::Routine routine);

    static const Platform::TypeInfo& StaticType();

  private:
    RoutineLoad() = default;
    void Advance(bool now) override;
    static Platform::Routine RunThenFinish(Platform::Routine routine, std::weak_ptr<RoutineLoad> load);
};

}  // namespace Framework
