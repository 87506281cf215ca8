// What one domain knows about one host type: where its type table and instance metatable live in the
// domain's binding table, and the type its instances are shown as. Owned by the BindingDomain.
#pragma once

#include <memory>

#include "platform/engine/type_info.h"

namespace ZLua {

class BindingDomain;

struct TypeRecord {
    const Platform::TypeInfo* type = nullptr;
    BindingDomain* domain = nullptr;
    // Slots in the domain's binding table; 0 until built.
    int typeTableSlot = 0;
    int metatableSlot = 0;
    // Structures with nothing to destroy: the metatable of their "byval" userdata, which carry the payload
    // inside and need no finalizer.
    int byValMetatableSlot = 0;
    // The type that instances of this (run-time) type are shown as: itself when scripts may see it,
    // else its nearest visible base; null until resolved.
    TypeRecord* shownAs = nullptr;
    // Callables have a record of their signature, with a type of that name made by the domain.
    std::shared_ptr<const Platform::CallableSignature> signature;
    bool isCallable = false;
};

// A field or property as the instance metatable finds it: the member and the type that declares it (the
// object pointer is cast to that type before the accessor runs).
struct MemberEntry {
    const Platform::MemberInfo* member = nullptr;
    const Platform::TypeInfo* declaring = nullptr;
};

}  // namespace ZLua
