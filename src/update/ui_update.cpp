/*
 * Drives the boot screen through scene objects looked up by path, so that a missing object leaves
 * its part of the screen idle. Init binds the objects and resets the run's state through
 * BindProgress. After that SetProgress moves the bar, whose fill event comes back to
 * UpdateTextProgress, which picks the status line from the abnormal status, the total size and the
 * checking flag. Dispose ends the cycle by reporting the load time and switching the boot layer
 * off. Flags in the object limit the loading events to once per instance, while flags in
 * PlayerPrefs limit the first-loading events across app starts.
 */
#include "update/ui_update.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/composite_format.h"
#include "base/exceptions.h"
#include "boot/boot_background.h"
#include "boot/define.h"
#include "platform/device/system_info.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/json/json_reader.h"
#include "platform/settings/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_types.h"
#include "services/adjust_event_map.h"
#include "services/analytics_adjust.h"
#include "services/cross_platform.h"
#include "services/custom_service.h"
#include "services/report_center.h"
#include "update/update_language.h"
#include "util/logger.h"

namespace Framework {
namespace {

using Platform::PlayerPrefs;

// Serves both as the event name and as the PlayerPrefs key that marks the event as sent, so
// changing the string would report the first load again on devices that already did.
constexpr const char* FirstLoadingKey = "af_firstloading";
constexpr const char* FirstLoadingSuccessKey = "af_firstloading_success";
// Bar fill at which the downloaded count equals the total; beyond it the status line turns to the
// welcome text.
constexpr float DOWNLOAD_TEXT_END = 0.97f;

void Report(const std::string& eventName, const std::map<std::string, std::string>& values = {}) {
    ReportCenter::Report(eventName, values);
}

// Member values of the conversation data as the support library takes them: texts as they are, anything
// else in its JSON form.
std::string MemberText(const nlohmann::json& value) {
    // dump() would put quotes around a text, so strings are taken out directly; the number 12
    // still becomes 12 and a boolean becomes true or false.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Gives an empty text where dump() would give the word null.
    if (value.is_null()) {
        return {};
    }
    return value.dump();
}

}  // namespace

UIUpdate::UIUpdate() : loadingStart(static_cast<float>(Platform::Time::RealtimeSinceStartup())) {
    // Subscribed once for the process and never removed: the screen of the moment, if any, follows any bar.
    static const bool followsTheBar = [] {
        // The handler captures no instance but looks up the live one at each event, because the
        // subscription outlives the screen object that made it.
        BootProgressBar::OnFillChanged().Add([](float fill) {
            if (HasInstance()) {
                instance().UpdateTextProgress(fill);
            }
        });
        BootProgressBar::OnFilled().Add([] {
            if (HasInstance()) {
                instance().SetLoadingDone();
            }
        });
        return true;
    }();
    (void)followsTheBar;
}

// Unlike GameObject::Find this also finds objects inside an inactive part of the tree: a reboot has to
// find the boot screen that Dispose switched off.
Platform::GameObject* UIUpdate::FindIncludingInactive(std::string_view path) {
    Platform::Engine* engine = Platform::Engine::CurrentOrNull();
    if (engine == nullptr) {
        return nullptr;
    }
    // "UIRoot/DebugLog/Console" splits into the root name "UIRoot" and the rest
    // "DebugLog/Console". Without a slash the position is npos, and substr then yields the whole
    // path as the root name.
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& scene : engine->Scenes()) {
        // Roots may share a name, so one that lacks the child or is about to be destroyed does not
        // end the search.
        for (const auto& top : scene->RootObjects()) {
            if (top->Name() != rootName || top->IsDestroyPending()) {
                continue;
            }
            Platform::GameObject* found =
                slash == std::string_view::npos ? top.get() : top->FindChild(path.substr(slash + 1));
            if (found != nullptr && !found->IsDestroyPending()) {
                return found;
            }
        }
    }
    return nullptr;
}

