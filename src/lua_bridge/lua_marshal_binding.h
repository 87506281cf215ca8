// The resolved form of a marshal annotation, built once by the binding for each annotated place, and the
// rules that an annotation must satisfy (each broken rule throws LuaMarshalAsConfigurationException with
// the message that names the place).
#pragma once

#include <string>
#include <vector>

#include "lua_bridge/lua_marshal_as_attribute.h"
#include "lua_bridge/lua_marshal_type.h"

namespace Platform {
class TypeInfo;
struct MemberInfo;
}  // namespace Platform

namespace ZLua {

struct LuaMarshalMemberBinding {
    std::string ClrName;  // without the optional mark
    bool IsOptional = false;
    const Platform::MemberInfo* Member = nullptr;
    // The type whose description holds Member (the value's type or one of its bases): accessors take the
    // object as a pointer to it.
    const Platform::TypeInfo* Declaring = nullptr;
};

// Where an annotation sits, as the rules and their messages need it.
enum class LuaMarshalTarget { Type, Field, Property, Parameter, ReturnValue };

struct LuaMarshalSite {
    LuaMarshalTarget target = LuaMarshalTarget::Parameter;
    std::string ownerName;                          // the declaring type's full name
    std::string memberName;                         // the field, property or method
    const Platform::TypeInfo* valueType = nullptr;  // the annotated value's type, for composite members
    bool valueIsNullable = false;                   // declared as std::optional
    std::string valueTypeName;                      // the annotated value's type, for messages
    LuaMarshalDirection direction = LuaMarshalDirection::HostToScript;
};

class LuaMarshalBinding {
  public:
    LuaMarshalBinding(LuaMarshalType type, std::vector<LuaMarshalMemberBinding> members);

    // No annotation: the binding's rule for the declared type.
    static const LuaMarshalBinding& Default();

    // Checks the annotation at `site` and resolves its members; a null annotation resolves to Default.
    static LuaMarshalBinding Resolve(const LuaMarshalAsAttribute* attribute, const LuaMarshalSite& site);

    LuaMarshalType MarshalType() const { return marshalType_; }
    const std::vector<LuaMarshalMemberBinding>& Members() const { return members_; }
    // Lua stack slots the value takes: one per member for UnpackedValues, otherwise one.
    int StackSlots() const;
    bool IsComposite() const;

  private:
    LuaMarshalType marshalType_;
    std::vector<LuaMarshalMemberBinding> members_;
};

}  // namespace ZLua
