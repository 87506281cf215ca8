// What a module loader hands back for one module name: the module's source (text or bytes), nothing when
// it has no such module, or some other value, which the domain refuses with its type's name.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ZLua {

class LuaModuleSource {
  public:
    // No such module.
    LuaModuleSource() = default;
    LuaModuleSource(std::nullopt_t) {}
    LuaModuleSource(std::string text) : value_(std::move(text)) {}
    LuaModuleSource(const char* text);
    LuaModuleSource(std::vector<uint8_t> bytes) : value_(std::move(bytes)) {}
    LuaModuleSource(std::optional<std::vector<uint8_t>> bytes);
    // Any other value a loader may produce; it is not a source, and the module load fails naming its type.
    static LuaModuleSource Other(const std::any& value);

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsSource() const;
    // The source bytes; empty unless IsSource().
    std::string_view Bytes() const;
    // "namespace.name" of what the loader returned, for the refusal message.
    std::string TypeFullName() const;

  private:
    struct Foreign {
        std::string typeFullName;
    };
    std::variant<std::monostate, std::string, std::vector<uint8_t>, Foreign> value_;
};

// Module name as given to require ("Common.Tools.event") in, the module's source out.
using LuaModuleLoader = std::function<LuaModuleSource(const std::string& moduleName)>;

// The name under which scripts and messages know a host type: "System.Int32" for the built-in kinds,
// otherwise the C++ name with "::" written as ".".
std::string HostTypeFullName(const std::type_info& type);

}  // namespace ZLua