Platform::GameObject* UIUpdate::Bind(const char* path) {
    Platform::GameObject* found = FindIncludingInactive(path);
    if (found == nullptr) {
        Platform::Debug::LogWarning(std::string("UIUpdate: boot screen object missing - ") + path);
    }
    return found;
}

void UIUpdate::Init() {
    root.Reset(Bind(bootLayerPath));
    if (Platform::GameObject* layer = root.Get()) {
        layer->SetActive(true);
        // The boot screen is shown again at each reboot, after the game logic loaded other scenes.
        Platform::Object::DontDestroyOnLoad(layer);
    }
    BindProgress();
    if (Platform::GameObject* logOpen = Bind(logOpenBtnPath)) {
        if (auto* button = logOpen->GetComponent<Platform::UI::Button>()) {
            // The button survives a reboot together with its layer, so the old handler has to go
            // first. With two handlers each tap would count twice, and the third tap would already
            // pass the limit of 5.
            button->OnClick().Clear();
            button->OnClick().Add([] {
                if (HasInstance()) {
                    instance().OnSecretLogOpenClick();
                }
            });
        }
    }
    // Leaving here also keeps loadingStart, so a second Init on the same object does not restart
    // the clock that Dispose reads. Test mode has to be set before Init to hold back the start
    // events.
    if (firstOpen || isTestMode) {
        return;
    }
    Platform::Debug::LogWarning("打开游戏埋点");
    firstOpen = true;
    if (PlayerPrefs::GetInt(FirstLoadingKey, 0) == 0) {
        Report(FirstLoadingKey);
        ReportRawToken("first_loading_start");
        ReportCenter::Report2Bi("bi_first_loading_start", nullptr);
        PlayerPrefs::SetInt(FirstLoadingKey, 1);
        PlayerPrefs::Save();
    }
    ReportRawToken("loading_start");
    Report("af_loading");
    // Replaces the time taken in the constructor, so the reported duration starts after the start
    // events were sent.
    loadingStart = static_cast<float>(Platform::Time::RealtimeSinceStartup());
}

void UIUpdate::BindProgress() {
    loadingObject.Reset(Bind(loadingPath));
    Platform::GameObject* sliderObject = Bind(sliderPath);
    // A missing object or component leaves the reference empty, and SetProgress then does nothing.
    slider.Reset(sliderObject != nullptr ? sliderObject->GetComponent<BootProgressBar>() : nullptr);
    Platform::GameObject* textObject = Bind(textPath);
    launchText.Reset(textObject != nullptr ? textObject->GetComponent<Platform::UI::Text>() : nullptr);
    contactUsObject.Reset(Bind(contactUsPath));

    // Values of the previous run are dropped before the bar is touched. A leftover abnormal_status
    // of 2, for example, would make ProgressText answer with the error text at each later bar
    // movement.
    m_isLoadingDone = false;
    check_game_resource = false;
    m_total_size = 0;
    loading_prefix_text.clear();
    abnormal_status = 0;
    isConnectedServerFlag = 0;

    ShowLoading(true);
    if (BootProgressBar* bar = slider.Get()) {
        bar->ResetValue();
    }
    // Comes after the bar's reset, so the checking text stands even if that reset changed the
    // line.
    SetStatusText(UpdateLanguage::Get("boot_check"));
    if (Platform::GameObject* contact = contactUsObject.Get()) {
        if (auto* button = contact->GetComponent<Platform::UI::Button>()) {
            button->OnClick().Clear();
            button->OnClick().Add([] {
                if (HasInstance()) {
                    instance().OnContactUsClick();
                }
            });
        }
    }
}

void UIUpdate::SetStatusText(const std::string& text) {
    if (Platform::UI::Text* label = launchText.Get()) {
        label->SetText(text);
    }
}

void UIUpdate::ReportRawToken(const std::string& name) {
    // An unconfigured token would only send an event the service cannot attribute.
    const std::string token = AdjustEventMap::RawToken(name);
    if (!token.empty()) {
        AnalyticsAdjust::TrackCallback(token, {});
    }
}

