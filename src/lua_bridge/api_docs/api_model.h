// What scripts see of a set of host types, read from the same type descriptions the binding works from and
// put in the binding's terms: type tables reached by their dotted full names, static members called with
// ".", instance methods with ":", constructors by calling the type table, enumerations as numbers, byte
// arrays as strings, callbacks as functions. The editor annotations and the reference are written from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/type_info.h"

namespace ZLua {

enum class ApiTypeKind { Class, StaticClass, Struct, Enum };

struct ApiParam {
    std::string name;
    std::string type;  // in annotation terms ("integer", "Framework.AppInfo", "fun(ok: boolean)")
    bool optional = false;
};

struct ApiFunction {
    std::string name;
    bool isStatic = false;
    std::vector<ApiParam> params;
    std::string result;    // empty: returns nothing
    int genericArity = 0;  // type tables to pass first, or to zlua.inflate
    bool isAlias = false;  // another name of the overload before it
    bool isExtension = false;
};

struct ApiField {
    std::string name;
    std::string type;
    bool isStatic = false;
    bool canRead = false;
    bool canWrite = false;
    bool isCallback = false;  // an event: set a function to be called
};

struct ApiEnumValue {
    std::string name;
    int64_t value = 0;
};

struct ApiType {
    std::string fullName;   // as the binding names it
    std::string className;  // a name the annotations can carry
    // The dotted path that reaches the type table from the globals; empty when no such path exists.
    std::string luaPath;
    std::string base;  // the className of the nearest described base; empty: none
    ApiTypeKind kind = ApiTypeKind::Class;
    bool isFlags = false;
    std::vector<ApiField> fields;
    std::vector<ApiFunction> methods;  // overloads side by side, in declaration order
    std::vector<std::vector<ApiParam>> constructors;
    std::string indexKey;  // the indexer's key and value types; empty: no indexer
    std::string indexValue;
    std::vector<ApiEnumValue> enumValues;
};

class ApiModel {
  public:
    // The types in name order; a type that another one refers to but which is not among them is written
    // as its nearest base among them, else as "any".
    static ApiModel Build(std::span<const Platform::TypeInfo* const> types);

    const std::vector<ApiType>& Types() const { return types_; }
    // The dotted namespaces and outer types that lead to the types, each once, outer first.
    const std::vector<std::string>& Tables() const { return tables_; }

    // "System.Action`1[System.Int32]" -> "System_Action_1_System_Int32_": letters, digits, "_" and ".".
    static std::string ClassNameOf(std::string_view fullName);
    // True when `name` is a Lua name (and no keyword).
    static bool IsLuaName(std::string_view name);

  private:
    std::vector<ApiType> types_;
    std::vector<std::string> tables_;
};

}  // namespace ZLua
