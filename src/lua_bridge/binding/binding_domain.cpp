/*
 * Ties a block of C++ state to each Lua state that installs the binding. Install puts an anchor
 * userdata in the registry, and Find and Check get back to the domain through it. Ownership sits
 * in two process-wide lists, and the anchor's finalizer moves a domain from the live one to the
 * retired one. Records, overload sets and member entries are separate heap objects, so raw
 * pointers to them hold while the containers grow. A host result waits in the domain until
 * PushPending hands it to Lua.
 */
#include "lua_bridge/binding/binding_domain.h"

#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_keys.h"
#include "lua_bridge/binding/binding_messages.h"
#include "lua_bridge/binding/calls/overload_set.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/values/value_crossing.h"

namespace ZLua {
namespace {

// The binding's state outlives its Lua heap by a little: see the header.
std::vector<std::unique_ptr<BindingDomain>>& LiveDomains() {
    // The list holds pointers, so its growth does not move a domain and the addresses kept in
    // anchors stay valid.
    static std::vector<std::unique_ptr<BindingDomain>> domains;
    return domains;
}

std::vector<std::unique_ptr<BindingDomain>>& RetiredDomains() {
    static std::vector<std::unique_ptr<BindingDomain>> domains;
    return domains;
}

// Does not own the domain. It is a bare pointer because Lua frees the userdata's memory without
// running a C++ destructor.
struct Anchor {
    BindingDomain* domain;
};

// Turns exceptions into null, so that Install can raise its Lua error after the C++ temporaries
// here have been destroyed.
BindingDomain* NewDomain(lua_State* L) noexcept {
    try {
        LiveDomains().push_back(std::make_unique<BindingDomain>(L, BindingDomain::CurrentSource()));
        return LiveDomains().back().get();
    } catch (...) {
        return nullptr;
    }
}

// Used when no source is set, so a domain built from CurrentSource has a source that Types() can
// dereference.
class EmptySource final : public ScriptTypeSource {
  public:
    const Platform::TypeInfo* Find(std::string_view) const override { return nullptr; }
    bool IsNamespace(std::string_view) const override { return false; }
};

std::shared_ptr<const ScriptTypeSource>& SourceSetting() {
    static std::shared_ptr<const ScriptTypeSource> source;
    return source;
}

}  // namespace

void BindingDomain::SetSource(std::shared_ptr<const ScriptTypeSource> source) {
    SourceSetting() = std::move(source);
}

std::shared_ptr<const ScriptTypeSource> BindingDomain::CurrentSource() {
    static const std::shared_ptr<const ScriptTypeSource> empty = std::make_shared<EmptySource>();
    const auto& source = SourceSetting();
    return source ? source : empty;
}

// The domain shares ownership of its source, so a later SetSource neither changes nor frees what
// an existing domain uses.
BindingDomain::BindingDomain(lua_State* L, std::shared_ptr<const ScriptTypeSource> types)
    : types_(std::move(types)) {
    // `L` may be a coroutine that is collected before the domain; the main thread lives as long as
    // the Lua state.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    mainState_ = lua_tothread(L, -1);
    lua_pop(L, 1);
}

// Defined here because the header only declares OverloadSet, and destroying the overload map needs
// the complete type.
BindingDomain::~BindingDomain() = default;

// The anchor is complete and registered before the domain exists, because the Lua calls on the way
// can raise. A domain made first would then stay live with nothing to retire it. If CreateTables
// raises, the anchor already points to the domain and its finalizer can still retire it.
BindingDomain& BindingDomain::Install(lua_State* L) {
    // Domains retired before this one belong to states that have finished closing.
    RetiredDomains().clear();
    auto* anchor = static_cast<Anchor*>(lua_newuserdatauv(L, sizeof(Anchor), 0));
    // The finalizer may run before a domain is attached, when NewDomain fails for instance;
    // AnchorGc treats null as nothing to do.
    anchor->domain = nullptr;
    lua_createtable(L, 0, 1);
    // __gc must be in the metatable before lua_setmetatable, since Lua marks an object for
    // finalization at that moment.
    BindingEntry::Push<&AnchorGc>(L);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &BindingKeys::Domain);
    BindingDomain* domain = NewDomain(L);
    if (domain == nullptr) {
        Refusal::RaiseText(L, BindingMessages::NoMemoryForBinding);
    }
    anchor->domain = domain;
    domain->CreateTables(L);
    return *domain;
}

