// The sample game's scripts, as the content pipeline ships them, run by the real game host: what they
// print over a game's life, the one reboot they ask for, and how their helpers treat bad input.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/scene_manager.h"
#include "sample_scripts_support.h"

using Framework::GLuaEnv;
using Platform::LogType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

namespace LuaTest {
namespace {

// The ten lines add up as two from the start, one each at frames 60 and 120, one about the reboot,
// then pause, resume, low memory, level load and quit. The binding stays at None, which is why the
// reboot line is a refusal.
TEST_F(SampleScriptsTest, AGameLifeShowsInThePrintedLines) {
    Platform::SceneManager::RegisterSceneText("Lobby", R"({"objects": []})");
    StartGame();
    ASSERT_TRUE(host->HasGameStart);
    std::vector<std::string> printed = Printed();
    // An ASSERT, because the checks below index into the list.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "sample Common.Main: loaded (bundle=lua_core.u, content=sample)");
    // The settings went through the option parser, JSON and a framed message and came back whole.
    EXPECT_THAT(printed[1], StartsWith("sample GameMain: started (settings {"));
    EXPECT_THAT(printed[1], HasSubstr("\"music\":false"));
    EXPECT_THAT(printed[1], HasSubstr("\"lines\":40"));
    EXPECT_THAT(printed[1], HasSubstr("\"lang\":\"en\""));
    // The header is a four-byte length, highest byte first; three zero bytes mean the message is
    // shorter than 256 bytes.
    EXPECT_THAT(printed[1], MatchesRegex(".*framed behind header 00 00 00 [0-9A-F]{2}\\)"));

    // 150 frames pass the marks at 60 and 120 but stop short of 180, so two frame lines are due.
    for (int frame = 0; frame < 150; ++frame) {
        Frame();
    }
    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(false);
    engine->RaiseLowMemory();
    ASSERT_TRUE(engine->LoadSceneNow("Lobby"));
    Platform::Application::Quit();

    // The earlier vector is a copy made before these events, so the list has to be read again. No
    // frame runs after Quit: its line is expected at once.
    printed = Printed();
    ASSERT_EQ(printed.size(), 10u) << testing::PrintToString(printed);
    // A line every 60 frames, not one per frame.
    EXPECT_THAT(printed[2],
                MatchesRegex("sample event: frame 60, 1\\.00 s of game time, (49|50) physics steps"));
    // The time follows from the frame count: 120 frames of 1/60 s are 2.00 s.
    EXPECT_THAT(printed[3], StartsWith("sample event: frame 120, 2.00 s of game time"));
    // Without a scene manager bound to scripts the reboot is not available, said once.
    EXPECT_THAT(printed[4], StartsWith("sample GameMain: reboot not available: Common/Main.lua:"));
    EXPECT_THAT(printed[4], HasSubstr("field 'SceneManager'"));
    EXPECT_EQ(printed[5], "sample GameMain: paused");
    EXPECT_EQ(printed[6], "sample GameMain: resumed");
    // Heap sizes differ from run to run, so only the shape of the line is checked.
    EXPECT_THAT(printed[7], MatchesRegex("sample GameMain: low memory, script heap [0-9]+ -> [0-9]+ KiB"));
    EXPECT_EQ(printed[8], "sample GameMain: level loaded");
    EXPECT_EQ(printed[9], "sample GameMain: quit after 150 frames");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

TEST_F(SampleScriptsTest, TheFirstDomainAsksForOneRebootAfterItsFrames) {
    // Has to come before StartGame, since the prelude bakes the binding into the domain as it
    // loads.
    binding = Binding::Full;
    StartGame();
    ASSERT_EQ(GLuaEnv::ResetGeneration(), 1);
    // One frame short of the 120 after which the script asks, so the single frame below pins the
    // exact moment.
    for (int frame = 0; frame < 119; ++frame) {
        Frame();
    }
    EXPECT_TRUE(SceneRequests().empty());
    Frame();
    EXPECT_THAT(SceneRequests(), ElementsAre("Reboot"));
    EXPECT_EQ(PrintedCount("sample GameMain: reboot requested after 120 frames"), 1u);
    EXPECT_EQ(Eval("return GameMain.rebootRequested"), "true");
    for (int frame = 0; frame < 300; ++frame) {
        Frame();
    }
    EXPECT_EQ(SceneRequests().size(), 1u) << "asked again";
}

// A domain that must not ask: one after a reboot, or one whose binding lacks what the request needs.
struct NoRebootCase {
    // Becomes the last part of the test's name, so it must be unique and keep to letters and
    // digits.
    const char* name;
    SampleScriptsTest::Binding binding;
    // Runs the scripts in the second domain, after a reset, instead of the first.
    bool afterReset;
    // Text that exactly one printed line has to contain. Messages that end in a file name and
    // colon leave out the line number, so edits to the scripts do not break them.
    const char* line;
};

// Joins the sample fixture with the case as parameter; the body below is the same for all cases
// and takes its differences from GetParam().
class SampleNoRebootTest : public SampleScriptsTest, public testing::WithParamInterface<NoRebootCase> {};

TEST_P(SampleNoRebootTest, SaysWhyOnceAndAsksForNothing) {
    binding = GetParam().binding;
    // A reset needs a running domain, so one is started only to be replaced. StartGame then brings
    // up the scripts in domain 2, and the printed lines come from that domain alone.
    if (GetParam().afterReset) {
        StartEnv();
        ASSERT_TRUE(RunToEnd(GLuaEnv::Reset()));
    }
    StartGame();
    // 200 frames go well past the 120 at which a first domain would ask.
    for (int frame = 0; frame < 200; ++frame) {
        Frame();
    }
    EXPECT_TRUE(SceneRequests().empty());
    // A missing field would read as empty text, so "false" also shows that the script set it.
    EXPECT_EQ(Eval("return GameMain.rebootRequested"), "false");
    EXPECT_EQ(PrintedCount(GetParam().line), 1u) << testing::PrintToString(Printed());
    // Counts every line about a reboot, so a second message in other words would be caught as
    // well.
    EXPECT_EQ(PrintedCount("reboot"), 1u);
    EXPECT_THAT(log.Messages(LogType::Error), testing::IsEmpty());
}

// The file named in a refusal tells where it arose: a LoadScene that raises does so inside the
// prelude, while with nothing bound the main script itself fails on the absent SceneManager.
// "Rebooted" has the full binding, so only the generation holds it back.
INSTANTIATE_TEST_SUITE_P(
    SampleScripts, SampleNoRebootTest,
    testing::Values(
        NoRebootCase{"Rebooted", SampleScriptsTest::Binding::Full, true,
                     "sample GameMain: domain 2, the reboot was shown already"},
        NoRebootCase{
            "NoGeneration", SampleScriptsTest::Binding::NoGeneration, false,
            "sample GameMain: reboot not available: scripts cannot read the host's domain generation"},
        NoRebootCase{"LoadSceneFails", SampleScriptsTest::Binding::FailingLoad, false,
                     "sample GameMain: reboot not available: TestPrelude.lua:"},
        NoRebootCase{"NothingBound", SampleScriptsTest::Binding::None, false,
                     "sample GameMain: reboot not available: Common/Main.lua:"}),
    [](const testing::TestParamInfo<NoRebootCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(SampleScriptsTest, AFailingFrameListenerIsLoggedEveryFrameAndTheCountGoesOn) {
    StartGame();
    // Added after StartGame, so the listener joins the same module table that the host's hooks
    // use.
    Eval(
        R"(require("Common.Tools.event").AddListener(function(frame) error("listener broke at " .. frame) end))");
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    EXPECT_EQ(log.Count(LogType::Error, "zLua Update exception : "), 3u);
    // The listener gets the frame number, so this text can appear only in the third frame. It
    // shows that the counter moves on although each update ends in an error.
    EXPECT_EQ(log.Count(LogType::Error, "listener broke at 3"), 1u);
    EXPECT_EQ(Eval("return require('Common.Tools.event').frame"), "3");
    // The late hook is called separately and keeps its own count, untouched by the failing update.
    EXPECT_EQ(Eval("return require('Common.Tools.event').lateFrames"), "3");
}

// The helpers read text from outside (server options, stored settings, network frames): bad input gets
// nil and a reason, never an error.
class SampleHelpersTest : public SampleScriptsTest {
  protected:
    // Starts the domain but not the game, as the helpers can be required on their own. `settings`,
    // `frame` and `describe` are globals on purpose: each Eval is a chunk of its own, and locals
    // would be gone by the next one. `describe` sorts because pairs has no fixed order, and
    // math.type lets a test tell 40 from 40.0.
    void SetUp() override {
        StartEnv();
        Eval(R"lua(
settings = require("Common.Tools.settings")
frame = require("Common.Tools.frame")
-- A table as sorted "k=v:type" pairs, or "nil:" and the reason.
function describe(t, reason)
    if t == nil then return "nil:" .. tostring(reason) end
    if type(t) ~= "table" then return type(t) .. ":" .. tostring(t) end
    local parts = {}
    for k, v in pairs(t) do parts[#parts + 1] = tostring(k) .. "=" .. tostring(v) .. ":" .. (math.type(v) or type(v)) end
    table.sort(parts)
    return table.concat(parts, ",")
end
)lua");
    }
};

TEST_F(SampleHelpersTest, OptionTextIsParsedOrRefused) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A repeated key keeps its last value, and one closing semicolon is fine while an empty entry
    // in the middle is not. Text such as "0x10" or "inf" stays a string, although other number
    // readers would take it. Empty text is valid and gives an empty table, which describe shows as
    // "".
    const Case cases[] = {
        {"music=false; volume=0.5; lines=40", "lines=40:integer,music=false:boolean,volume=0.5:float"},
        {"  name = two words ;empty=;", "empty=:string,name=two words:string"},
        {"a=1;a=2", "a=2:integer"},
        {"hex=0x10;inf=inf;neg=-3", "hex=0x10:string,inf=inf:string,neg=-3:integer"},
        {"", ""},
        {"=1", "nil:malformed option text"},
        {"novalue", "nil:malformed option text"},
        {"a=1;;b=2", "nil:malformed option text"},
        {"a=1\nb=2", "nil:malformed option text"},
        {"k\xff=1", "nil:malformed option text"},
    };
    for (const Case& c : cases) {
        std::string quoted;
        // Writes each byte as a decimal Lua escape, so "a=1" becomes \97\61\49 and line breaks or
        // stray bytes reach the parser unchanged. The unsigned char matters: a signed \xff would
        // be written as -1.
        for (const unsigned char ch : std::string(c.text)) {
            quoted += fmt::format("\\{}", static_cast<int>(ch));
        }
        EXPECT_EQ(Eval("return describe(settings.ParseOptions('" + quoted + "'))"), c.expected) << c.text;
    }
    // The text is well formed, 2000 times four bytes, so only its length can be the reason for the
    // refusal.
    EXPECT_EQ(Eval("return describe(settings.ParseOptions(string.rep('a=1;', 2000)))"),
              "nil:option text too long (8000 bytes)");
    EXPECT_EQ(Eval("return describe(settings.ParseOptions(42))"),
              "nil:option text must be a string, got number");
}

TEST_F(SampleHelpersTest, SettingsJsonRoundTripsAndBadJsonIsRefused) {
    // Merge fills in the settings that are not given, so three values here are defaults. Numbers
    // come back from JSON as floats, which is why `lines` reads 25.0.
    EXPECT_EQ(Eval("return describe(settings.Decode(settings.Encode(settings.Merge({lang = 'de'}))))"),
              "lang=de:string,lines=25.0:float,music=true:boolean,volume=0.8:float");
    struct Case {
        // A Lua expression, not bare JSON: this lets a case build its text with string.rep or pass
        // nil.
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {"'{\"music\": tru'", "nil:bad settings JSON: "},
        {"'[1, 2]'", "lines"},  // an array decodes to a table too: keys 1 and 2
        {"'\"text\"'", "nil:settings JSON must be an object, got string"},
        {"string.rep('[', 5000) .. string.rep(']', 5000)", "nil:bad settings JSON: "},
        {"''", "nil:bad settings JSON: "},
        {"nil", "nil:settings text must be a string, got nil"},
    };
    for (const Case& c : cases) {
        const std::string result = Eval(std::string("return describe(settings.Decode(") + c.json + "))");
        // "lines" is a marker for the one case that decodes, which is compared whole. The refusals
        // are matched by their start, as the JSON reader's own message may follow the colon.
        if (std::string(c.expected) == "lines") {
            EXPECT_EQ(result, "1=1.0:float,2=2.0:float") << c.json;
            continue;
        }
        EXPECT_THAT(result, StartsWith(c.expected)) << c.json;
    }
    // Values JSON cannot hold are refused, not written half.
    EXPECT_THAT(Eval("return describe(settings.Encode({ volume = 1/0 }))"), StartsWith("nil:"));
}

TEST_F(SampleHelpersTest, FramesReadBackAndIncompleteOrHostileDataIsRefused) {
    // 42 is 0x2A, and the header holds the length with the highest byte first.
    EXPECT_EQ(Eval("return frame.HeaderHex(frame.Pack(string.rep('x', 42)))"), "00 00 00 2A");
    // Four header bytes and three payload bytes fill positions 1 to 7, so the next frame starts at
    // 8. The zero byte in the payload must not end it early; a changed payload would give "false"
    // instead of the position.
    EXPECT_EQ(
        Eval("local p = 'a\\0b' local s, nextPos = frame.Unpack(frame.Pack(p)) return s == p and nextPos"),
        "8");
    // Two frames back to back in one stream read in turn.
    EXPECT_EQ(Eval(R"(local stream = frame.Pack("one") .. frame.Pack("") .. frame.Pack("three")
local out, pos = {}, 1
while pos <= #stream do
    local payload
    payload, pos = assert(frame.Unpack(stream, pos))
    out[#out + 1] = "[" .. payload .. "]"
end
return table.concat(out))"),
              "[one][][three]");
    struct Case {
        const char* call;
        const char* expected;
    };
    // Lua's \10 is decimal, so that header promises ten bytes and "short" brings five. Four \255
    // bytes must read as an unsigned length, 4294967295 and not -1. A frame around 'abc' is seven
    // bytes long, so position 9 lies beyond its end.
    const Case cases[] = {
        {"frame.Unpack('')", "nil:incomplete header"},
        {"frame.Unpack('\\0\\0\\0')", "nil:incomplete header"},
        {"frame.Unpack('\\0\\0\\0\\10short')", "nil:incomplete payload: 5 of 10 bytes"},
        {"frame.Unpack('\\255\\255\\255\\255x')", "nil:incomplete payload: 1 of 4294967295 bytes"},
        {"frame.Unpack(frame.Pack('abc'), 9)", "nil:incomplete header"},
        {"frame.Unpack(frame.Pack('abc'), 0)", "nil:frame position must be a positive integer"},
        {"frame.Unpack(frame.Pack('abc'), 1.5)", "nil:frame position must be a positive integer"},
        {"frame.Unpack({})", "nil:frame data must be a string, got table"},
    };
    for (const Case& c : cases) {
        // The call is the last argument, so Lua passes on all its results and describe gets the
        // reason along with the nil.
        EXPECT_EQ(Eval(std::string("return describe(") + c.call + ")"), c.expected) << c.call;
    }
}

// The bot's rate comes from the environment: a number of spins a second, or no bot at all.
TEST_F(SampleHelpersTest, TheBotRateIsReadOrRefused) {
    // Kept as a global for the same reason as the helpers in SetUp: the calls below are separate
    // chunks.
    Eval("bot = require('Common.Tools.bot')");
    struct Case {
        const char* text;
        const char* expected;
    };
    // Zero is outside the range and 100 inside it. An unset variable and an empty one both count
    // as "not set", whereas text that is no usable rate is quoted back in the reason.
    const Case cases[] = {
        {"'1'", "number:1"},
        {"'0.5'", "number:0.5"},
        {"'100'", "number:100"},
        {"nil", "nil:not set"},
        {"''", "nil:not set"},
        {"'0'", "nil:REELSHELL_SAMPLE_BOT='0' is no rate of spins per second from above 0 to 100"},
        {"'-2'", "nil:REELSHELL_SAMPLE_BOT='-2' is no rate of spins per second from above 0 to 100"},
        {"'101'", "nil:REELSHELL_SAMPLE_BOT='101' is no rate of spins per second from above 0 to 100"},
        {"'fast'", "nil:REELSHELL_SAMPLE_BOT='fast' is no rate of spins per second from above 0 to 100"},
        {"'nan'", "nil:REELSHELL_SAMPLE_BOT='nan' is no rate of spins per second from above 0 to 100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(std::string("return describe(bot.ParseRate(") + c.text + "))"), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace LuaTest
