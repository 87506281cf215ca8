/*
 * Serves the sample scripts to a script domain from memory and reads back what they did. The
 * constructor loads the .lua files into a map by asset path and installs an asset source that
 * answers from it, except for the prelude, which is built on request. Once Common.Main pulls the
 * prelude in, prints and scene requests collect in two global Lua lists. The readers fetch those
 * lists with Eval, so they see the current domain only and need it running.
 */
#include "sample_scripts_support.h"

#include <fmt/format.h>

#include "platform/engine/type_info.h"
#include "support/temp_dir.h"

namespace LuaTest {
namespace {

constexpr const char* PreludeModule = "TestPrelude";

// print writes to the process's output; the tests read the lines back from the domain instead.
const std::string CapturePrints = R"lua(
TestPrinted = {}
TestSceneRequests = {}
print = function(...)
    local parts = table.pack(...)
    for i = 1, parts.n do parts[i] = tostring(parts[i]) end
    TestPrinted[#TestPrinted + 1] = table.concat(parts, "\t", 1, parts.n)
end
require("TestExec")
)lua";

}  // namespace

// The first parent_path drops the file name, the next two drop "boot" and "tests", which leaves
// the source root. Moving this file to another depth breaks the path.
std::filesystem::path SampleLuaDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "sample" / "content" /
           "Lua";
}

SampleScriptsTest::SampleScriptsTest() {
    Platform::TypeRegistry::Register(Framework::Core::MyGameManager::StaticType());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SampleLuaDir())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".lua") {
            continue;
        }
        const std::string relative = std::filesystem::relative(entry.path(), SampleLuaDir()).generic_string();
        // Common/Main.lua, for example, is stored under "Assets/Lua/Common/Main.lua.bytes". The
        // key has to match what LuaScriptLoader::AssetPath builds.
        modules["Assets/Lua/" + relative + ".bytes"] = TestSupport::ReadFile(entry.path());
    }
    // The prelude joins the first line of Common.Main, so the script's line numbers stay as they are.
    const std::string mainPath = Framework::LuaScriptLoader::AssetPath("Common.Main");
    // at() throws when the main script is not in the map, so a wrong directory or key shows here
    // and not as a puzzling failure in a test.
    modules[mainPath] = std::string("require('") + PreludeModule + "') " + modules.at(mainPath);
    // The prelude is made when it is loaded: it carries the generation of the domain that loads it.
    Framework::LuaScriptLoader::SetAssetSource(
        [this](const std::string& assetPath) -> std::optional<std::vector<uint8_t>> {
            std::string text;
            if (assetPath == Framework::LuaScriptLoader::AssetPath(PreludeModule)) {
                text = Prelude();
            } else if (const auto found = modules.find(assetPath); found != modules.end()) {
                text = found->second;
            } else {
                return std::nullopt;
            }
            return std::vector<uint8_t>(text.begin(), text.end());
        });
    host = Framework::Core::MyGameManager::Instance();
}

// CapturePrints goes first because it creates the list that the recording LoadScene appends to.
// `binding` is read when the prelude is loaded, so a test has to set it before StartGame.
std::string SampleScriptsTest::Prelude() const {
    // Both globals are always set, so what the scripts see does not depend on what this build binds.
    const std::string recordingLoad =
        "Engine = { SceneManager = { LoadScene = function(name) "
        "TestSceneRequests[#TestSceneRequests + 1] = name end } }\n";
    const std::string failingLoad =
        "Engine = { SceneManager = { LoadScene = function(name) error('no scene ' .. name) end } }\n";
    // Doubled braces are fmt's escape for single ones; in the first domain the text reads
    // Framework = { GLuaEnv = { ResetGeneration = 1 } }.
    const std::string generation = fmt::format("Framework = {{ GLuaEnv = {{ ResetGeneration = {} }} }}\n",
                                               Framework::GLuaEnv::ResetGeneration());
    const std::string nothing = "Engine = {}\nFramework = {}\n";
    switch (binding) {
        case Binding::None:
            return CapturePrints + nothing;
        case Binding::Full:
            return CapturePrints + recordingLoad + generation;
        case Binding::NoGeneration:
            return CapturePrints + recordingLoad + "Framework = {}\n";
        case Binding::FailingLoad:
            return CapturePrints + failingLoad + generation;
    }
    // Reached only with a value outside the enum; it gives the function a result on that path too.
    return CapturePrints + nothing;
}

void SampleScriptsTest::StartGame() {
    StartEnv();
    host->StartGame();
}

std::vector<std::string> SampleScriptsTest::Lines(const std::string& listName) {
    // The count is fetched separately because an empty list and a list holding one empty line both
    // join to "".
    const size_t count = std::stoul(Eval("return #" + listName));
    // Unit separators between the lines: printed text may hold newlines of its own.
    const std::string joined = Eval("return table.concat(" + listName + ", '\\31')");
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() < count) {
        // No separator follows the last line: find returns npos there and min turns it into the
        // end of the text.
        const size_t end = std::min(joined.find('\x1f', start), joined.size());
        lines.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> SampleScriptsTest::Printed() {
    return Lines("TestPrinted");
}

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
size_t SampleScriptsTest::PrintedCount(const std::string& fragment) {
    size_t count = 0;
    for (const std::string& line : Printed()) {
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::vector<std::string> SampleScriptsTest::SceneRequests() {
    return Lines("TestSceneRequests");
}

bool SampleScriptsTest::RunUntilSceneRequest(int maxFrames) {
    // The list is checked before each frame and once more after the last, so a request made in the
    // final frame still counts and `maxFrames` of 0 only looks.
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (Eval("return #TestSceneRequests") != "0") {
            return true;
        }
        Frame();
    }
    return Eval("return #TestSceneRequests") != "0";
}

}  // namespace LuaTest
