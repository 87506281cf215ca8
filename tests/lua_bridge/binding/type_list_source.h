// A script type source over a fixed list of described types, for tests that give a domain their own
// types: a type is found by its full name, and a namespace exists while some listed type lies in it.
#pragma once

#include <string_view>
#include <vector>

#include "lua_bridge/binding/zlua_binding.h"
#include "platform/engine/type_info.h"

namespace BindingTests {

class TypeListSource : public ZLua::ScriptTypeSource {
  public:
    explicit TypeListSource(std::vector<const Platform::TypeInfo*> types) : types_(std::move(types)) {}

    const Platform::TypeInfo* Find(std::string_view fullName) const override {
        for (const Platform::TypeInfo* type : types_) {
            if (type->fullName == fullName) {
                return type;
            }
        }
        return nullptr;
    }
    bool IsNamespace(std::string_view prefix) const override {
        for (const Platform::TypeInfo* type : types_) {
            const std::string_view name = type->fullName;
            if (name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] == '.') {
                return true;
            }
        }
        return false;
    }

  private:
    std::vector<const Platform::TypeInfo*> types_;
};

}  // namespace BindingTests
