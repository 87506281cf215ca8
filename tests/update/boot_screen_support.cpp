/*
 * Implements the fixture that boot screen tests share: it sets up services and texts around a
 * running engine, loads the sample scene, and reads back what was reported. The constructor copies
 * the texts into the test's own directory, resets the singletons, loads the deploy settings and
 * only then starts analytics, which depend on them. The queries for events and conversations keep
 * no state of their own; they filter the service log's recent entries, so a test sees the calls
 * made since the constructor last cleared it. The destructor undoes the global state, as it would
 * otherwise reach the next test.
 */
#include "boot_screen_fixture.h"

#include <gtest/gtest.h>

#include "boot/app_info.h"
#include "boot/boot_scene_types.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/sdk/service_log.h"
#include "platform/ui/console_status_line.h"
#include "platform/ui/text.h"
#include "services/adjust_event_map.h"
#include "services/custom_service.h"
#include "services/report_center.h"
#include "support/loadable_scene.h"
#include "support/temp_dir.h"
#include "update/ui_update.h"
#include "update/update_language.h"
#include "util/logger.h"

namespace UpdateTests {
namespace {

constexpr const char* kDeploy = R"({
    "adjust_raw_token_first_loading_start": "fls001",
    "adjust_raw_token_loading_start": "lst002",
    "adjust_raw_token_first_loading_success": "fsu003",
    "adjust_raw_token_loading_success": "lsu004",
    "aihelp_app_key": "test-support-key",
    "aihelp_domain": "support.invalid",
    "aihelp_app_id": "test-app"})";

// Run on the way in as well as on the way out, so a test does not depend on what ran before it in
// the same process.
void ResetServices() {
    Platform::ServiceLog::ClearRecent();
    Framework::ReportCenter::ResetForTests();
    Framework::CustomService::ResetForTests();
    Framework::Logger::OpenLog = false;
    Framework::UIUpdate::Release();
}

std::vector<nlohmann::json> Calls(const std::string& service, const std::string& call) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& line : Platform::ServiceLog::Recent()) {
        // The empty defaults let entries that lack either key fail the comparison instead of
        // throwing.
        if (line.value("service", "") == service && line.value("call", "") == call) {
            out.push_back(line["args"]);
        }
    }
    return out;
}

}  // namespace

std::filesystem::path SamplePackage() {
    // Goes up from this source file: the first parent_path gives tests/update, the second tests,
    // the third the root of the tree. Moving this file to another depth breaks the path.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "sample" / "package";
}

BootScreenTest::BootScreenTest() {
    Framework::RegisterBootSceneTypes();
    Platform::SceneManager::SetSceneDirectory((SamplePackage() / "Scenes").string());
    // copy_file does not create missing directories, so they have to exist first.
    std::filesystem::create_directories(dir / "package" / "Resources");
    std::filesystem::copy_file(SamplePackage() / "Resources" / "language.txt",
                               dir / "package" / "Resources" / "language.txt");
    ResetServices();
    Platform::DeploySettings::LoadFromText(kDeploy);
    Framework::AdjustEventMap::Reload();
    Framework::AdjustEventMap::Tokens();  // reads the settings now, complaining of the unset event table
    // Has to precede InitializeAll, so that the hub starts with the AppsFlyer client chosen.
    Framework::AppInfo::SetEnabledAnalytics(Framework::AnalyticsType::AppsFlyer);
    Framework::ReportCenter::InitializeAll();
    // Drops what initialisation itself recorded, so the event lists start empty for the test.
    Platform::ServiceLog::ClearRecent();
    Framework::UpdateLanguage::Load();
    // Last, so that messages from the setup above do not count against tests that expect an empty
    // log.
    log.Clear();
}

BootScreenTest::~BootScreenTest() {
    // The engine goes first, while the services are still set up and `console`, which the status
    // line's callback writes to, still exists. Left to the base class, it would outlive both.
    engine.reset();
    ResetServices();
    Platform::DeploySettings::Clear();
    Framework::AdjustEventMap::Reload();
    Framework::AppInfo::ResetToDefaults();
}

