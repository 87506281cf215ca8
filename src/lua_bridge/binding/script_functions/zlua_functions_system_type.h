// The host's type object that `zlua.typeof` hands to scripts ("System.Type"): a host object naming one
// described type, with its names and kinds. There is one per type for the life of the process, so two
// lookups of one type give the same object (and the same userdata).
#pragma once

#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace ZLua {

class ZLuaFunctionsSystemType {
  public:
    explicit ZLuaFunctionsSystemType(const Platform::TypeInfo& type) : type_(&type) {}

    // The description of "System.Type" itself.
    static const Platform::TypeInfo& StaticType();
    static const Platform::FieldType& FieldType();
    // The type object of `type`, as a host value.
    static Platform::HostRef Of(const Platform::TypeInfo& type);
    // The type a host value names when it is a type object, else null.
    static const Platform::TypeInfo* Named(const Platform::Value& value);

    const Platform::TypeInfo& Type() const { return *type_; }

  private:
    const Platform::TypeInfo* type_;
};

}  // namespace ZLua
