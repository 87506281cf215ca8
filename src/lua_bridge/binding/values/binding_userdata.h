// The layout of the binding's userdata and how to recognise one. "byobj" userdata refer to a host object:
// an engine object (by weak reference, so a destroyed object is refused instead of dangling), a host object
// held by shared ownership, or a host callable. "byval" userdata carry a copy of a structure in a slot of
// the domain's payload pages. Both start with the same header; a value is taken for a binding userdata only
// when its size, its header and its metatable all agree (the metatable is compared by address, one
// pointer read, rather than looked up in).
#pragma once

#include <cstdint>
#include <memory>

#include "lua_bridge/binding/types/type_record.h"
#include "lua_bridge/binding/values/byval_pages.h"
#include "lua_bridge/lua_api.h"
#include "platform/engine/object.h"
#include "platform/engine/value.h"

namespace ZLua {

enum class UserdataKind : uint8_t { ByObj, ByVal };
enum class ObjectHold : uint8_t { Engine, Shared, Callable, Gone };

struct UserdataHeader {
    static constexpr uint32_t Magic = 0x7a6c7564;  // "zlud"
    uint32_t magic = Magic;
    UserdataKind kind = UserdataKind::ByObj;
    TypeRecord* record = nullptr;
    // The address of the metatable the userdata was made with (lua_topointer): the header is believed
    // only while the userdata still has that metatable.
    const void* metatable = nullptr;
};

struct ByObjUserdata {
    UserdataHeader header;
    ObjectHold hold = ObjectHold::Gone;
    void* self = nullptr;  // the object as a pointer to header.record->type
    // The type the object really is (engine objects: their run-time type; host objects: the type they were
    // handed over as), which may be hidden from scripts behind the record's visible base.
    const Platform::TypeInfo* actual = nullptr;
    Platform::Object* engine = nullptr;
    std::weak_ptr<Platform::Object> weak;
    std::shared_ptr<void> strong;
    std::shared_ptr<Platform::Callable> callable;

    // The address that identifies the object (one userdata per address and domain).
    const void* Identity() const;
    bool Alive() const;
};

// A structure's payload lives in a slot of the domain's pages when the structure has something to destroy
// (the finalizer gives it back), else inside the userdata itself, after this header (slot.page null): such
// a userdata needs no finalizer, which costs the collector more than the whole rest of its life.
struct ByValUserdata {
    UserdataHeader header;
    ByValPages::Slot slot;

    bool Inline() const { return slot.page == nullptr; }

    bool Released() const { return slot.storage == nullptr; }
};

// The live object behind a binding userdata, as the member and method paths use it.
struct LiveInstance {
    UserdataHeader* header = nullptr;
    void* object = nullptr;  // a pointer to header->record->type

    // The object as a pointer to `declaring` (its record's type or a base of it).
    void* As(const Platform::TypeInfo& declaring) const;
};

class BindingUserdata {
  public:
    BindingUserdata() = delete;

    // The header of the binding userdata at `index`, or null for any other value. Never raises.
    static UserdataHeader* From(lua_State* L, int index) noexcept;
    static ByObjUserdata* AsByObj(UserdataHeader* header) {
        return header != nullptr && header->kind == UserdataKind::ByObj
                   ? reinterpret_cast<ByObjUserdata*>(header)
                   : nullptr;
    }
    static ByValUserdata* AsByVal(UserdataHeader* header) {
        return header != nullptr && header->kind == UserdataKind::ByVal
                   ? reinterpret_cast<ByValUserdata*>(header)
                   : nullptr;
    }
    static const char* KindName(UserdataKind kind) { return kind == UserdataKind::ByObj ? "byobj" : "byval"; }

    // The object as a pointer to its record's type, or null (destroyed, released, collected).
    static void* Self(UserdataHeader* header) noexcept;
    // The one check that a userdata's object is still there: Self, or null with the refusal recorded
    // ("zlua: ByVal userdata has been released", "zlua: host object has been destroyed: %s").
    static void* LiveSelf(UserdataHeader& header) noexcept;
    // The live object at `index` for a member or method of `owner`: a binding userdata of `owner` or a
    // subclass whose object is still there; false with the refusal recorded.
    static bool CheckInstance(lua_State* L, int index, const Platform::TypeInfo& owner,
                              LiveInstance& out) noexcept;
    // The live object at `index` as a pointer to `declaring` (`owner` or a base of it) when the value is a
    // binding userdata of `owner` or a subclass; null for anything else, refused or not. The straight call
    // paths use it and leave the refusals to the full path.
    static void* LiveAs(lua_State* L, int index, const Platform::TypeInfo& owner,
                        const Platform::TypeInfo& declaring) noexcept;
    // The payload of a live "byval" userdata of the structure `type` at `index`, or null for anything else.
    // The one taking of a structure by value, on the full path and the straight ones. Never raises.
    static void* PayloadOf(lua_State* L, int index, const Platform::TypeInfo& type) noexcept {
        ByValUserdata* value = AsByVal(From(L, index));
        return value != nullptr && value->header.record->type == &type ? value->slot.storage : nullptr;
    }
    // The host value the userdata carries (structures: a fresh copy). False when it is gone or the copy
    // cannot be made.
    static bool ToValue(UserdataHeader* header, Platform::Value& out) noexcept;

    // Gives the payload back without destroying it (no value was made in it); the userdata then reads as
    // released.
    static void AbandonPayload(ByValUserdata& byval) noexcept;

    // Finalizers, shared by every binding metatable of the kind; ByValGc also releases a payload for
    // __close.
    static int ByObjGc(lua_State* L);
    static int ByValGc(lua_State* L);
};

}  // namespace ZLua
