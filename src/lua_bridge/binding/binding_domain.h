// The binding's state in one Lua domain: the type records, overload sets and member entries that the
// domain's closures point to, the pages of by-value payloads and the table of the binding's Lua objects.
// Main thread only.
//
// Lifetime: the state is owned here (not by the Lua heap) and anchored in the registry by a small userdata.
// When the state closes, the anchor's finalizer retires the domain instead of destroying it, so closures
// and finalizers that run later during the close still find their records; a retired domain is destroyed
// when the next domain is installed or at exit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "lua_bridge/binding/types/type_record.h"
#include "lua_bridge/binding/values/byval_pages.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_api.h"

namespace ZLua {

class OverloadSet;

enum class OverloadKind { Static, Instance, Constructor };

class BindingDomain {
  public:
    BindingDomain(lua_State* L, std::shared_ptr<const ScriptTypeSource> types);
    ~BindingDomain();
    BindingDomain(const BindingDomain&) = delete;
    BindingDomain& operator=(const BindingDomain&) = delete;

    // Creates the state of a new domain and anchors it. Raises.
    static BindingDomain& Install(lua_State* L);
    // The state of the domain of `L` (any of its threads), or null when the binding is not installed.
    static BindingDomain* Find(lua_State* L) noexcept;
    // As Find; raises when the binding is not installed.
    static BindingDomain& Check(lua_State* L);

    // The type source that domains built from now on use (null: none, an empty source).
    static void SetSource(std::shared_ptr<const ScriptTypeSource> source);
    static std::shared_ptr<const ScriptTypeSource> CurrentSource();

    const ScriptTypeSource& Types() const { return *types_; }
    lua_State* MainState() const { return mainState_; }

    // The record of `type`, made on first use; null when out of memory.
    TypeRecord* Record(const Platform::TypeInfo& type) noexcept;
    // The record of a type pointer that came from a script-reachable place, or null when none was made.
    TypeRecord* FindRecord(const void* type) const noexcept;
    // The record of callables of `signature` (null: any callable); null when out of memory.
    TypeRecord* CallableRecord(const std::shared_ptr<const Platform::CallableSignature>& signature) noexcept;
    // The record that instances of run-time type `record` are shown as.
    TypeRecord& ShownAs(TypeRecord& record) noexcept;

    // The overload set of `name` on `owner`, made on first use (constructors: name ""); null when the type
    // has no such member. Throws std::bad_alloc.
    OverloadSet* Overloads(const Platform::TypeInfo& owner, std::string_view name, OverloadKind kind);
    MemberEntry* AddMemberEntry(const Platform::MemberInfo& member, const Platform::TypeInfo& declaring);

    ByValPages& Pages() { return pages_; }

    // The binding table (a private table in the registry) and its slots.
    void PushBindingTable(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, bindingTableRef_); }
    // Stores the value on top of the stack in a new slot of the binding table and pops it. Raises.
    int StoreInSlot(lua_State* L);
    // Pushes the value of a slot.
    void PushSlot(lua_State* L, int slot) const;
    // The weak-valued table of the userdata of host objects, keyed by the object's address.
    int ObjectCacheSlot() const { return objectCacheSlot_; }
    int NamespaceCacheSlot() const { return namespaceCacheSlot_; }
    int HandlerNameSlot() const { return handlerNameSlot_; }

    // A result waiting to be pushed once the frame that produced it has returned (no host object may be
    // alive in a frame that can raise). Either by declared type or, for constructors, by the owner type.
    Platform::Value& PendingResult() { return pendingResult_; }
    void SetPendingType(const Platform::FieldType* type, const Platform::TypeInfo* declared) {
        pendingType_ = type;
        pendingDeclared_ = declared;
    }
    // Pushes the pending result and clears it. Raises.
    void PushPending(lua_State* L);

    // The collector of this Lua release runs the finalizers of a tight loop's garbage so late that a loop
    // making userdata with finalizers grows without bound (and with it the payload pages). New such
    // userdata are counted, and every page's worth a small collector step is taken at the start of the
    // next call, where no result is in flight (a step runs script finalizers, which may call the host).
    void NoteFinalizable() { ++finalizable_; }
    void StepIfDue(lua_State* L) {
        if (collectorHeld_) {
            ReleaseCollector(L);  // a push that raised from inside the VM left it held
        }
        if (finalizable_ >= ByValPages::SlotsPerPage) {
            finalizable_ = 0;
            lua_gc(L, LUA_GCSTEP, 1);
        }
    }
    // While a pending result that owns memory is pushed, the collector is held: a collection could run a
    // finalizer that calls the host and replaces the pending result under the push.
    void HoldCollector(lua_State* L) {
        if (!collectorHeld_ && lua_gc(L, LUA_GCISRUNNING) == 1) {
            lua_gc(L, LUA_GCSTOP);
            collectorHeld_ = true;
        }
    }
    void ReleaseCollector(lua_State* L) {
        if (collectorHeld_) {
            collectorHeld_ = false;
            lua_gc(L, LUA_GCRESTART);
        }
    }
    bool CollectorHeld() const { return collectorHeld_; }

    // A reusable text buffer for names built on slow paths.
    std::string& NameBuffer() { return nameBuffer_; }
    // What a metatable is built from, gathered before the Lua objects are made.
    std::vector<OverloadSet*>& ScratchSets() { return scratchSets_; }
    std::vector<MemberEntry*>& ScratchMembers() { return scratchMembers_; }

  private:
    // Orders overload keys (owner, name, kind), also against a key whose name is a view, so that a lookup
    // builds no string.
    struct OverloadKeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::make_tuple(std::get<0>(a), std::string_view(std::get<1>(a)), std::get<2>(a)) <
                   std::make_tuple(std::get<0>(b), std::string_view(std::get<1>(b)), std::get<2>(b));
        }
    };

    static int AnchorGc(lua_State* L);
    void CreateTables(lua_State* L);

    lua_State* mainState_;
    std::shared_ptr<const ScriptTypeSource> types_;
    std::unordered_map<const void*, std::unique_ptr<TypeRecord>> records_;
    std::map<std::string, std::unique_ptr<TypeRecord>, std::less<>> callableRecords_;
    std::vector<std::unique_ptr<Platform::TypeInfo>> callableTypes_;
    std::map<std::tuple<const void*, std::string, int>, std::unique_ptr<OverloadSet>, OverloadKeyLess>
        overloads_;
    std::vector<std::unique_ptr<MemberEntry>> memberEntries_;
    ByValPages pages_;
    int bindingTableRef_ = LUA_NOREF;
    int objectCacheSlot_ = 0;
    int namespaceCacheSlot_ = 0;
    int handlerNameSlot_ = 0;
    std::string nameBuffer_;
    size_t finalizable_ = 0;
    bool collectorHeld_ = false;
    std::vector<OverloadSet*> scratchSets_;
    std::vector<MemberEntry*> scratchMembers_;
    Platform::Value pendingResult_;
    const Platform::FieldType* pendingType_ = nullptr;
    const Platform::TypeInfo* pendingDeclared_ = nullptr;
};

}  // namespace ZLua
