// A value of a value type held as a host object (`zlua.box`): scripts pass it where an object is expected
// and keep its exact type, which a bare Lua number or a by-value copy would lose. Each value type has one
// box type of the same full name, so a box reads as the type it holds.
#pragma once

#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace ZLua {

class ZLuaFunctionsBox {
  public:
    ZLuaFunctionsBox(const Platform::TypeInfo& valueType, const Platform::FieldType& valueFieldType,
                     Platform::Value value)
        : valueType_(&valueType), valueFieldType_(&valueFieldType), value_(std::move(value)) {}

    // The box type of a value type; `valueFieldType` must outlive the process (the type map's).
    static const Platform::TypeInfo& BoxType(const Platform::TypeInfo& valueType,
                                             const Platform::FieldType& valueFieldType);
    // A new box as a host value.
    static Platform::HostRef Make(const Platform::TypeInfo& valueType,
                                  const Platform::FieldType& valueFieldType, Platform::Value value);
    // The box behind a host value, or null when it is not one.
    static const ZLuaFunctionsBox* Of(const Platform::Value& value);
    static bool IsBoxType(const Platform::TypeInfo& type);

    const Platform::TypeInfo& ValueType() const { return *valueType_; }
    const Platform::FieldType& ValueFieldType() const { return *valueFieldType_; }
    const Platform::Value& Value() const { return value_; }

  private:
    const Platform::TypeInfo* valueType_;
    const Platform::FieldType* valueFieldType_;
    Platform::Value value_;
};

}  // namespace ZLua
