// The update screen of the boot scene: binds the boot screen's objects (progress bar, status text, contact
// and hidden log buttons), turns progress and update state into the status text, and reports the loading
// funnel. Bound at first use and again at each reboot; closed by the game logic when the lobby shows.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "boot/boot_progress_bar.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"
#include "util/singleton.h"

namespace Framework {

class UIUpdate : public Singleton<UIUpdate> {
  public:
    static constexpr const char* bootLayerPath = "UIRoot/Layers/BootLayer";
    static constexpr const char* logOpenBtnPath = "UIRoot/Layers/BootLayer/UILaunch/SecretLogOpen";
    static constexpr const char* loadingPath = "UIRoot/Layers/BootLayer/UILaunch/board/loading";
    static constexpr const char* sliderPath = "UIRoot/Layers/BootLayer/UILaunch/board/loading/loading";
    static constexpr const char* textPath = "UIRoot/Layers/BootLayer/UILaunch/board/loading/Text";
    static constexpr const char* contactUsPath = "UIRoot/Layers/BootLayer/UILaunch/board/ContactUS";
    static constexpr const char* debugLogPath = "UIRoot/DebugLog";
    static constexpr const char* logPath = "UIRoot/DebugLog/Console";
    static constexpr const char* LastAiHelpConfigKey = "last_ai_help_config";
    static constexpr int SECRET_LOG_TAPS = 5;

    UIUpdate();

    void Init() override;
    void Dispose() override;

    Platform::GameObject* GetRootTrans() const { return root.Get(); }
    // Download size in bytes, reported once per batch by the resource update.
    void SetTotalABSize(int size);
    void CheckGameResource(bool checking) { check_game_resource = checking; }
    void SetGameAbnormalStatus(int status);
    void SetLoadingPrefixText(const std::string& text) { loading_prefix_text = text; }
    // Called by the progress bar whenever its fill changes.
    void UpdateTextProgress(float progress);
    void SetLoadingDone();
    bool IsLoadingDone() const { return m_isLoadingDone; }
    void SetProgress(float progress);
    void ShowLoading(bool show);
    static void UpdateLoginRecords(const std::string& userId);
    static void SetBackground(const std::string& bundleName, const std::string& bundleFile);
    void BindProgress();
    void OnSecretLogOpenClick();
    static void EnableDebugLog();
    void SetTestMode() { isTestMode = true; }
    void ShowContactUs();
    // What the contact button does: reports the device's state and opens the support conversation.
    void OnContactUsClick();
    // Puts a dialog's message on the status line, where a headless run shows it.
    void ShowMessage(const std::string& text) { SetStatusText(text); }

    // State, for the update states and for checks.
    bool IsCheckingGameResource() const { return check_game_resource; }
    int AbnormalStatus() const { return abnormal_status; }
    int TotalSize() const { return m_total_size; }
    int ConnectedServerFlag() const { return isConnectedServerFlag; }
    int SecretLogTaps() const { return secretLogTaps; }
    BootProgressBar* Slider() const { return slider.Get(); }

  private:
    static Platform::GameObject* FindIncludingInactive(std::string_view path);
    Platform::GameObject* Bind(const char* path);
    void SetStatusText(const std::string& text);
    std::string ProgressText(float progress);
    std::string DownloadingText(float progress);
    static std::map<std::string, std::string> ConversationData();
    static void ReportRawToken(const std::string& name);

    Platform::Ref<Platform::GameObject> root;
    Platform::Ref<Platform::GameObject> loadingObject;
    Platform::Ref<Platform::GameObject> contactUsObject;
    Platform::Ref<BootProgressBar> slider;
    Platform::Ref<Platform::UI::Text> launchText;
    int secretLogTaps = 0;
    float loadingStart = 0;
    bool firstOpen = false;
    bool firstEnter = false;
    bool isTestMode = false;
    bool check_game_resource = false;
    int abnormal_status = 0;
    std::string loading_prefix_text;
    bool m_isLoadingDone = false;
    int m_total_size = 0;
    int isConnectedServerFlag = 0;
    // A broken "boot_downloading" text is reported once, not on every frame the bar moves.
    bool reportedBadFormat_ = false;
};

}  // namespace Framework
