// The metatables of the binding's userdata, one per type and domain, and their metamethods.
//
// __index is a C closure whose first upvalue is the table of the type's instance methods (own, bases',
// extension methods) and, under names no method has, its fields' and properties' entries: a method costs
// one raw get there and is returned at once, a member's entry is found by the same get; only a miss goes on
// to the indexer. Types whose instances have no fields, properties or indexer get a
// sealed metatable instead, whose __index is the methods table itself (the VM finds methods without calling
// into C) and whose __newindex is a table that refuses every write.
#pragma once

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/lua_api.h"

namespace ZLua {

class InstanceMetatables {
  public:
    InstanceMetatables() = delete;

    // Pushes the metatable of instances of `record`, building it on first use. Raises.
    static void Push(BindingDomain& domain, lua_State* L, TypeRecord& record);
    // Pushes the metatable of "byval" userdata of the structure of `record`: one without a finalizer when
    // the structure has nothing to destroy (its payload lives inside the userdata), else Push's.
    static void PushByVal(BindingDomain& domain, lua_State* L, TypeRecord& record);

  private:
    // `finalized`: with __gc (every metatable but that of payloads kept inside their userdata).
    static void Build(BindingDomain& domain, lua_State* L, TypeRecord& record, bool finalized);
    static void BuildCallable(lua_State* L, TypeRecord& record);
    static void PushMethodsTable(BindingDomain& domain, lua_State* L, TypeRecord& record);
    static void PushMembersTable(BindingDomain& domain, lua_State* L, TypeRecord& record);
    // Adds the members (on top, in their table) to the methods table below them where no method has the
    // name: what Index looks up, methods first, in one step.
    static void AddMembersToLookup(BindingDomain& domain, lua_State* L);

    // The member paths, inlined into their entry wrapper: every field or property access runs them.
    [[gnu::always_inline]] static inline int Index(lua_State* L);
    [[gnu::always_inline]] static inline int NewIndex(lua_State* L);
    static int MissingMember(lua_State* L);
    static int RefuseWrite(lua_State* L);
    static int IndexerGetMethod(lua_State* L);
    static int IndexerSetMethod(lua_State* L);
    static int ToString(lua_State* L);
    static int Equal(lua_State* L);
    static int ByValClose(lua_State* L);
    static int CallableCall(lua_State* L);
};

}  // namespace ZLua
