// What a client tells its fleet: the report's messages as the fleet reads them, once a second of engine
// time and at the end, the figures scripts set through Framework.FleetReport, the error count, the checks
// on names and values, and a client that quits when its fleet has gone.
#include <cmath>
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/client_report.h"
#include "app/fleet_report.h"
#include "app/z_lua_type_manifest.h"
#include "boot/my_game_manager.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/type_info.h"

namespace FleetReportTests {

using App::ClientReport;
using Framework::FleetReport;
using Platform::MessageChannel;

// Each test gets a new channel pair: the client's end goes into FleetReport, the other stays here
// and plays the fleet. Tests drive the client with Frame() or Flush() and then read what arrived.
class FleetReportTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        Platform::TypeRegistry::Register(Framework::Core::MyGameManager::StaticType());
        // Set ahead of StartEnv, so the Lua environment starts with the type source in place. It
        // is static state that would outlive the test, hence the reset in TearDown.
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
        std::string error;
        auto pair = MessageChannel::CreatePair(error);
        ASSERT_TRUE(pair) << error;
        fleetEnd = std::move(pair->first);
        FleetReport::Install(std::move(pair->second), 42);
        Framework::Core::MyGameManager::Instance();
    }
    void TearDown() override {
        FleetReport::Uninstall();
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
    }

    // Every report sent so far, read as the fleet reads them.
    std::vector<ClientReport> Received() {
        // Ends at the first result other than a message, so an empty channel and a closed one both
        // just end the list. Reading consumes: a later call returns only what was sent since.
        std::vector<ClientReport> reports;
        std::string message;
        while (fleetEnd.Receive(message) == MessageChannel::ReceiveResult::Message) {
            std::string error;
            std::optional<ClientReport> report = ClientReport::Parse(message, error);
            EXPECT_TRUE(report) << error << ": " << message;
            if (report) {
                reports.push_back(*report);
            }
        }
        return reports;
    }

    MessageChannel fleetEnd;
};

TEST_F(FleetReportTest, ScriptsSetFiguresThatReachTheFleetOnceASecondAndAtTheEnd) {
    EXPECT_EQ(
        Eval("return tostring(Framework.FleetReport.Active) .. ' ' .. Framework.FleetReport.ClientIndex"),
        "true 42");
    // Set replaces and Add sums, so spins come to 3 + 2 = 5. Add on a name not set before starts
    // from zero, which gives reconnects 1.
    Eval(R"lua(
        local R = Framework.FleetReport
        R.Set('connected', 1)
        R.Set('spins', 3)
        R.Add('spins', 2)
        R.Add('reconnects', 1)
    )lua");
    Frame();
    std::vector<ClientReport> reports = Received();
    ASSERT_EQ(reports.size(), 1u) << "the first frame reports at once";
    EXPECT_EQ(reports[0].client, 42);
    EXPECT_FALSE(reports[0].final);
    EXPECT_EQ(reports[0].Figure(ClientReport::Connected), 1);
    EXPECT_EQ(reports[0].Figure(ClientReport::Spins), 5);
    EXPECT_EQ(reports[0].Figure(ClientReport::Reconnects), 1);
    EXPECT_EQ(reports[0].Figure(ClientReport::HeartbeatAnswers), 0);

    // Nothing more within the second, one message when it is over.
    for (int i = 0; i < 58; ++i) {
        // With the first frame these make 59. The two frames further down bring the count to 61,
        // and the report that comes then says so: 60 frames after the first report.
        Frame();
    }
    EXPECT_TRUE(Received().empty());
    Eval("Framework.FleetReport.Add('spins', 1)");
    Frame();
    Frame();
    reports = Received();
    ASSERT_EQ(reports.size(), 1u);
    // Figures are running totals, not changes since the last report: 5 + 1 = 6.
    EXPECT_EQ(reports[0].Figure(ClientReport::Spins), 6);
    EXPECT_EQ(reports[0].frames, 61);

    FleetReport::Flush(true);
    // Once the final report is out, a further final flush must send nothing.
    FleetReport::Flush(true);
    reports = Received();
    ASSERT_EQ(reports.size(), 1u) << "one final report";
    EXPECT_TRUE(reports[0].final);
}

