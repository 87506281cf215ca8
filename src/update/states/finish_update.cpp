#include "update/states/finish_update.h"

#include "boot/define.h"
#include "boot/version_manager.h"
#include "platform/engine/debug.h"
#include "platform/settings/player_prefs.h"
#include "services/report_center.h"
#include "update/ui_update.h"
#include "update/update_machine.h"

namespace Framework {

void FinishUpdate::Record(const UpdateContext& context) {
    // The manifest first: a run that ends between the two writes then still has the old version recorded and
    // updates again, instead of holding the new version with the old manifest.
    if (!context.TargetManifestFile.empty()) {
        VersionManager::SaveManifestVersion(context.TargetManifestFile, context.TargetManifestSize);
        Platform::PlayerPrefs::SetInt(Define::PendingBundleCleanupKey, 1);
    }
    if (context.ResourcesNotInstalled) {
        Platform::Debug::LogWarning("FinishUpdate: resources not downloaded, installed version stays " +
                                    std::to_string(VersionManager::ResVersion()));
    } else {
        VersionManager::SaveResVersion(context.TargetResVersion());
    }
}

Platform::Routine FinishUpdate::Run() {
    Record(Context());
    UIUpdate& screen = UIUpdate::instance();
    screen.SetProgress(0.42f);
    screen.CheckGameResource(false);
    ReportCenter::Report2Bi("bi_update_end", nullptr);
    Machine().ChangeState(UpdateMachine::StartGameName);
    co_return;
}

}  // namespace Framework
