/*
 * Run hands the app version, the fetched record and the local resource version to Decide, which
 * touches no state, and stores the chosen node in the context before changing state, because later
 * states read the target there.
 */
#include "update/states/compare_version.h"

#include "boot/version_manager.h"
#include "platform/engine/debug.h"
#include "update/update_machine.h"

namespace Framework {

CompareVersion::Decision CompareVersion::Decide(const std::string& appVersion, const VersionInfo& record,
                                                int localResVersion) {
    VersionNode target;
    // Tested before the store check: an app at 1.2 with a review node for 1.2 stays on that node
    // even if Online is already at 1.3.
    if (record.Review && !record.Review->BundleVersion.empty() &&
        record.Review->BundleVersion == appVersion) {
        target = *record.Review;
    } else if (VersionManager::CheckIsNewVersion(appVersion, record.Online.BundleVersion)) {
        return {UpdateMachine::AppUpdateName, std::nullopt};
    } else {
        target = record.Online;
    }
    // A lower version on the CDN never downgrades files; it is only recorded.
    const char* next =
        localResVersion < target.ResVersion ? UpdateMachine::ResUpdateName : UpdateMachine::FinishUpdateName;
    return {next, target};
}

Platform::Routine CompareVersion::Run() {
    UpdateContext& context = Context();
    if (!context.ServerVersionInfo) {
        Platform::Debug::LogError("CompareVersion: no version record");
        Machine().ChangeState(UpdateMachine::CheckNetworkName);
        co_return;
    }
    Decision decision =
        Decide(VersionManager::AppVersion(), *context.ServerVersionInfo, context.LocalResVersion);
    // A store update brings no target, so the context then keeps the node it had.
    if (decision.target) {
        context.TargetNode = std::move(decision.target);
    }
    Machine().ChangeState(decision.next);
    co_return;
}

}  // namespace Framework
