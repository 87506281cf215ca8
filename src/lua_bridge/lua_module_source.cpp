/*
 * Wraps whatever a module loader returned in one variant and answers what the domain needs to
 * know: whether it is source, its bytes, or the type name to put in a refusal. Text and byte
 * vectors are stored whole, while another value is reduced to its type's name on entry. That name
 * comes from a fixed table for built-in kinds and from the demangled C++ name otherwise.
 */
#include "lua_bridge/lua_module_source.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace ZLua {
namespace {

std::string Demangle(const char* name) {
    int status = 0;
    // With a null buffer argument __cxa_demangle allocates the result with malloc, so it has to be
    // released with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    &std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

const std::unordered_map<std::type_index, const char*>& BuiltInNames() {
    static const std::unordered_map<std::type_index, const char*> names = {
        {typeid(bool), "System.Boolean"},       {typeid(char), "System.Char"},
        {typeid(int8_t), "System.SByte"},       {typeid(uint8_t), "System.Byte"},
        {typeid(int16_t), "System.Int16"},      {typeid(uint16_t), "System.UInt16"},
        {typeid(int32_t), "System.Int32"},      {typeid(uint32_t), "System.UInt32"},
        {typeid(int64_t), "System.Int64"},      {typeid(uint64_t), "System.UInt64"},
        {typeid(float), "System.Single"},       {typeid(double), "System.Double"},
        {typeid(std::string), "System.String"}, {typeid(void), "System.Void"},
    };
    return names;
}

}  // namespace

// A null pointer stays "no such module"; building a std::string from it would be undefined.
LuaModuleSource::LuaModuleSource(const char* text) {
    if (text != nullptr) {
        value_ = std::string(text);
    }
}

LuaModuleSource::LuaModuleSource(std::optional<std::vector<uint8_t>> bytes) {
    if (bytes) {
        value_ = std::move(*bytes);
    }
}

// The value itself is not kept, and an empty std::any counts as no module.
LuaModuleSource LuaModuleSource::Other(const std::any& value) {
    LuaModuleSource source;
    if (value.has_value()) {
        source.value_ = Foreign{HostTypeFullName(value.type())};
    }
    return source;
}

bool LuaModuleSource::IsSource() const {
    return std::holds_alternative<std::string>(value_) ||
           std::holds_alternative<std::vector<uint8_t>>(value_);
}

// The view points into this object's own storage, so it must not outlive the object or a new
// assignment to it.
std::string_view LuaModuleSource::Bytes() const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        return *text;
    }
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value_)) {
        return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
    }
    return {};
}

std::string LuaModuleSource::TypeFullName() const {
    if (const auto* foreign = std::get_if<Foreign>(&value_)) {
        return foreign->typeFullName;
    }
    if (std::holds_alternative<std::vector<uint8_t>>(value_)) {
        return "System.Byte[]";
    }
    return IsNull() ? std::string() : "System.String";
}

std::string HostTypeFullName(const std::type_info& type) {
    // The table is consulted first because a standard type such as std::string demangles to a long
    // template name.
    if (const auto found = BuiltInNames().find(std::type_index(type)); found != BuiltInNames().end()) {
        return found->second;
    }
    std::string name = Demangle(type.name());
    // Each replacement shrinks two characters to one, so the search resumes at at + 1.
    // "Game::UI::Panel" changes at 4 to "Game.UI::Panel", then at 7 to "Game.UI.Panel".
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) {
        name.replace(at, 2, ".");
    }
    return name;
}

}  // namespace ZLua
