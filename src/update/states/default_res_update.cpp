/*
 * Compares the local with the target resource version, flags the context if the target is higher,
 * and goes to FinishUpdate either way.
 */
#include "update/states/default_res_update.h"

#include <string>

#include "platform/engine/debug.h"
#include "update/update_machine.h"

namespace Framework {

Platform::Routine DefaultResUpdate::Run() {
    UpdateContext& context = Context();
    if (context.LocalResVersion < context.TargetResVersion()) {
        // FinishUpdate::Record reads this flag and then skips SaveResVersion.
        context.ResourcesNotInstalled = true;
        Platform::Debug::LogWarning("ResUpdate: no download engine, resource version " +
                                    std::to_string(context.TargetResVersion()) + " not downloaded");
    }
    Machine().ChangeState(UpdateMachine::FinishUpdateName);
    co_return;
}

}  // namespace Framework
