/*
 * Polls reachability in a loop whose sole exit is the change to the version fetch, after clearing
 * the abnormal status so that the boot text can move on.
 */
#include "update/states/check_network.h"

#include "platform/http/network_reachability.h"
#include "services/report_center.h"
#include "update/ui_update.h"
#include "update/update_machine.h"

namespace Framework {

Platform::Routine CheckNetwork::Run() {
    ReportCenter::Report2Bi("bi_check_update", nullptr);
    int retry = 0;
    for (;;) {
        if (Platform::Reachability::IsReachable()) {
            UIUpdate::instance().SetGameAbnormalStatus(0);
            Machine().ChangeState(UpdateMachine::LoadVersionsName);
            co_return;
        }
        ++retry;
        // With SILENT_FAILURES at 2, two failed polls pass quietly; the third and each later one
        // reports and sets the status again.
        if (retry > SILENT_FAILURES) {
            ReportCenter::Report("af_network_unreachable");
            UIUpdate::instance().SetGameAbnormalStatus(1);
        }
        co_await Platform::WaitForSeconds{POLL_SECONDS};
    }
}

}  // namespace Framework