// Adds up batch sizes in units of 1000 bytes, rounding each batch down: 2,500,000 adds 2500 and
// 1,999 adds 1. A batch of 1000 bytes or less adds nothing and ends the checking text instead. The
// call itself is counted in either case, and OnContactUsClick reads that count.
void UIUpdate::SetTotalABSize(int size) {
    ++isConnectedServerFlag;
    if (size > 1000) {
        m_total_size += size / 1000;
    } else {
        check_game_resource = false;
    }
    Platform::Debug::LogWarning(CompositeFormat("m_total_size:{0} size: {1}", m_total_size, size / 1000));
}

// Shows the text at once, and ProgressText repeats the same choice so that later bar movements do
// not overwrite it. Other values are stored without touching the line, which then changes with the
// next fill event.
void UIUpdate::SetGameAbnormalStatus(int status) {
    abnormal_status = status;
    if (status == 2) {
        SetStatusText(UpdateLanguage::Get("boot_error"));
    } else if (status == 1) {
        SetStatusText(UpdateLanguage::Get("boot_network"));
    }
}

void UIUpdate::UpdateTextProgress(float progress) {
    // Stands before the early return below, so the contact button can appear while the bar is
    // still under 0.1.
    if (CustomService::IsInitialized()) {
        ShowContactUs();
    }
    // Early fills keep the line as it is, such as the checking text from BindProgress.
    if (progress < 0.1f) {
        return;
    }
    SetStatusText(ProgressText(progress));
}

// The order is the priority: an abnormal status hides the download count, and without a total
// there is no count to show, so the checking flag decides between two fixed texts.
std::string UIUpdate::ProgressText(float progress) {
    if (abnormal_status == 2) {
        return UpdateLanguage::Get("boot_error");
    }
    if (abnormal_status == 1) {
        return UpdateLanguage::Get("boot_network");
    }
    if (m_total_size <= 0) {
        return UpdateLanguage::Get(check_game_resource ? "boot_check" : "boot_welcome");
    }
    if (progress <= DOWNLOAD_TEXT_END) {
        return loading_prefix_text + DownloadingText(progress);
    }
    return UpdateLanguage::Get("boot_welcome");
}

std::string UIUpdate::DownloadingText(float progress) {
    const std::string format = UpdateLanguage::Get("boot_downloading");
    // Scales the fill so that DOWNLOAD_TEXT_END means everything: with a total of 2500, a fill of
    // 0.485 gives 0.5 * 2500 = 1250, and 0.97 gives 2500.
    const auto downloaded = static_cast<int64_t>(std::floor(progress / DOWNLOAD_TEXT_END * m_total_size));
    try {
        return CompositeFormat(format, downloaded, m_total_size);
    } catch (const System::FormatException& e) {
        if (!reportedBadFormat_) {
            reportedBadFormat_ = true;
            Logger::LogError("UIUpdate: the text boot_downloading is not a valid format, shown as it is: " +
                             std::string(e.what()));
        }
        return format;
    }
}

// Clearing the status lets the next fill event show the normal texts again; the line itself is not
// changed here.
void UIUpdate::SetLoadingDone() {
    m_isLoadingDone = true;
    abnormal_status = 0;
}

void UIUpdate::SetProgress(float progress) {
    if (BootProgressBar* bar = slider.Get()) {
        bar->SetValue(progress);
    }
}

void UIUpdate::ShowLoading(bool show) {
    if (Platform::GameObject* loading = loadingObject.Get()) {
        loading->SetActive(show);
    }
}

void UIUpdate::ShowContactUs() {
    if (Platform::GameObject* contact = contactUsObject.Get()) {
        contact->SetActive(true);
    }
}

void UIUpdate::UpdateLoginRecords(const std::string& /*userId*/) {}

