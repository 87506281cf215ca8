/*
 * Lets a script follow a coroutine: Start creates the load and passes RunThenFinish to the game
 * host, which awaits the routine and then finishes the load.
 */
#include "resources/routine_load.h"

#include "boot/my_game_manager.h"
#include "platform/bundles/load_operation_script_type.h"
#include "platform/engine/type_builder.h"

namespace Framework {

std::shared_ptr<RoutineLoad> RoutineLoad::Start(Platform::Routine routine) {
    std::shared_ptr<RoutineLoad> load(new RoutineLoad());
    Core::MyGameManager::RunRoutine(RunThenFinish(std::move(routine), load));
    return load;
}

Platform::Routine RoutineLoad::RunThenFinish(Platform::Routine routine, std::weak_ptr<RoutineLoad> load) {
    co_await routine;
    // The weak pointer does not keep the load alive, so the routine can run on after its load was
    // dropped. A load that Advance already ended is not finished twice.
    if (const std::shared_ptr<RoutineLoad> self = load.lock(); self && !self->IsFinished()) {
        self->Finish();
    }
}

void RoutineLoad::Advance(bool now) {
    if (now) {
        Finish("a routine of the shell cannot be finished at once; poll isDone instead");
    }
}

const Platform::TypeInfo& RoutineLoad::StaticType() {
    static const Platform::TypeInfo type = [] {
        Platform::TypeInfo info = Platform::TypeBuilder<RoutineLoad>("Framework.RoutineLoad").Build();
        Platform::Bundles::WireLoadOperationBase<RoutineLoad>(info);
        return info;
    }();
    return type;
}

}  // namespace Framework
