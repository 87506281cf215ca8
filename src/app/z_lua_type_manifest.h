// The shell's declaration of what downloaded scripts may use: the host types whose public members they
// call, the callable types into which their functions may be turned, and a name filter of types that must
// stay hidden. The lists are filled on first use and never change; safe to read from any thread.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "lua_bridge/binding/zlua_binding.h"
#include "platform/engine/type_info.h"

class ZLuaTypeManifest {
  public:
    ZLuaTypeManifest() = delete;

    static constexpr size_t EXCLUDE_COUNT = 43;

    // The host types scripts may call, in declaration order (global namespace, then Framework and its
    // namespaces, then the engine's facilities). Includes types the filter hides; TypeSource() does not.
    static const std::vector<const Platform::TypeInfo*>& LuaCallHost();
    // The callable types into which a script function may be converted.
    static const std::vector<std::shared_ptr<const Platform::CallableSignature>>& HostCallLua();

    // True when the type's full name contains an Exclude entry (ordinal, first match in list order). A
    // null type or one without a full name is not excluded.
    static bool IsExcluded(const Platform::TypeInfo* type);
    static bool IsExcluded(std::string_view fullName);
    // The filter's entries, in order, for checks and diagnostics.
    static std::span<const std::string_view> ExcludedNames() { return Exclude; }

    // What the binding offers scripts: the LuaCallHost types that the filter lets through, found by full
    // name; namespaces are the dotted prefixes of those names.
    static std::shared_ptr<const ZLua::ScriptTypeSource> TypeSource();
    // The LuaCallHost types that the filter lets through, in declaration order: what TypeSource() offers
    // by name, and what the editor annotations and the reference describe.
    static std::vector<const Platform::TypeInfo*> ScriptVisibleTypes();

  private:
    static const std::array<std::string_view, EXCLUDE_COUNT> Exclude;
};
