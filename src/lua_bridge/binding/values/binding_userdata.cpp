#include "lua_bridge/binding/values/binding_userdata.h"

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/refusal.h"
#include "platform/engine/type_info.h"

namespace ZLua {

const void* ByObjUserdata::Identity() const {
    switch (hold) {
        case ObjectHold::Engine:
            return engine;
        case ObjectHold::Shared:
            return strong.get();
        case ObjectHold::Callable:
            return callable.get();
        case ObjectHold::Gone:
            break;
    }
    return nullptr;
}

bool ByObjUserdata::Alive() const {
    switch (hold) {
        case ObjectHold::Engine:
            return !weak.expired() && !engine->IsDestroyed();
        case ObjectHold::Shared:
        case ObjectHold::Callable:
            return true;
        case ObjectHold::Gone:
            break;
    }
    return false;
}

UserdataHeader* BindingUserdata::From(lua_State* L, int index) noexcept {
    // Light userdata have no length, so the size check also keeps them out.
    auto* header = static_cast<UserdataHeader*>(lua_touserdata(L, index));
    if (header == nullptr || lua_rawlen(L, index) < sizeof(UserdataHeader) ||
        header->magic != UserdataHeader::Magic || lua_getmetatable(L, index) == 0) {
        return nullptr;
    }
    const void* metatable = lua_topointer(L, -1);
    lua_pop(L, 1);
    // The header is believed only when the userdata still has the metatable it was made with (the
    // header's record pointer is not followed before that).
    return metatable == header->metatable ? header : nullptr;
}

void* BindingUserdata::Self(UserdataHeader* header) noexcept {
    if (ByValUserdata* byval = AsByVal(header)) {
        return byval->slot.storage;
    }
    ByObjUserdata* byobj = AsByObj(header);
    return byobj != nullptr && byobj->Alive() ? byobj->self : nullptr;
}

void* LiveInstance::As(const Platform::TypeInfo& declaring) const {
    return header->record->type->CastTo(object, declaring);
}

void* BindingUserdata::LiveSelf(UserdataHeader& header) noexcept {
    if (void* object = Self(&header)) {
        return object;
    }
    if (header.kind == UserdataKind::ByVal) {
        Refusal::FailText(BindingMessages::ByValReleased);
    } else {
        Refusal::Fail(BindingMessages::ObjectDestroyed, header.record->type->fullName);
    }
    return nullptr;
}

bool BindingUserdata::CheckInstance(lua_State* L, int index, const Platform::TypeInfo& owner,
                                    LiveInstance& out) noexcept {
    UserdataHeader* header = From(L, index);
    if (header == nullptr || header->record->isCallable || !header->record->type->IsSameOrSubclassOf(owner)) {
        return Refusal::Fail(BindingMessages::ObjectNotOfType, owner.fullName);
    }
    out.header = header;
    out.object = LiveSelf(*header);
    return out.object != nullptr;
}

void* BindingUserdata::LiveAs(lua_State* L, int index, const Platform::TypeInfo& owner,
                              const Platform::TypeInfo& declaring) noexcept {
    UserdataHeader* header = From(L, index);
    if (header == nullptr || header->record->isCallable) {
        return nullptr;
    }
    // The usual object is of the member's own type: no walk up the bases then.
    const Platform::TypeInfo* actual = header->record->type;
    if (actual != &owner && !actual->IsSameOrSubclassOf(owner)) {
        return nullptr;
    }
    void* object = Self(header);
    if (object == nullptr || actual == &declaring) {
        return object;
    }
    return actual->CastTo(object, declaring);
}

bool BindingUserdata::ToValue(UserdataHeader* header, Platform::Value& out) noexcept {
    const Platform::TypeInfo* type = header->record->type;
    if (ByValUserdata* byval = AsByVal(header)) {
        if (byval->Released() || type->copyToRef == nullptr) {
            return false;
        }
        try {
            out = type->copyToRef(byval->slot.storage);
        } catch (...) {
            return false;
        }
        return true;
    }
    ByObjUserdata* byobj = AsByObj(header);
    if (byobj == nullptr || !byobj->Alive()) {
        return false;
    }
    switch (byobj->hold) {
        case ObjectHold::Engine:
            out = byobj->weak;
            return true;
        case ObjectHold::Shared:
            // As the type it was handed over as: the record's type may be a visible base of it.
            out = Platform::HostRef{byobj->actual, byobj->strong};
            return true;
        case ObjectHold::Callable:
            out = byobj->callable;
            return true;
        case ObjectHold::Gone:
            break;
    }
    return false;
}

int BindingUserdata::ByObjGc(lua_State* L) {
    if (ByObjUserdata* byobj = AsByObj(From(L, 1))) {
        // Emptied rather than destroyed: a finalizer that runs later in the same cycle may still reach the
        // userdata, and is refused as for a destroyed object. Empty handles own nothing.
        byobj->weak.reset();
        byobj->strong.reset();
        byobj->callable.reset();
        byobj->engine = nullptr;
        byobj->self = nullptr;
        byobj->hold = ObjectHold::Gone;
    }
    return 0;
}

void BindingUserdata::AbandonPayload(ByValUserdata& byval) noexcept {
    if (byval.Inline()) {
        byval.slot.storage = nullptr;
        return;
    }
    byval.header.record->domain->Pages().Abandon(byval.slot);
}

int BindingUserdata::ByValGc(lua_State* L) {
    ByValUserdata* byval = AsByVal(From(L, 1));
    if (byval == nullptr || byval->Released()) {
        return 0;
    }
    if (byval->Inline()) {
        // Nothing to destroy: payloads are kept inside only for such structures.
        byval->slot.storage = nullptr;
        return 0;
    }
    // During the close of the state the domain may already be retired; its pages then still exist.
    BindingDomain* domain = byval->header.record->domain;
    domain->Pages().Release(byval->slot);
    return 0;
}

}  // namespace ZLua