void UIUpdate::SetBackground(const std::string& bundleName, const std::string& bundleFile) {
    if (BootBackground* background = BootBackground::Instance()) {
        background->Apply(bundleName, bundleFile);
    }
}

// The count is not reset, so taps made while "DebugLog" cannot be found still count, and each tap
// from the fifth on tries again.
void UIUpdate::OnSecretLogOpenClick() {
    ++secretLogTaps;
    if (secretLogTaps >= SECRET_LOG_TAPS && Platform::GameObject::Find("DebugLog") != nullptr) {
        EnableDebugLog();
    }
}

void UIUpdate::EnableDebugLog() {
    if (Platform::GameObject* console = FindIncludingInactive(logPath)) {
        console->SetActive(true);
    }
    Logger::OpenLog = true;
}

std::map<std::string, std::string> UIUpdate::ConversationData() {
    const std::string config = PlayerPrefs::GetString(LastAiHelpConfigKey, "");
    if (config.empty()) {
        return {};
    }
    // Written by the game logic; a broken value must not keep the player from reaching support. Its
    // content is not logged: it may carry the player's account details.
    nlohmann::json parsed = Platform::Json::Parse(config, LastAiHelpConfigKey).value_or(nlohmann::json());
    // Also covers valid JSON of another kind, such as an array, which has no member names to pass
    // on.
    if (!parsed.is_object()) {
        Logger::LogError(
            "UIUpdate: last_ai_help_config is not a JSON object; opening the conversation without it");
        return {};
    }
    std::map<std::string, std::string> data;
    for (const auto& [key, value] : parsed.items()) {
        data[key] = MemberText(value);
    }
    return data;
}

void UIUpdate::OnContactUsClick() {
    const std::map<std::string, std::string> device = {
        {"TotalMemory", std::to_string(Platform::SystemInfo::SystemMemorySize())},
        {"AvailableMemory", std::to_string(CrossPlatform::GetAvailableMemory())},
        {"AvailableDiskSpace", std::to_string(CrossPlatform::GetAvailableDiskSpace() / Define::BytesPerMb)},
    };
    // Compares the number of SetTotalABSize calls since the last BindProgress: none or one selects
    // the "not" event, two or more the other.
    Report(isConnectedServerFlag > 1 ? "af_ct_cne_sr" : "af_not_ct_cne_sr", device);
    CustomService::ShowConversation(ConversationData());
}

// Reports the end of loading once per instance, but switches the layer off on every call. The
// layer is not destroyed, so the next Init can find it and show it again.
void UIUpdate::Dispose() {
    if (!firstEnter && !isTestMode) {
        Platform::Debug::LogWarning("进入大厅埋点");
        firstEnter = true;
        const float t = static_cast<float>(Platform::Time::RealtimeSinceStartup()) - loadingStart;
        Platform::Debug::LogWarning("loading time =>" + fmt::format("{}", t));
        // This flag is separate from the one set in Init, so a first load that was broken off
        // still reports its success in a later app start.
        if (PlayerPrefs::GetInt(FirstLoadingSuccessKey, 0) == 0) {
            Report(FirstLoadingSuccessKey);
            ReportRawToken("first_loading_success");
            ReportCenter::Report2Bi("bi_first_loading_success", nullptr);
            PlayerPrefs::SetInt(FirstLoadingSuccessKey, 1);
            PlayerPrefs::Save();
        }
        const std::string seconds = fmt::format("{}", t);
        ReportCenter::Report2Bi("bi_loading_time", &seconds);
        ReportRawToken("loading_success");
        Report("af_loading_success");
        // m_total_size stays 0 when no batch was over 1000 bytes, which selects the second event.
        // down_size is therefore in units of 1000 bytes, and time is in seconds.
        Report(m_total_size > 0 ? "af_loading_time_have_down" : "af_loading_time_new",
               {{"time", seconds}, {"down_size", std::to_string(m_total_size)}});
    }
    if (Platform::GameObject* layer = root.Get()) {
        layer->SetActive(false);
    }
}

}  // namespace Framework