void BootScreenTest::LoadBoot() {
    TestSupport::RegisterLoadableScene("Boot", SamplePackage() / "Scenes" / "Boot.json");
    // A failed assertion here returns from LoadBoot only; the calling test carries on with its
    // next statement.
    ASSERT_TRUE(engine->LoadSceneNow("Boot"));
    auto* line = Find(Framework::UIUpdate::bootLayerPath)->GetComponent<Platform::UI::ConsoleStatusLine>();
    ASSERT_NE(line, nullptr);
    line->SetOutput([this](std::string_view s) { console.emplace_back(s); }, false);
}

void BootScreenTest::WriteLanguage(const std::string& text) {
    // Overwrites the copy in the test's directory; the sample's own file stays as it is.
    TestSupport::WriteFile(dir / "package" / "Resources" / "language.txt", text);
    Framework::UpdateLanguage::Load();
}

std::vector<std::string> BootScreenTest::ReportedEvents() {
    std::vector<std::string> names;
    for (const nlohmann::json& args : Calls("AppsFlyer", "sendEvent")) {
        names.push_back(args.value("eventName", ""));
    }
    return names;
}

nlohmann::json BootScreenTest::ReportedValues(const std::string& eventName) {
    // Stays null when the event was never sent; otherwise each match overwrites the one before.
    nlohmann::json values;
    for (const nlohmann::json& args : Calls("AppsFlyer", "sendEvent")) {
        if (args.value("eventName", "") == eventName) {
            values = args["eventValues"];
        }
    }
    return values;
}

std::vector<std::string> BootScreenTest::RawTokenEvents() {
    std::vector<std::string> names;
    for (const nlohmann::json& args : Calls("Adjust", "trackEvent")) {
        names.push_back(args.value("event", ""));
    }
    return names;
}

std::vector<nlohmann::json> BootScreenTest::Conversations() {
    std::vector<nlohmann::json> out;
    // The user info in force while walking the log in order. A conversation gets the latest update
    // before it, or an empty object if there was none.
    nlohmann::json user = nlohmann::json::object();
    for (const nlohmann::json& line : Platform::ServiceLog::Recent()) {
        if (line.value("service", "") != "AIHelp") {
            continue;
        }
        const nlohmann::json& args = line["args"];
        if (line.value("call", "") == "updateUserInfo") {
            // Starts afresh with each update, so a field missing from the new one is not carried
            // over. An update with userId "7" and an empty userName leaves just {"userId": "7"}.
            user = nlohmann::json::object();
            for (const char* key : {"userId", "userName", "customData", "userTags"}) {
                if (!args.value(key, "").empty()) {
                    user[key] = args[key];
                }
            }
        } else if (line.value("call", "") == "show" && args.value("entranceId", "") == "E002") {
            out.push_back(user);
        }
    }
    return out;
}

// Inactive parts included: the dialog and the debug console start hidden.
Platform::GameObject* BootScreenTest::Find(const std::string& path) const {
    // Splits at the first slash: "A/B/C" looks up the top object "A" and then its descendant
    // "B/C". Without a slash, substr takes the whole path and the top object is the answer.
    const size_t slash = path.find('/');
    Platform::GameObject* top = Platform::GameObject::Find(path.substr(0, slash));
    if (top == nullptr || slash == std::string::npos) {
        return top;
    }
    return top->FindChild(path.substr(slash + 1));
}

std::string BootScreenTest::StatusText() const {
    Platform::GameObject* text = Find(Framework::UIUpdate::textPath);
    // The marker makes a missing text object show up in a failed comparison, distinct from an
    // empty text.
    return text != nullptr ? text->GetComponent<Platform::UI::Text>()->GetText() : std::string("<no text>");
}

}  // namespace UpdateTests
