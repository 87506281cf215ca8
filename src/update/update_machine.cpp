#include "update/update_machine.h"

#include "platform/sdk/service_log.h"

namespace Framework {

UpdateMachine& UpdateMachine::Instance() {
    static UpdateMachine machine;
    return machine;
}

void UpdateMachine::Start(Core::MyGameManager* /*host*/) {
    ++startCount_;
    Platform::ServiceLog::Write("UpdateMachine", "Start");
}

}  // namespace Framework
