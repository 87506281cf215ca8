/*
 * Gives each test a clean set of platform services and the means to watch them. The services keep
 * process-wide state, so the fixture resets them on both sides of a test, then drives frames by
 * hand: worker threads and real connections answer in their own time, and their results reach the
 * test only while frames run. What the services did is read back from the service log. The second
 * half starts the identity server as a child process, learns its port from its output, and talks
 * to its control endpoints with a separate curl request.
 */
#include "services_fixture.h"

#include <thread>

#include <curl/curl.h>

#include "boot/my_game_manager.h"
#include "platform/device/deploy_settings.h"
#include "platform/sdk/notification_permission.h"
#include "platform/sdk/service_log.h"
#include "services/custom_service.h"
#include "services/firebase_deps.h"
#include "services/iap.h"
#include "services/login_apple.h"
#include "services/login_facebook.h"
#include "services/login_google.h"
#include "services/push_firebase.h"
#include "services/zub_deep_link.h"
#include "support/temp_dir.h"

namespace ServicesTesting {
namespace {

// Three steps up from this source file, through services and tests, lead to the root of the tree.
// The path is the one given to the compiler, so the sources must still be there when the tests
// run.
std::filesystem::path IdentityServerScript() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tools" /
           "identityserver" / "identity_server.py";
}

// libcurl may deliver one answer in several pieces, so each is appended. Returning anything but
// the full size would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A request of the test itself to the companion server's control endpoints (not through the client under
// test).
std::string Fetch(const std::string& url, const std::string& body) {
    std::string answer;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    if (!body.empty()) {
        // Setting a body turns the request into a POST; without one it stays a GET. libcurl does
        // not copy the text, which is fine here because body outlives the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    }
    // The result is not checked: a failed request shows as an empty or incomplete answer, which
    // Count then treats as zero requests.
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return answer;
}

}  // namespace

ServicesTest::ServicesTest() {
    // The base class has already built the engine. State left by whatever ran before in this
    // process is dropped first, and only then is the host created that delivers to the main
    // thread.
    ResetAllServices();
    Platform::DeploySettings::Clear();
    Framework::Core::MyGameManager::Instance();
}

ServicesTest::~ServicesTest() {
    // Runs before the destructor of the base class, so the services are shut down while the engine
    // still exists.
    ResetAllServices();
    Platform::DeploySettings::Clear();
}

void ServicesTest::ResetAllServices() {
    Framework::LoginApple::ResetForTests();
    Framework::LoginGoogle::ResetForTests();
    Framework::LoginFacebook::ResetForTests();
    Framework::Iap::ResetForTests();
    Framework::PushFirebase::ResetForTests();
    Framework::FirebaseDeps::ResetForTests();
    Framework::CustomService::ResetForTests();
    Framework::ZubDeepLink::ResetForTests();
    Platform::NotificationPermission::ResetForTests();
    Platform::ServiceLog::ClearRecent();
}

void ServicesTest::Configure(const nlohmann::json& settings) {
    // The assertion marks the test as failed but returns only from this function; the test goes on
    // with whatever settings are then in place.
    ASSERT_TRUE(Platform::DeploySettings::LoadFromText(settings.dump()));
}

bool ServicesTest::FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // The condition is tested after a frame, not before, so at least one frame normally runs
        // even if it already holds. The deadline uses the steady clock because the engine's manual
        // clock moves only with frames.
        Frame();
        if (done()) {
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

void ServicesTest::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

std::vector<nlohmann::json> ServicesTest::Calls(const std::string& service, const std::string& call) {
    std::vector<nlohmann::json> out;
    for (const auto& line : Platform::ServiceLog::Recent()) {
        if (line["service"] == service && (call.empty() || line["call"] == call)) {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<std::string> ServicesTest::EverythingLogged() const {
    std::vector<std::string> texts;
    for (const auto& entry : log.Entries()) {
        texts.push_back(entry.message);
    }
    for (const auto& line : Platform::ServiceLog::Recent()) {
        texts.push_back(line.dump());
    }
    // The file is checked besides the recent lines, since a test may have cleared those with
    // ClearRecent.
    const std::string file = Platform::ServiceLog::FilePath();
    if (!file.empty() && std::filesystem::exists(file)) {
        texts.push_back(TestSupport::ReadFile(file));
    }
    return texts;
}

void ServicesTest::ExpectNotLogged(const std::string& secret) const {
    // An empty text is found in every text, so without this check a secret that was never filled
    // in would be reported as a leak everywhere.
    ASSERT_FALSE(secret.empty());
    for (const std::string& text : EverythingLogged()) {
        EXPECT_EQ(text.find(secret), std::string::npos) << "leaked into: " << text;
    }
}

IdentityServer::IdentityServer(const std::filesystem::path& workDir, std::vector<std::string> args) {
    std::filesystem::create_directories(workDir);
    const std::filesystem::path output = workDir / "identity-server.txt";
    // Port 0 lets the system pick a free one, so test runs side by side do not collide. The number
    // chosen is known only from the server's output.
    std::vector<std::string> command = {"/usr/bin/python3", IdentityServerScript().string(), "--port", "0"};
    command.insert(command.end(), args.begin(), args.end());
    process_ = std::make_unique<TestSupport::ChildProcess>(
        TestSupport::ChildProcess::Options{.args = command, .outputFile = output});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends when the port is known, after 20 s, or as soon as the child has exited, so a server
    // that fails at once does not cost the whole wait.
    while (port_ == 0 && std::chrono::steady_clock::now() < deadline && process_->IsRunning()) {
        const std::string text = process_->Output();
        const size_t at = text.find("listening on 127.0.0.1:");
        // The line must be complete: with the output read halfway, port 45123 could look like 45.
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            // 23 is the length of the text searched for, so the number starts right behind the
            // colon and stoi stops at the end of its digits.
            port_ = std::stoi(text.substr(at + 23));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (port_ == 0) {
        throw std::runtime_error("the identity server did not start: " + process_->Output());
    }
}

std::string IdentityServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void IdentityServer::SetOutcome(const std::string& provider, const std::string& outcome) const {
    Fetch(Url("/_control/outcome"), nlohmann::json({{"provider", provider}, {"outcome", outcome}}).dump());
}

int IdentityServer::Count(const std::string& path) const {
    // With exceptions turned off, an answer that is not JSON gives a discarded value, which is no
    // object and so counts as 0, as does a path nobody has asked for.
    const auto state = nlohmann::json::parse(Fetch(Url("/_control/state"), ""), nullptr, false);
    if (!state.is_object() || !state["counts"].contains(path)) {
        return 0;
    }
    return state["counts"][path].get<int>();
}

nlohmann::json IdentityServer::Settings() const {
    return {{"apple_auth_url", Url("/apple")},     {"apple_service_id", "com.example.reels.signin"},
            {"google_signin_url", Url("/google")}, {"google_web_client_id", "1234-test.apps.invalid"},
            {"facebook_app_id", "100200300"},      {"facebook_login_url", Url("/facebook")},
            {"facebook_graph_url", Url("/graph")}};
}

}  // namespace ServicesTesting
