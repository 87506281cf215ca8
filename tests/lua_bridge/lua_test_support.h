// A running engine with a script environment fed from in-memory modules, for the bridge's tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_script_loader.h"
#include "lua_bridge/zlua_native.h"
#include "platform/engine/routine.h"
#include "support/engine_fixture.h"

namespace LuaTest {

class LuaEnvTest : public TestSupport::EngineTest {
  protected:
    LuaEnvTest();
    ~LuaEnvTest() override;

    // Makes `module` (a require name) loadable with `source`.
    void AddModule(const std::string& module, std::string source);
    void RemoveModule(const std::string& module);
    // Asset paths the loader asked for, in order.
    const std::vector<std::string>& Requests() const { return requests_; }

    // Initializes the environment with the script loader and opens the native modules, as game start does.
    void StartEnv();
    // Runs a routine on a helper object until it ends (at most `maxFrames` frames); false when it did not.
    bool RunToEnd(Platform::Routine routine, int maxFrames = 10);
    // Runs a chunk in the domain and returns tostring of its result ("" for nil).
    std::string Eval(const std::string& code);

    ZLua::LuaDomainStats Stats() const { return ZLua::ZLuaNative::Domain().Stats(); }

    std::map<std::string, std::string> modules;

  private:
    std::vector<std::string> requests_;
};

}  // namespace LuaTest
