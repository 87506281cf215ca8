/*
 * Takes the app from the loaded boot scene to the start of its update. OnAfterSceneLoad prepares
 * what must exist before the routine, then gives Execute to the game host, which runs the
 * remaining steps in a fixed order and moves the progress bar between them. StartUpdate comes last
 * and chooses between the update machine and updateReplacement_, the one piece of state kept here,
 * so a replacement has to be set before the routine gets that far.
 */
#include "app/boot.h"

#include "boot/app_info.h"
#include "boot/my_game_manager.h"
#include "compliance/location.h"
#include "platform/audio/audio_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/scene_manager.h"
#include "platform/settings/player_prefs.h"
#include "services/custom_service.h"
#include "services/login_apple.h"
#include "services/login_facebook.h"
#include "services/login_google.h"
#include "services/push_firebase.h"
#include "services/push_notification_manager.h"
#include "services/report_center.h"
#include "services/zub_deep_link.h"
#include "update/ui_update.h"
#include "update/update_machine.h"
#include "util/logger_helper.h"

namespace Framework::Core {

using Platform::PlayerPrefs;

void Boot::OnAfterSceneLoad() {
    const Platform::Scene* scene = Platform::SceneManager::GetActiveScene();
    if (scene == nullptr || scene->Name() != BootSceneName) {
        return;
    }
    // Comes before the routine starts, because InitSdkDomains asks AppInfo which analytics are
    // enabled.
    AppInfo::Initialize();
    ApplyAudioSetting();
    MyGameManager::RunRoutine(Execute());
}

// A setting that was never stored reads as 1, which is on. The two calls take opposite senses: a
// stored 0 gives muted = true for sounds but enabled = false for music.
void Boot::ApplyAudioSetting() {
    Platform::AudioManager::SetSoundMuted(PlayerPrefs::GetInt("setting_sounds", 1) <= 0);
    Platform::AudioManager::SetMusicEnabled(PlayerPrefs::GetInt("setting_music", 1) > 0);
}

// Nothing here awaits, so once started the steps run through in one go; co_return is what makes
// the function a coroutine.
Platform::Routine Boot::Execute() {
    ClearDebugResidualKeys();
    InitGame();
    ApplyEngineSettings();
    UIUpdate::instance().SetProgress(0.02f);
    InitSdkDomains();
    UIUpdate::instance().SetProgress(0.05f);
    StartUpdate();
    co_return;
}

// Runs first in Execute, so the later steps find no values left under these keys by an earlier
// run.
void Boot::ClearDebugResidualKeys() {
    PlayerPrefs::DeleteKey("debug_server");
    PlayerPrefs::DeleteKey("debug_resServer");
    PlayerPrefs::DeleteKey("__last_debug_uuid");
    PlayerPrefs::Save();
}

void Boot::InitGame() {
    Platform::AudioManager::Play("app_loading");
    ReportCenter::Report2Bi("bi_game_start", nullptr);
    LoggerHelper::Instance()->Startup();
    PushNotificationManager::Ensure()->TryRequestPermission();
}

void Boot::ApplyEngineSettings() {
    Platform::Application::SetTargetFrameRate(60);
    Platform::Screen::SetSleepTimeout(Platform::SleepTimeoutNeverSleep);
    Platform::Application::SetBackgroundLoadingPriority(Platform::ThreadPriority::High);
}

void Boot::InitSdkDomains() {
    ReportCenter::InitializeAll();
    CustomService::Initialize();
    LoginFacebook::Initialize();
    LoginGoogle::Initialize();
    LoginApple::Initialize();
    // The enabled analytics are a set of bits, so Firebase is tested with a mask and may be on
    // together with others.
    if ((static_cast<int>(AppInfo::EnabledAnalytics()) & static_cast<int>(AnalyticsType::Firebase)) != 0) {
        PushFirebase::Initialize();
    }
    ZubDeepLink::Initialize();
    Location::Initialize();
}

void Boot::StartUpdate() {
    // Returns before UpdateMachine is touched, so a replacement runs instead of it, not ahead of
    // it.
    if (updateReplacement_) {
        updateReplacement_();
        return;
    }
    UpdateMachine::Instance().Start(MyGameManager::Instance());
}

}  // namespace Framework::Core
