// Turns a module name given to require into the module's source, read from the resident Lua bundles, and
// opens the native modules that every script may rely on once a domain has started. Main thread only.
//
// The bundles are reached through one seam, the asset source: a function from an asset path
// ("Assets/Lua/Common/Main.lua.bytes") to the bytes of that text asset, or nothing when no resident bundle
// holds it (or the asset is not a text asset). It loads synchronously and keeps nothing resident: an
// asset request it makes is released as soon as the bytes are taken. The resource manager installs its
// synchronous text-asset load with SetAssetSource at game start; tests and tools install a map or a
// folder (FolderSource). With no source installed, every module is missing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

class LuaScriptLoader {
  public:
    using Bytes = std::vector<uint8_t>;
    using AssetSource = std::function<std::optional<Bytes>(const std::string& assetPath)>;

    static constexpr std::array<std::string_view, 4> NativeModuleOpenOrder = {"cjson", "cjson.safe", "lpeg",
                                                                              "bl_struct"};

    static LuaScriptLoader& Instance();

    // The module loader for GLuaEnv::Initialize: the module's bytes, or nothing (with one error line in
    // the engine log). Never throws.
    static std::optional<Bytes> OnCustomLoad(const std::string& fileName);
    // Called once after every start of the domain: registers the native modules, then requires them in
    // NativeModuleOpenOrder.
    void OnVmInitialized();

    // "Common.Tools.event" -> "Common/Tools/event.lua".
    static std::string ScriptPath(std::string_view moduleName);
    // "Common.Tools.event" -> "Assets/Lua/Common/Tools/event.lua.bytes".
    static std::string AssetPath(std::string_view moduleName);

    static void SetAssetSource(AssetSource source);
    // Reads assets as files below `root` (root + "/" + asset path). Paths with "..", NUL bytes or a
    // leading "/" are refused.
    static AssetSource FolderSource(std::string root);

  private:
    LuaScriptLoader() = default;
    void RegisterNativeModules();
    void OpenNativeModules();

    static AssetSource& Source();
};

}  // namespace Framework
