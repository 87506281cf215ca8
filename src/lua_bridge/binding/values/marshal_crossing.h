// The marshal kinds that change how a value crosses beyond its declared type's rule: Table (a Lua table
// keyed by member names), UnpackedValues (one Lua value per member), UserData (a userdata that refers to
// the host value even where the rule would copy it) and ActualTypeUserData (a userdata of the object's
// run-time type), and nullable values. The annotation in effect is the value's own, else its type's; it is
// checked for the place it is used at (a field, a property, a parameter, a result) when that place is
// used, and refused there with the configuration message.
#pragma once

#include <string>
#include <string_view>

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/lua_api.h"
#include "lua_bridge/lua_marshal_binding.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace ZLua {

// Where a value crosses, as the messages name it ("%s.%s": the declaring type and the member or method).
struct MarshalPlace {
    LuaMarshalTarget target = LuaMarshalTarget::Parameter;
    std::string_view owner;
    std::string_view member;
};

class MarshalCrossing {
  public:
    MarshalCrossing() = delete;

    // True when `type` crosses by one of the kinds above or is nullable. Cheap: no lookups beyond the type.
    // Lists keep their own Table form (a Lua sequence); only objects and structures have a userdata form.
    static bool Applies(const Platform::FieldType& type) noexcept {
        if (type.nullable) {
            return true;
        }
        const int kind = type.marshalAs != 0 ? type.marshalAs : TypeLevelKind(type);
        if (kind == static_cast<int>(LuaMarshalType::Table) ||
            kind == static_cast<int>(LuaMarshalType::UnpackedValues)) {
            return type.kind != Platform::FieldKind::List && type.kind != Platform::FieldKind::Bytes;
        }
        const bool reference = kind == static_cast<int>(LuaMarshalType::UserData) ||
                               kind == static_cast<int>(LuaMarshalType::ActualTypeUserData);
        return reference &&
               (type.kind == Platform::FieldKind::Object || type.kind == Platform::FieldKind::Struct);
    }
    // The place of a value that no member or method names: its type ("Framework.Location.GpsFix").
    static MarshalPlace PlaceOf(const Platform::FieldType& type, LuaMarshalTarget target) noexcept;

    // The annotation in effect at `place`, checked; false with the configuration message recorded.
    static bool Resolve(const Platform::FieldType& type, const MarshalPlace& place,
                        LuaMarshalDirection direction, LuaMarshalBinding& out) noexcept;

    // Lua -> host. UnpackedValues reads binding.StackSlots() values from `index` on; `position` is the
    // script position of the first of them. False with the refusal recorded.
    static bool Check(BindingDomain& domain, lua_State* L, int index, const Platform::FieldType& type,
                      const LuaMarshalBinding& binding, const MarshalPlace& place, int position,
                      Platform::Value& out) noexcept;
    // As Check for a place that resolves its annotation itself (ValueCrossing's callers without one).
    static bool CheckAt(BindingDomain& domain, lua_State* L, int index, const Platform::FieldType& type,
                        const MarshalPlace& place, int position, Platform::Value& out) noexcept;
    // How well the Lua values from `index` on fit; never raises.
    static int Score(lua_State* L, int index, const Platform::FieldType& type,
                     const LuaMarshalBinding& binding) noexcept;
    static int ScoreAt(lua_State* L, int index, const Platform::FieldType& type) noexcept;

    // Host -> Lua at `place`: one value, or one per member for UnpackedValues. Raises (the configuration
    // message, memory, the refusals of the values inside); no host value of this frame is left behind.
    static void PushAt(BindingDomain& domain, lua_State* L, const Platform::Value& value,
                       const Platform::FieldType& type, const MarshalPlace& place);

  private:
    static int TypeLevelKind(const Platform::FieldType& type) noexcept;

    // How PushAt goes on once the annotation is resolved: composites are pushed (or refused) by then; the
    // other forms push where a Lua error skips no host value.
    enum class PushForm { Pushed, Failed, Reference, ActualReference, ByRule };
    static PushForm PreparePush(BindingDomain& domain, lua_State* L, const Platform::Value& value,
                                const Platform::FieldType& type, const MarshalPlace& place) noexcept;
};

}  // namespace ZLua
