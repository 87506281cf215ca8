/*
 * Chooses the text of a script value by the kind it holds. Empty values and references to objects
 * that are gone give the caller's null text; live objects use their type's own toString or else
 * its full name. Lists and callables give fixed type names, and the rest goes through the
 * framework's formatting.
 */
#include "platform/engine/script_value_text.h"

#include "base/composite_format.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace Platform {
namespace {

std::string ObjectText(const std::weak_ptr<Object>& weak, std::string_view nullText) {
    const std::shared_ptr<Object> object = weak.lock();
    // A destroyed object can still be held by other owners, so a successful lock alone does not
    // prove it usable.
    if (!object || object->IsDestroyed()) {
        return std::string(nullText);
    }
    const TypeInfo& type = object->GetTypeInfo();
    // toString expects the pointer that fromObject makes from the Object base, so both must be
    // present.
    if (type.toString && type.fromObject != nullptr) {
        return type.toString(type.fromObject(object.get()));
    }
    return type.fullName;
}

std::string HostText(const HostRef& ref, std::string_view nullText) {
    if (!ref.object || ref.type == nullptr) {
        return std::string(nullText);
    }
    return ref.type->toString ? ref.type->toString(ref.object.get()) : ref.type->fullName;
}

}  // namespace

std::string ScriptValueText(const Value& value, std::string_view nullText) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return std::string(nullText);
            } else if constexpr (std::is_same_v<V, std::weak_ptr<Object>>) {
                return ObjectText(v, nullText);
            } else if constexpr (std::is_same_v<V, HostRef>) {
                return HostText(v, nullText);
            } else if constexpr (std::is_same_v<V, std::shared_ptr<ValueList>>) {
                return "System.Object[]";
            } else if constexpr (std::is_same_v<V, std::shared_ptr<Callable>>) {
                return "System.Delegate";
            } else {
                return Framework::TextForm(Framework::FormatValue(v));
            }
        },
        value);
}

}  // namespace Platform
