// The sample game's own scripts (sample/content/Lua) in a running engine with the game host, served under
// the asset paths that the content pipeline gives them. A prelude that the test loader puts in front of
// "Common.Main" records what the scripts print and stands in for the host binding that scripts will get:
// Engine.SceneManager.LoadScene (which records the scene asked for) and the host's domain generation.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "boot/my_game_manager.h"
#include "lua_bridge/lua_test_support.h"

namespace LuaTest {

// sample/content/Lua in the source tree.
std::filesystem::path SampleLuaDir();

class SampleScriptsTest : public LuaEnvTest {
  public:
    // What the stand-in binding offers the scripts.
    enum class Binding {
        None,          // nothing bound
        Full,          // LoadScene and the generation
        NoGeneration,  // LoadScene only
        FailingLoad,   // LoadScene raises
    };

  protected:
    SampleScriptsTest();

    // Starts the game as the "StartGame" state does: environment, native modules, Common.Main, Start.
    void StartGame();
    // Lines the scripts printed in the current domain, in order.
    std::vector<std::string> Printed();
    size_t PrintedCount(const std::string& fragment);
    // Scenes the scripts asked Engine.SceneManager.LoadScene for in the current domain.
    std::vector<std::string> SceneRequests();
    // Runs frames until the scripts asked for a scene or `maxFrames` passed; true when they asked.
    bool RunUntilSceneRequest(int maxFrames);

    Binding binding = Binding::None;
    Framework::Core::MyGameManager* host = nullptr;

  private:
    std::string Prelude() const;
    std::vector<std::string> Lines(const std::string& listName);
};

}  // namespace LuaTest