int BindingDomain::AnchorGc(lua_State* L) {
    auto* anchor = static_cast<Anchor*>(lua_touserdata(L, 1));
    if (anchor == nullptr || anchor->domain == nullptr) {
        return 0;
    }
    auto& live = LiveDomains();
    for (auto it = live.begin(); it != live.end(); ++it) {
        if (it->get() == anchor->domain) {
            try {
                // If the list cannot grow, push_back throws before moving from *it, so the live
                // list still owns the domain. On success *it is empty and is erased next. The
                // anchor's pointer is left set, so Find still returns the retired domain to code
                // that runs later in the close.
                RetiredDomains().push_back(std::move(*it));
            } catch (...) {
                // Cannot retire without memory: leave it live, it is destroyed at exit.
                return 0;
            }
            live.erase(it);
            break;
        }
    }
    return 0;
}

// A missing registry entry reads as nil, for which lua_touserdata gives null, so a state without
// the binding needs no separate test.
BindingDomain* BindingDomain::Find(lua_State* L) noexcept {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &BindingKeys::Domain);
    auto* anchor = static_cast<Anchor*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return anchor != nullptr ? anchor->domain : nullptr;
}

BindingDomain& BindingDomain::Check(lua_State* L) {
    BindingDomain* domain = Find(L);
    if (domain == nullptr) {
        Refusal::RaiseText(L, BindingMessages::NotInstalled);
    }
    return *domain;
}

// The binding table comes first, because StoreInSlot pushes it through bindingTableRef_.
void BindingDomain::CreateTables(lua_State* L) {
    lua_createtable(L, 16, 0);
    bindingTableRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    objectCacheSlot_ = StoreInSlot(L);

    lua_createtable(L, 0, 8);
    namespaceCacheSlot_ = StoreInSlot(L);

    // Keeping the name as a ready Lua string lets PushSlot fetch it later without creating a
    // string.
    lua_pushliteral(L, "__zluaErrorHandler");
    handlerNameSlot_ = StoreInSlot(L);
}

// lua_insert puts the table beneath the value, as luaL_ref expects; luaL_ref takes the value and
// the last pop removes the table.
int BindingDomain::StoreInSlot(lua_State* L) {
    PushBindingTable(L);
    lua_insert(L, -2);
    const int slot = luaL_ref(L, -2);
    lua_pop(L, 1);
    return slot;
}

void BindingDomain::PushSlot(lua_State* L, int slot) const {
    PushBindingTable(L);
    lua_rawgeti(L, -1, slot);
    lua_remove(L, -2);
}

// Keyed by the address of the description, not its name, so `type` must outlive the domain.
TypeRecord* BindingDomain::Record(const Platform::TypeInfo& type) noexcept {
    const auto found = records_.find(&type);
    if (found != records_.end()) {
        return found->second.get();
    }
    try {
        auto record = std::make_unique<TypeRecord>();
        record->type = &type;
        record->domain = this;
        TypeRecord* raw = record.get();
        records_.emplace(&type, std::move(record));
        return raw;
    } catch (...) {
        return nullptr;
    }
}

// The pointer is only compared as a key and not dereferenced, so an unknown address simply finds
// nothing.
TypeRecord* BindingDomain::FindRecord(const void* type) const noexcept {
    const auto found = records_.find(type);
    return found != records_.end() ? found->second.get() : nullptr;
}

