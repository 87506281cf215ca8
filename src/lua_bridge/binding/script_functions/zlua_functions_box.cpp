/*
 * Wraps a value in a shared host object whose type description is created on demand, once per
 * value type, and kept in a process-wide table. Make obtains that description and pairs it with a
 * new box; Of goes the other way and recognises a box by finding its description in the same
 * table. One mutex guards the table. The description's hooks receive the bare object pointer and
 * cast it back, so it must be paired with no other kind of object.
 */
#include "lua_bridge/binding/script_functions/zlua_functions_box.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

namespace ZLua {
namespace {

using Platform::FieldKind;
using Platform::TypeInfo;

struct Boxes {
    std::mutex mutex;
    // Descriptions are held by pointer, so references handed out stay valid when the map grows.
    std::unordered_map<const TypeInfo*, std::unique_ptr<TypeInfo>> byValueType;
    std::unordered_map<const TypeInfo*, const TypeInfo*> valueTypeOfBox;
};

Boxes& TheBoxes() {
    static Boxes boxes;
    return boxes;
}

const ZLuaFunctionsBox& Self(const void* self) {
    return *static_cast<const ZLuaFunctionsBox*>(self);
}

// Enum values print their entry's name, or the number when no entry matches. Host values use their
// type's own toString, and whatever remains prints the type name.
std::string Text(const ZLuaFunctionsBox& box) {
    const Platform::Value& value = box.Value();
    const TypeInfo& type = box.ValueType();
    if (const auto* i = std::get_if<int64_t>(&value)) {
        if (const Platform::EnumEntry* entry = type.isEnum ? type.FindEnum(*i) : nullptr) {
            return entry->name;
        }
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return fmt::format("{}", *d);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? "True" : "False";
    }
    if (const auto* ref = std::get_if<Platform::HostRef>(&value);
        ref != nullptr && ref->object && type.toString) {
        return type.toString(ref->object.get());
    }
    return type.fullName;
}

}  // namespace

const TypeInfo& ZLuaFunctionsBox::BoxType(const TypeInfo& valueType,
                                          const Platform::FieldType& valueFieldType) {
    Boxes& boxes = TheBoxes();
    std::lock_guard lock(boxes.mutex);
    // Lookup and creation share one lock, so two threads cannot end up with two descriptions for
    // one value type. The field type of the first call is the one kept.
    std::unique_ptr<TypeInfo>& info = boxes.byValueType[&valueType];
    if (!info) {
        info = std::make_unique<TypeInfo>();
        info->fullName = valueType.fullName;
        Platform::MemberInfo member;
        member.name = "Value";
        member.type = valueFieldType;
        member.get = [](const void* self) { return Self(self).Value(); };
        info->members.push_back(std::move(member));
        info->toString = [](const void* self) { return Text(Self(self)); };
        boxes.valueTypeOfBox.emplace(info.get(), &valueType);
    }
    return *info;
}

Platform::HostRef ZLuaFunctionsBox::Make(const TypeInfo& valueType, const Platform::FieldType& valueFieldType,
                                         Platform::Value value) {
    const TypeInfo& boxType = BoxType(valueType, valueFieldType);
    return Platform::HostRef{&boxType,
                             std::make_shared<ZLuaFunctionsBox>(valueType, valueFieldType, std::move(value))};
}

// Takes the same non-recursive mutex as BoxType, so neither may call the other while holding it.
bool ZLuaFunctionsBox::IsBoxType(const TypeInfo& type) {
    Boxes& boxes = TheBoxes();
    std::lock_guard lock(boxes.mutex);
    return boxes.valueTypeOfBox.contains(&type);
}

const ZLuaFunctionsBox* ZLuaFunctionsBox::Of(const Platform::Value& value) {
    const auto* ref = std::get_if<Platform::HostRef>(&value);
    // The description check is what makes the cast below valid. The result does not own the box
    // and lasts as long as some host value shares it.
    if (ref == nullptr || ref->type == nullptr || !ref->object || !IsBoxType(*ref->type)) {
        return nullptr;
    }
    return static_cast<const ZLuaFunctionsBox*>(ref->object.get());
}

}  // namespace ZLua
