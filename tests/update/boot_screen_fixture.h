// A running engine with the sample app's Boot scene and built-in texts, analytics that record to the
// service log (AppsFlyer events, raw attribution tokens), and the update screen's singletons reset.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "support/engine_fixture.h"

namespace UpdateTests {

// The sample app package in the source tree.
std::filesystem::path SamplePackage();

class BootScreenTest : public TestSupport::EngineTest {
  protected:
    BootScreenTest();
    ~BootScreenTest() override;

    // Loads the sample's Boot scene; its console status line writes into `console`.
    void LoadBoot();
    // Replaces the built-in texts with `text` and reloads them.
    void WriteLanguage(const std::string& text);

    // Event names the analytics hub sent to the AppsFlyer client, in order.
    static std::vector<std::string> ReportedEvents();
    // The AppsFlyer events' values of the named event (the last one sent).
    static nlohmann::json ReportedValues(const std::string& eventName);
    // Names of the raw attribution events sent, in order.
    static std::vector<std::string> RawTokenEvents();
    // Custom data of every support conversation opened.
    static std::vector<nlohmann::json> Conversations();

    Platform::GameObject* Find(const std::string& path) const;
    std::string StatusText() const;

    std::vector<std::string> console;
};

}  // namespace UpdateTests