// Keyed by full name, so signatures with equal names share the record made for the first. These
// records are not entered in records_, and FindRecord does not see them.
TypeRecord* BindingDomain::CallableRecord(
    const std::shared_ptr<const Platform::CallableSignature>& signature) noexcept {
    try {
        const std::string_view name = signature ? std::string_view(signature->fullName) : "System.Delegate";
        const auto found = callableRecords_.find(name);
        if (found != callableRecords_.end()) {
            return found->second.get();
        }
        auto record = std::make_unique<TypeRecord>();
        if (signature) {
            // The process-wide description of the signature, so that zlua.typeof and casts agree with it.
            record->type = &ZLuaFunctions::CallableType(*signature);
        } else {
            // No signature supplies a description here, so the domain makes one and keeps it in
            // callableTypes_ for as long as the record may point to it.
            auto type = std::make_unique<Platform::TypeInfo>();
            type->fullName = std::string(name);
            record->type = type.get();
            callableTypes_.push_back(std::move(type));
        }
        record->domain = this;
        record->isCallable = true;
        record->signature = signature;
        TypeRecord* raw = record.get();
        callableRecords_.emplace(std::string(name), std::move(record));
        return raw;
    } catch (...) {
        return nullptr;
    }
}

// Walks from the type towards its bases and stops at the first one the source knows. If C derives
// from B and B from A, and only A is known, C is shown as A; with none known it is shown as
// itself. The answer is cached in the record.
TypeRecord& BindingDomain::ShownAs(TypeRecord& record) noexcept {
    if (record.shownAs != nullptr) {
        return *record.shownAs;
    }
    TypeRecord* shown = &record;
    try {
        for (const Platform::TypeInfo* t = record.type; t != nullptr; t = t->base) {
            // Comparing addresses skips a type whose name the source gives to a different
            // description.
            if (types_->Find(t->fullName) == t) {
                if (TypeRecord* visible = Record(*t)) {
                    shown = visible;
                }
                break;
            }
        }
    } catch (...) {
        shown = &record;
    }
    record.shownAs = shown;
    return *shown;
}

OverloadSet* BindingDomain::Overloads(const Platform::TypeInfo& owner, std::string_view name,
                                      OverloadKind kind) {
    const auto key = std::make_tuple(static_cast<const void*>(&owner), name, static_cast<int>(kind));
    const auto found = overloads_.find(key);
    if (found != overloads_.end()) {
        return found->second.get();
    }
    std::unique_ptr<OverloadSet> set = OverloadSet::Build(*this, owner, name, kind);
    OverloadSet* raw = set.get();
    // The stored key owns a copy of the name, since the caller's view may not last. A null set is
    // stored too, so a missing member is searched for only once.
    overloads_.emplace(
        std::make_tuple(static_cast<const void*>(&owner), std::string(name), static_cast<int>(kind)),
        std::move(set));
    return raw;
}

// Adds without looking for an equal entry, so asking twice for one member gives two entries.
MemberEntry* BindingDomain::AddMemberEntry(const Platform::MemberInfo& member,
                                           const Platform::TypeInfo& declaring) {
    memberEntries_.push_back(std::make_unique<MemberEntry>(MemberEntry{&member, &declaring}));
    return memberEntries_.back().get();
}

void BindingDomain::PushPending(lua_State* L) {
    // Scalars own nothing: pushed as they are, and left in place.
    if (pendingType_ != nullptr && ValueCrossing::PushScalar(L, *pendingType_, pendingResult_)) {
        return;
    }
    // A text is copied by the VM before any collection can run.
    if (std::holds_alternative<std::string>(pendingResult_)) {
        ValueCrossing::PushHostValue(*this, L, pendingResult_, nullptr);
        pendingResult_ = std::monostate{};
        return;
    }
    HoldCollector(L);
    if (pendingType_ != nullptr) {
        ValueCrossing::Push(*this, L, pendingResult_, *pendingType_);
    } else {
        ValueCrossing::PushHostValue(*this, L, pendingResult_, pendingDeclared_);
    }
    // Clearing has to come before the collector is released: a finalizer that runs afterwards may
    // call the host and leave a new pending result, which a later clear would wipe out.
    pendingResult_ = std::monostate{};
    ReleaseCollector(L);
}

}  // namespace ZLua
