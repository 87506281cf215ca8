/*
 * Maps module names to asset paths, fetches their bytes through one replaceable source function,
 * and opens the native modules after a domain start. A load goes from OnCustomLoad through
 * ScriptPath to the installed source, and a failure is logged and returned as nothing.
 * OnVmInitialized needs a running domain, since it registers modules with the VM and then calls
 * the script-side require.
 */
#include "lua_bridge/lua_script_loader.h"

#include <exception>

#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/zlua_native.h"
#include "platform/engine/debug.h"
#include "util/file_util.h"
#include "util/g_string.h"

namespace Framework {
namespace {

// Splits on both slash kinds and refuses a segment that is exactly "..": in "a/../b" the second
// segment spans 2 to 4 and fails, while "a..b" passes as one ordinary name.
bool IsSafeAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // When no separator is left, end equals size() and start becomes size() + 1, which ends the
    // loop. A start equal to size() is still a valid argument for substr.
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

LuaScriptLoader& LuaScriptLoader::Instance() {
    static LuaScriptLoader loader;
    return loader;
}

// A function-local static is built on first use, so a source can be installed even during the
// static initialisation of another file.
LuaScriptLoader::AssetSource& LuaScriptLoader::Source() {
    static AssetSource source;
    return source;
}

void LuaScriptLoader::SetAssetSource(AssetSource source) {
    Source() = std::move(source);
}

std::string LuaScriptLoader::ScriptPath(std::string_view moduleName) {
    // Dots become folders before the extension is added, so only the module name's dots change.
    return GString::Rent().Append(moduleName).Replace(".", "/").Append(".lua").ToString();
}

std::string LuaScriptLoader::AssetPath(std::string_view moduleName) {
    const std::string scriptPath = ScriptPath(moduleName);
    return GString::Build("Assets/Lua/", scriptPath, ".bytes");
}

std::optional<LuaScriptLoader::Bytes> LuaScriptLoader::OnCustomLoad(const std::string& fileName) {
    const std::string scriptPath = ScriptPath(fileName);
    const std::string assetPath = GString::Build("Assets/Lua/", scriptPath, ".bytes");
    std::optional<Bytes> bytes;
    try {
        // Calling an empty std::function would throw bad_function_call; skipping it leaves `bytes`
        // empty, and the missing-asset message below is logged.
        if (Source()) {
            bytes = Source()(assetPath);
        }
    } catch (const std::exception& e) {
        Platform::Debug::LogError(GString::Build("Load lua script failed : ", scriptPath, " : ", e.what()));
        // Returning here keeps a thrown error from also being logged as a missing asset.
        return std::nullopt;
    }
    if (!bytes) {
        Platform::Debug::LogError(GString::Build("Load lua script failed : ", scriptPath,
                                                 ", You should preload assetbundle first!!!"));
    }
    return bytes;
}

// Registration comes first so that require can find the modules. A failed registration is only
// logged, and the opening is still attempted.
void LuaScriptLoader::OnVmInitialized() {
    RegisterNativeModules();
    OpenNativeModules();
}

void LuaScriptLoader::RegisterNativeModules() {
    const int32_t result = zlua_register_modules();
    if (result != 0) {
        Platform::Debug::LogError(GString::Build("zlua_register_modules 失败(", result,
                                                 ")：必须在 LuaAppDomain.Initialize 之后调用"));
    }
}

void LuaScriptLoader::OpenNativeModules() {
    const auto require = GLuaEnv::GetFunction<void(const std::string&)>("_G", "require");
    if (!require) {
        return;
    }
    for (const std::string_view name : NativeModuleOpenOrder) {
        // One module that fails to open must not keep the others from the scripts.
        try {
            // The explicit std::string is needed because a string_view does not convert to one
            // implicitly.
            require(std::string(name));
        } catch (const std::exception& e) {
            Platform::Debug::LogError(GString::Build("zLua require '", name, "' exception : ", e.what()));
        }
    }
}

LuaScriptLoader::AssetSource LuaScriptLoader::FolderSource(std::string root) {
    return [root = std::move(root)](const std::string& assetPath) -> std::optional<Bytes> {
        // Only the asset path is checked, on each request; `root` is used as given. A refused path
        // looks like a missing asset to OnCustomLoad.
        if (!IsSafeAssetPath(assetPath)) {
            return std::nullopt;
        }
        return FileUtil::ReadAllBytes(root + "/" + assetPath);
    };
}

}  // namespace Framework
