#include "lua_bridge/binding/calls/generic_method_set.h"
#include "lua_bridge/binding/binding_messages.h"

#include "lua_bridge/binding/calls/overload_set.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/script_functions/zlua_functions_system_type.h"
#include "lua_bridge/binding/types/type_record.h"
#include "lua_bridge/binding/values/binding_userdata.h"

namespace ZLua {

GenericMethodSet::GenericMethodSet(BindingDomain& domain, const Platform::TypeInfo& owner, OverloadKind kind)
    : domain_(domain), owner_(owner), kind_(kind) {}

GenericMethodSet::~GenericMethodSet() = default;

void GenericMethodSet::Add(const Platform::MethodInfo& method, const Platform::TypeInfo& declaring) {
    if (Find(static_cast<size_t>(method.genericArity)) == nullptr) {
        methods_.push_back(Entry{&method, &declaring});
    }
}

const GenericMethodSet::Entry* GenericMethodSet::Find(size_t arity) const noexcept {
    for (const Entry& entry : methods_) {
        if (static_cast<size_t>(entry.method->genericArity) == arity) {
            return &entry;
        }
    }
    return nullptr;
}

int GenericMethodSet::ArityFor(int available) const noexcept {
    int best = 0;
    for (const Entry& entry : methods_) {
        if (entry.method->genericArity <= available && entry.method->genericArity > best) {
            best = entry.method->genericArity;
        }
    }
    return best;
}

GenericMethodSet::Status GenericMethodSet::Close(Platform::GenericArgs typeArgs,
                                                 OverloadSet*& closed) noexcept {
    closed = nullptr;
    const Entry* entry = Find(typeArgs.size());
    if (entry == nullptr) {
        return Status::NoSuchMethod;
    }
    const Platform::MethodInfo& open = *entry->method;
    try {
        Key key{&open, std::vector<const Platform::TypeInfo*>(typeArgs.begin(), typeArgs.end())};
        if (const auto found = closed_.find(key); found != closed_.end()) {
            closed = found->second.set.get();
            return Status::Closed;
        }
        if (open.genericConstraints && !open.genericConstraints(typeArgs)) {
            return Status::ConstraintFailed;
        }
        std::shared_ptr<const Platform::MethodInfo> method =
            open.makeGenericMethod ? open.makeGenericMethod(typeArgs) : nullptr;
        if (!method || method->IsGenericDefinition() || !method->invoke ||
            method->isStatic != open.isStatic) {
            return Status::Failed;
        }
        std::unique_ptr<OverloadSet> set =
            OverloadSet::ForMethod(domain_, owner_, *method, *entry->declaring, kind_);
        closed = set.get();
        closed_.emplace(std::move(key), Closed{std::move(method), std::move(set)});
        return Status::Closed;
    } catch (...) {
        closed = nullptr;
        return Status::Failed;
    }
}

bool GenericMethodSet::Fail(Status status) noexcept {
    if (status == Status::ConstraintFailed) {
        return Refusal::FailText(BindingMessages::InflateConstraints);
    }
    return Refusal::FailText(BindingMessages::InflateNotClosed);
}

int GenericMethodSet::ReadTypePrefix(lua_State* L, int first, const Platform::TypeInfo** out) noexcept {
    const Platform::TypeInfo& systemType = ZLuaFunctionsSystemType::StaticType();
    const int top = lua_gettop(L);
    int count = 0;
    for (int index = first; index <= top && count < MaxTypeArgs; ++index) {
        UserdataHeader* header = BindingUserdata::From(L, index);
        if (header == nullptr || header->record->isCallable || header->record->type != &systemType) {
            break;
        }
        const auto* object = static_cast<const ZLuaFunctionsSystemType*>(BindingUserdata::Self(header));
        if (object == nullptr) {
            break;
        }
        out[count++] = &object->Type();
    }
    return count;
}

}  // namespace ZLua
