// A running engine with every analytics setting configured (fake values made here) and all analytics state
// reset before and after each test, plus helpers to read what the headless clients wrote.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/app_info.h"
#include "platform/device/deploy_settings.h"
#include "platform/sdk/service_log.h"
#include "services/adjust_event_map.h"
#include "services/report_center.h"
#include "support/engine_fixture.h"

namespace AnalyticsTesting {

inline const std::string kAppToken = "abcd1234efgh";
inline const std::string kDevKey = "DevKeyAbcdefGhijk12345";
inline const std::string kAppsFlyerAppId = "1234567890";
inline const std::string kBiAppId = "0123456789abcdef0123456789abcdef";
inline const std::string kBiAccessToken = "feedfacecafebeef0011223344556677";

// A distinct well-formed token per listed event, "tk0000" for the first one.
inline std::string TokenForIndex(size_t index) {
    return fmt::format("tk{:04}", index);
}

inline std::string RawTokenFor(const std::string& name) {
    static const std::map<std::string, std::string> raw = {{"first_loading_start", "rw0001"},
                                                           {"loading_start", "rw0002"},
                                                           {"first_loading_success", "rw0003"},
                                                           {"loading_success", "rw0004"}};
    return raw.at(name);
}

inline nlohmann::json AllEventTokens() {
    nlohmann::json tokens = nlohmann::json::object();
    const auto& names = Framework::AdjustEventMap::EventNames();
    for (size_t i = 0; i < names.size(); ++i) {
        tokens[std::string(names[i])] = TokenForIndex(i);
    }
    return tokens;
}

inline std::string TokenOfName(const std::string& name) {
    const auto& names = Framework::AdjustEventMap::EventNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return TokenForIndex(i);
        }
    }
    ADD_FAILURE() << name << " is not a listed event";
    return {};
}

// Every secret value these settings carry.
inline std::vector<std::string> AllSecrets() {
    std::vector<std::string> secrets = {kAppToken, kDevKey, kBiAccessToken};
    for (size_t i = 0; i < Framework::AdjustEventMap::EventCount; ++i) {
        secrets.push_back(TokenForIndex(i));
    }
    for (const char* raw :
         {"first_loading_start", "loading_start", "first_loading_success", "loading_success"}) {
        secrets.push_back(RawTokenFor(raw));
    }
    return secrets;
}

class AnalyticsTest : public TestSupport::EngineTest {
  protected:
    AnalyticsTest() { Configure(DefaultSettings()); }

    ~AnalyticsTest() override {
        Framework::ReportCenter::ResetForTests();
        Framework::AppInfo::ResetToDefaults();
        Platform::DeploySettings::Clear();
        Platform::ServiceLog::ClearRecent();
    }

    nlohmann::json DefaultSettings(const std::string& biUrl = "https://bi.invalid:9020/api/callback?token=" +
                                                              kBiAccessToken) const {
        nlohmann::json settings = {{"adjust_app_token", kAppToken}, {"adjust_event_tokens", AllEventTokens()},
                                   {"appsflyer_dev_key", kDevKey},  {"appsflyer_app_id", kAppsFlyerAppId},
                                   {"bi_app_id", kBiAppId},         {"bi_callback_url", biUrl}};
        for (const char* raw :
             {"first_loading_start", "loading_start", "first_loading_success", "loading_success"}) {
            settings[std::string("adjust_raw_token_") + raw] = RawTokenFor(raw);
        }
        return settings;
    }

    // Replaces the settings and forgets everything the analytics classes read from them.
    void Configure(const nlohmann::json& settings,
                   Framework::AnalyticsType enabled = Framework::AnalyticsType::All) {
        ASSERT_TRUE(Platform::DeploySettings::LoadFromText(settings.dump()));
        Framework::AppInfo::SetEnabledAnalytics(enabled);
        Framework::ReportCenter::ResetForTests();
        Platform::ServiceLog::ClearRecent();
    }

    // Service-log lines of one service (and call, when given), oldest first.
    static std::vector<nlohmann::json> Calls(const std::string& service, const std::string& call = "") {
        std::vector<nlohmann::json> out;
        for (const auto& line : Platform::ServiceLog::Recent()) {
            if (line["service"] == service && (call.empty() || line["call"] == call)) {
                out.push_back(line);
            }
        }
        return out;
    }

    // "service.call" of every line, to compare orders at a glance.
    static std::vector<std::string> CallNames() {
        std::vector<std::string> out;
        for (const auto& line : Platform::ServiceLog::Recent()) {
            out.push_back(line["service"].get<std::string>() + "." + line["call"].get<std::string>());
        }
        return out;
    }

    // Frames until `done` holds or `limit` of real time passed (for real I/O only; rules of time use the
    // manual clock).
    bool FramesUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            Frame();
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // Every text a secret could leak into: the engine log, the service log in memory and on disk.
    std::vector<std::string> EverythingLogged() const {
        std::vector<std::string> texts;
        for (const auto& entry : log.Entries()) {
            texts.push_back(entry.message);
        }
        for (const auto& line : Platform::ServiceLog::Recent()) {
            texts.push_back(line.dump());
        }
        const std::string file = Platform::ServiceLog::FilePath();
        if (!file.empty() && std::filesystem::exists(file)) {
            texts.push_back(TestSupport::ReadFile(file));
        }
        return texts;
    }

    void ExpectNoSecretLogged() const {
        const auto texts = EverythingLogged();
        for (const std::string& secret : AllSecrets()) {
            for (const std::string& text : texts) {
                EXPECT_EQ(text.find(secret), std::string::npos) << "secret " << secret << " in: " << text;
            }
        }
    }
};

}  // namespace AnalyticsTesting