TEST_F(FleetReportTest, ErrorsOfAnyKindAreCountedAndBadFiguresAreRefused) {
    // The error and the exception count, the warning does not, which gives the 2 expected at the
    // end. The refused calls below raise Lua errors that pcall catches, and those must not add to
    // it.
    Platform::Debug::LogError("one");
    Platform::Debug::LogWarning("not an error");
    Platform::Debug::LogException("System.Exception", "two");
    struct Case {
        std::string call;
        std::string reason;
    };
    // The third name is one letter over the limit of 40. In Lua 0/0 is NaN and math.huge is
    // infinity, neither of them finite.
    const std::vector<Case> cases = {
        {"Framework.FleetReport.Set('', 1)", "a figure name is 1 to 40 letters"},
        {"Framework.FleetReport.Set('spins per second', 1)", "not 'spins per second'"},
        {"Framework.FleetReport.Set(string.rep('x', 41), 1)", "a figure name is 1 to 40"},
        {"Framework.FleetReport.Set('spins', 0/0)", "must be a finite number"},
        {"Framework.FleetReport.Set('spins', math.huge)", "must be a finite number"},
    };
    for (const Case& c : cases) {
        // pcall turns the raised error into false and a message, so Eval returns text to match.
        EXPECT_THAT(Eval("local ok, err = pcall(function() " + c.call +
                         " end) return tostring(ok) .. ' ' .. tostring(err)"),
                    testing::AllOf(testing::StartsWith("false "), testing::HasSubstr(c.reason)))
            << c.call;
    }
    // Fills the table to the last slot. This works only if the refused calls above stored nothing;
    // a leftover 'spins' would make the loop throw one name early.
    for (size_t i = 0; i < FleetReport::MAX_FIGURES; ++i) {
        FleetReport::Set("figure_" + std::to_string(i), static_cast<double>(i));
    }
    EXPECT_THROW(FleetReport::Set("one_more", 1), System::ArgumentException);
    // The limit is on the number of names: with the table full, a known name can still change,
    // here from 0 to 7.
    FleetReport::Set("figure_0", 7);
    FleetReport::Flush(false);
    const std::vector<ClientReport> reports = Received();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].errors, 2);
    EXPECT_EQ(reports[0].figures.size(), FleetReport::MAX_FIGURES);
    EXPECT_EQ(reports[0].Figure("figure_0"), 7);
}

TEST_F(FleetReportTest, AClientWhoseFleetHasGoneQuits) {
    // A closed fleet end is noticed when the client next sends. The first frame reports at once,
    // so a single Frame() is enough.
    fleetEnd.Close();
    EXPECT_FALSE(Platform::Application::IsQuitting());
    Frame();
    EXPECT_TRUE(Platform::Application::IsQuitting());
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "the fleet has gone away"), 1u);
}

TEST_F(FleetReportTest, WithoutAFleetScriptsCallsCostNothingAndReportNothing) {
    FleetReport::Uninstall();
    EXPECT_EQ(
        Eval("Framework.FleetReport.Set('spins', 1) return tostring(Framework.FleetReport.Active) .. ' ' .. "
             "Framework.FleetReport.ClientIndex"),
        "false -1");
    Frame();
    std::string message;
    // Closed shows two things: Uninstall let go of the client's end, and no report was left
    // waiting to be read.
    EXPECT_EQ(fleetEnd.Receive(message), MessageChannel::ReceiveResult::Closed);
}

TEST(ClientReportTest, MessagesThatAreNoReportsAreRefusedWithTheReason) {
    struct Case {
        std::string text;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"", "invalid JSON"},
        {"[1, 2]", "not an object"},
        {R"({"client": 1, "frames": 2})", "not an object with whole numbers"},
        {R"({"client": "1", "frames": 2, "errors": 0, "figures": {}})", "not an object with whole numbers"},
        {R"({"client": 1, "frames": 2, "errors": 0})", "no object of figures"},
        {R"({"client": 1, "frames": 2, "errors": 0, "figures": {"spins": "many"}})",
         "'spins' is no finite number"},
        {R"({"client": 1, "frames": 2, "errors": 0, "figures": {"spins": {"deep": [[[1]]]}}})",
         "nested deeper"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ClientReport::Parse(c.text, error)) << c.text;
        EXPECT_THAT(error, testing::HasSubstr(c.reason)) << c.text;
    }
    std::string error;
    const std::optional<ClientReport> good = ClientReport::Parse(
        R"({"client": 3, "frames": 9, "errors": 1, "final": true, "figures": {"spins": 4}})", error);
    ASSERT_TRUE(good) << error;
    EXPECT_TRUE(good->final);
    EXPECT_EQ(good->Figure("spins"), 4);
    // Absent from the message, so it reads as zero; a reader cannot tell that from a figure sent
    // as 0.
    EXPECT_EQ(good->Figure("reconnects"), 0);
}

}  // namespace FleetReportTests
