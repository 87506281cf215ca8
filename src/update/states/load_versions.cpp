#include "update/states/load_versions.h"

#include "boot/version_manager.h"
#include "platform/engine/time.h"
#include "services/report_center.h"
#include "update/ui_update.h"
#include "update/update_machine.h"
#include "update/version_loader.h"

namespace Framework {

Platform::Routine LoadVersions::Run() {
    UpdateContext& context = Context();
    context.LocalResVersion = VersionManager::ResVersion();
    UIUpdate::instance().SetProgress(0.06f);
    const double startedAt = Platform::Time::RealtimeSinceStartup();
    co_await VersionLoader::RaceVersions(context);
    // A record from an earlier fetch of this run still counts after a failed retry.
    if (context.ServerVersionInfo) {
        ReportCenter::Report2Bi("bi_check_update_end", nullptr);
        UIUpdate::instance().SetProgress(0.1f);
        Machine().ChangeState(UpdateMachine::CompareVersionName);
        co_return;
    }
    // A race that fails at once (no route, no name resolution, no roots) would otherwise send the next
    // one within the same second, and so on every frame: retries go no faster than the network check polls.
    const double remaining = RETRY_PACE_SECONDS - (Platform::Time::RealtimeSinceStartup() - startedAt);
    if (remaining > 0) {
        co_await Platform::WaitForSecondsRealtime{remaining};
    }
    UIUpdate::instance().SetGameAbnormalStatus(1);
    Machine().ChangeState(UpdateMachine::CheckNetworkName);
}

}  // namespace Framework
