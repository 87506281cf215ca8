/*
 * Collects the candidates for one name, prepares them once, and then serves each call from Lua
 * through a closure. Build or ForMethod fills the set and ends with Finish, which settles the
 * marshalling plans and the scalar shortcut that PushClosure uses to pick an entry point. A call
 * enters through Call or ScalarEntry; the latter falls back to FullCall when the shortcut does not
 * apply. FullCall resolves type arguments, then Invoke checks the object, Choose selects a
 * candidate and Run converts the arguments and calls the host. Failures are recorded through
 * Refusal and travel back as return codes, while most non-scalar results wait in the domain until
 * Run has returned.
 */
#include "lua_bridge/binding/calls/overload_set.h"
#include "lua_bridge/binding/binding_entry.h"
#include "lua_bridge/binding/binding_messages.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "lua_bridge/binding/calls/arg_buffer.h"
#include "lua_bridge/binding/calls/generic_method_set.h"
#include "lua_bridge/binding/calls/marshal_call_plan.h"
#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/values/binding_userdata.h"
#include "lua_bridge/binding/values/value_crossing.h"
#include "platform/engine/debug.h"

namespace ZLua {
namespace {

using Platform::FieldType;
using Platform::MethodInfo;
using Platform::TypeInfo;

// Declared ahead because SameElement and SameType call each other to compare nested element types.
bool SameType(const FieldType& a, const FieldType& b);

bool SameElement(const std::shared_ptr<const FieldType>& a, const std::shared_ptr<const FieldType>& b) {
    // Two missing elements are equal; one missing element is a difference.
    if (!a || !b) {
        return !a && !b;
    }
    return SameType(*a, *b);
}

bool SameType(const FieldType& a, const FieldType& b) {
    if (a.kind != b.kind || a.intType != b.intType || a.Type() != b.Type() ||
        !SameElement(a.element, b.element)) {
        return false;
    }
    // Signatures are compared by full name, not by address, so two separate descriptions of the
    // same signature still match. A signature on one side only is a difference.
    if (a.signature && b.signature) {
        return a.signature->fullName == b.signature->fullName;
    }
    return !a.signature && !b.signature;
}

// True when both take the same script-visible parameters (an override, or a duplicate).
bool SameParams(const OverloadCandidate& a, const OverloadCandidate& b) {
    // Counting starts at each candidate's first, so an extension method (self, int) equals an
    // instance method (int). The subtraction cannot wrap, because ExtendsOwner turns away methods
    // without parameters.
    const size_t count = a.params->size() - a.first;
    if (count != b.params->size() - b.first) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!SameType((*a.params)[a.first + i].type, (*b.params)[b.first + i].type)) {
            return false;
        }
    }
    return true;
}

bool Named(const MethodInfo& method, std::string_view name) {
    return method.name == name ||
           std::find(method.aliases.begin(), method.aliases.end(), name) != method.aliases.end();
}

// An extension method of `owner`: a static method whose first parameter takes the object.
bool ExtendsOwner(const MethodInfo& method, const TypeInfo& owner) {
    if (!method.isStatic || method.params.empty()) {
        return false;
    }
    const FieldType& self = method.params.front().type;
    if (self.kind != Platform::FieldKind::Object && self.kind != Platform::FieldKind::Struct) {
        return false;
    }
    const TypeInfo* target = self.Type();
    // The owner may be the parameter's type or derive from it, so an extension written for a base
    // also serves its subclasses.
    return target != nullptr && owner.IsSameOrSubclassOf(*target);
}

// The candidate keeps pointers into the type description, so method and declaring must outlive the
// set.
OverloadCandidate MethodCandidate(const MethodInfo& method, const TypeInfo& declaring, bool extension) {
    OverloadCandidate candidate;
    candidate.method = &method;
    candidate.declaring = &declaring;
    candidate.params = &method.params;
    candidate.extension = extension;
    candidate.first = extension ? 1 : 0;
    candidate.maxArgs = method.params.size() - candidate.first;
    // Raising the minimum to first before subtracting keeps the unsigned result from wrapping. An
    // extension whose only parameter is the object, with MinArgs 0, gives max(0, 1) - 1 = 0; one
    // with three parameters and MinArgs 2 gives 1 required and 2 at most.
    candidate.minArgs = std::max(method.MinArgs(), candidate.first) - candidate.first;
    return candidate;
}

// Destroys a result built in place (nothing to do for scalars).
struct ResultGuard {
    Platform::Value* value;
    ~ResultGuard() {
        // Run builds the value in a plain byte array, so no destructor runs unless this one calls
        // it. It is still needed after the value has been moved from.
        if (value->index() > ArgBuffer::ScalarIndexMax) {
            std::destroy_at(value);
        }
    }
};

}  // namespace

std::vector<const TypeInfo*> OverloadSet::ExtensionClasses(const TypeInfo& type, bool log) {
    std::vector<const TypeInfo*> classes;
    for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
        for (const auto& entry : t->extensionTypes) {
            if (entry == nullptr) {
                if (log) {
                    Platform::Debug::LogWarning("[ZLua] [LuaExtension] contains a null extension type");
                }
                continue;
            }
            const TypeInfo* extension = entry();
            if (extension == nullptr) {
                if (log) {
                    Platform::Debug::LogWarning("[ZLua] [LuaExtension] extension type could not be resolved");
                }
                continue;
            }
            // A class named by both a type and its base is kept once, at its first place. If it
            // were listed twice, Add would meet the same method again under the same declaring
            // type and mark the set as a duplicate.
            if (std::find(classes.begin(), classes.end(), extension) == classes.end()) {
                classes.push_back(extension);
            }
        }
    }
    return classes;
}

std::unique_ptr<OverloadSet> OverloadSet::Build(BindingDomain& domain, const TypeInfo& owner,
                                                std::string_view name, OverloadKind kind) {
    auto set = std::make_unique<OverloadSet>(domain, owner, std::string(name), kind);
    if (kind == OverloadKind::Constructor) {
        // Constructors are stored directly, without the comparison in Add, and only the owner's
        // own are taken, not those of its bases.
        for (const Platform::ConstructorInfo& constructor : owner.constructors) {
            OverloadCandidate candidate;
            candidate.constructor = &constructor;
            candidate.declaring = &owner;
            candidate.params = &constructor.params;
            candidate.minArgs = constructor.MinArgs();
            candidate.maxArgs = constructor.params.size();
            set->candidates_.push_back(candidate);
        }
    } else {
        const bool isStatic = kind == OverloadKind::Static;
        // The walk goes from the owner up to its bases because Add keeps the first of two equal
        // signatures; the reverse order would let a base method hide its override.
        for (const TypeInfo* t = &owner; t != nullptr; t = t->base) {
            for (const MethodInfo& method : t->methods) {
                if (method.isStatic != isStatic || !Named(method, name)) {
                    continue;
                }
                if (!method.IsGenericDefinition()) {
                    set->Add(MethodCandidate(method, *t, false));
                    continue;
                }
                // The generic set is made only when the first open generic method turns up, so a
                // null generics_ lets FullCall skip type arguments altogether.
                if (!set->generics_) {
                    set->generics_ = std::make_unique<GenericMethodSet>(domain, owner, kind);
                }
                set->generics_->Add(method, *t);
            }
        }
        if (!isStatic) {
            // Extensions are added last so that an equal method of the type or its bases wins over
            // them.
            for (const TypeInfo* extension : ExtensionClasses(owner, false)) {
                for (const MethodInfo& method : extension->methods) {
                    if (Named(method, name) && ExtendsOwner(method, owner)) {
                        set->Add(MethodCandidate(method, *extension, true));
                    }
                }
            }
        }
    }
    // A name with only open generic methods still makes a set, with candidates_ empty.
    if (set->candidates_.empty() && !set->generics_) {
        return nullptr;
    }
    // Finish comes after the last Add: it decides by the number of candidates, and its plans are
    // not revised afterwards.
    set->Finish();
    return set;
}

std::unique_ptr<OverloadSet> OverloadSet::ForMethod(BindingDomain& domain, const TypeInfo& owner,
                                                    const MethodInfo& method, const TypeInfo& declaring,
                                                    OverloadKind kind) {
    auto set = std::make_unique<OverloadSet>(domain, owner, method.name, kind);
    set->Add(MethodCandidate(method, declaring, false));
    set->Finish();
    return set;
}

// The domain and the owner are held by reference and must outlive the set.
OverloadSet::OverloadSet(BindingDomain& domain, const TypeInfo& owner, std::string name, OverloadKind kind)
    : domain_(domain), owner_(owner), name_(std::move(name)), kind_(kind) {}

// Defined here, where GenericMethodSet is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
OverloadSet::~OverloadSet() = default;

void OverloadSet::Finish() {
    PlanMarshalling();
    if (candidates_.size() != 1) {
        return;
    }
    const OverloadCandidate& only = candidates_.front();
    // The shortcut skips Invoke, so a duplicate must not get it or its refusal would be lost.
    // Constructors have no method to plan, and an extension takes its object as an argument while
    // the scalar call passes it as target.
    if (!duplicate_ && only.method != nullptr && !only.extension) {
        scalar_ = ScalarCallPlan::For(*only.method);
    }
    if (scalar_ && scalar_->result.kind == ScalarResultKind::Struct) {
        scalarResult_ = domain_.Record(*scalar_->result.structType);
        // Without a record no payload can be made for the structure, so the plan is dropped and
        // calls take the full path.
        if (scalarResult_ == nullptr) {
            scalar_.reset();
        }
    }
}

// Candidates with marshalled parameters or results count their arguments in script values.
void OverloadSet::PlanMarshalling() {
    for (OverloadCandidate& candidate : candidates_) {
        const std::string_view name = candidate.method != nullptr ? std::string_view(candidate.method->name)
                                                                  : std::string_view(".ctor");
        // The minArgs passed in counts parameters, and the lines below overwrite it with script
        // values, so this may run only once per candidate. Two required parameters, the second
        // unpacked into three values, change the limits from 2 and 2 to 4 and 4.
        candidate.marshal = MarshalCallPlan::For(
            *candidate.params, candidate.method != nullptr ? &candidate.method->result : nullptr,
            candidate.first, candidate.minArgs, *candidate.declaring, name);
        if (!candidate.marshal) {
            continue;
        }
        candidate.minArgs = candidate.marshal->MinSlots();
        candidate.maxArgs = candidate.marshal->MaxSlots();
        if (marshalError_.empty()) {
            marshalError_ = candidate.marshal->Error();
        }
    }
}

void OverloadSet::Add(const OverloadCandidate& candidate) {
    for (const OverloadCandidate& existing : candidates_) {
        if (!SameParams(existing, candidate)) {
            continue;
        }
        // A more derived type's overload (or an own method over an extension) hides this one.
        if (existing.declaring == candidate.declaring && existing.extension == candidate.extension) {
            duplicate_ = true;
        }
        return;
    }
    candidates_.push_back(candidate);
}

void OverloadSet::PushClosure(lua_State* L) {
    // The closure holds a bare address, which does not keep the set alive: the set must stay in
    // place for as long as scripts can call the closure. The entry point is fixed here, so Finish
    // must have run.
    lua_pushlightuserdata(L, this);
    if (!scalar_) {
        BindingEntry::Push<&OverloadSet::Call>(L, 1);
    } else if (scalar_->result.kind == ScalarResultKind::Struct) {
        if (kind_ == OverloadKind::Static) {
            BindingEntry::Push<&OverloadSet::ScalarEntry<OverloadKind::Static, true>>(L, 1);
        } else {
            BindingEntry::Push<&OverloadSet::ScalarEntry<OverloadKind::Instance, true>>(L, 1);
        }
    } else if (kind_ == OverloadKind::Static) {
        BindingEntry::Push<&OverloadSet::ScalarEntry<OverloadKind::Static, false>>(L, 1);
    } else {
        // Only instance methods are left here, since constructors never receive a scalar plan.
        BindingEntry::Push<&OverloadSet::ScalarEntry<OverloadKind::Instance, false>>(L, 1);
    }
}

int OverloadSet::Call(lua_State* L) {
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    set->domain_.StepIfDue(L);
    return set->FullCall(L, 0);
}

template <OverloadKind Kind, bool StructResult>
int OverloadSet::ScalarEntry(lua_State* L) {
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    set->domain_.StepIfDue(L);
    const int pushed = StructResult ? set->CallScalarStruct<Kind>(L) : set->CallScalar<Kind>(L);
    if (pushed >= 0) {
        return pushed;
    }
    if (pushed == RaiseRecorded) {
        return BindingEntry::Refused;
    }
    // NotScalar is returned only before the host method has run and with the stack as it was, so
    // starting again on the full path cannot call the method twice.
    return set->FullCall(L, 0);
}

int OverloadSet::FullCall(lua_State* L, int skip) {
    if (generics_) {
        OverloadSet* closed = nullptr;
        const int prefix = ResolveGeneric(L, skip, closed);
        if (prefix < 0) {
            return BindingEntry::Refused;
        }
        if (closed != nullptr) {
            // The type values stay where they are: the closed method's arguments follow them.
            return closed->FullCall(L, skip + prefix);
        }
    }
    const int results = Invoke(L, skip);
    // PushedResult has the value 2 but is a marker, not a count, so it must be tested before the
    // value is used as one.
    if (results == PushedResult) {
        return 1;
    }
    if (results <= 0) {
        return results;
    }
    // One value, or one per member of a result marshalled as UnpackedValues.
    const int before = lua_gettop(L);
    // The locals of Run are gone by now, so a Lua error raised while pushing cannot skip their
    // destructors.
    domain_.PushPending(L);
    return lua_gettop(L) - before;
}

int OverloadSet::Invoke(lua_State* L, int skip) noexcept {
    // A wrongly described method is refused before the object or the arguments are looked at,
    // whatever was passed.
    if (duplicate_) {
        Refusal::Fail(BindingMessages::DuplicateMethod, owner_.fullName, name_);
        return BindingEntry::Refused;
    }
    if (!marshalError_.empty()) {
        Refusal::FailText(marshalError_);
        return BindingEntry::Refused;
    }
    // Index 1 is not an argument for instance methods and constructors, so theirs begin at 2;
    // static arguments begin at 1. Type values already used are stepped over by skip.
    const int first = (kind_ == OverloadKind::Static ? 1 : 2) + skip;
    const int top = lua_gettop(L);
    // An instance method called with an empty stack has top 0 and first 2; the test gives 0
    // arguments instead of -1, and CheckInstance then deals with the missing object.
    const int argc = top >= first ? top - first + 1 : 0;
    LiveInstance self;
    if (kind_ == OverloadKind::Instance && !BindingUserdata::CheckInstance(L, 1, owner_, self)) {
        return BindingEntry::Refused;
    }
    const OverloadCandidate* candidate = Choose(L, first, argc);
    if (candidate == nullptr) {
        return BindingEntry::Refused;
    }
    return Run(L, *candidate, self, first, argc);
}

template <OverloadKind Kind>
int OverloadSet::CallScalar(lua_State* L) {
    const ScalarCallPlan& plan = *scalar_;
    constexpr int first = Kind == OverloadKind::Static ? 1 : 2;
    // The count must match exactly, so a call that leaves out defaults takes the full path. The
    // comparison is signed: an instance method called without its object gives 0 - 2 + 1 = -1,
    // which equals no count.
    if (lua_gettop(L) - first + 1 != static_cast<int>(plan.count)) {
        return NotScalar;
    }
    Platform::ScalarValue args[ScalarCallPlan::MaxArgs];
    void* target = nullptr;
    if (!ReadScalarArgs<Kind>(L, target, args)) {
        return NotScalar;
    }
    Platform::ScalarValue result{};
    if (!RunScalar(target, args, result)) {
        return RaiseRecorded;
    }
    return ScalarCallPlan::Push(L, plan.result.kind, result);
}

template <OverloadKind Kind>
int OverloadSet::CallScalarStruct(lua_State* L) {
    constexpr int first = Kind == OverloadKind::Static ? 1 : 2;
    // Counted before the payload is pushed, because that raises the top by one. The arguments lie
    // below it and keep their positive indices.
    if (lua_gettop(L) - first + 1 != static_cast<int>(scalar_->count)) {
        return NotScalar;
    }
    // The result's payload comes before anything is read: making it may run a collection, and with it
    // finalizers that could release an argument's payload or destroy the object.
    ByValUserdata* payload = ValueCrossing::PushEmptyStruct(domain_, L, *scalarResult_);
    Platform::ScalarValue result{};
    // The host writes the structure straight into the userdata's storage, so no copy follows the
    // call.
    result.p = payload->slot.storage;
    Platform::ScalarValue args[ScalarCallPlan::MaxArgs];
    void* target = nullptr;
    if (!ReadScalarArgs<Kind>(L, target, args)) {
        // The payload must leave the stack before the full path runs, or it would be counted as
        // one more argument.
        return Discard(L, payload, NotScalar);
    }
    if (!RunScalar(target, args, result)) {
        return Discard(L, payload, RaiseRecorded);
    }
    return 1;
}

template <OverloadKind Kind>
bool OverloadSet::ReadScalarArgs(lua_State* L, void*& target, Platform::ScalarValue* args) noexcept {
    const ScalarCallPlan& plan = *scalar_;
    constexpr int first = Kind == OverloadKind::Static ? 1 : 2;
    if constexpr (Kind == OverloadKind::Instance) {
        // The scalar plan exists only for a set of one candidate, so front() is the method being
        // called. When the object or an argument does not fit, false leads to FullCall, which
        // checks again and produces the refusal.
        target = BindingUserdata::LiveAs(L, 1, owner_, *candidates_.front().declaring);
        if (target == nullptr) {
            return false;
        }
    }
    for (size_t i = 0; i < plan.count; ++i) {
        if (!plan.ReadArg(L, first + static_cast<int>(i), i, args[i])) {
            return false;
        }
    }
    return true;
}

bool OverloadSet::RunScalar(void* target, const Platform::ScalarValue* args,
                            Platform::ScalarValue& result) noexcept {
    const ScalarCallPlan& plan = *scalar_;
    // Exceptions are turned into refusals here because this function is noexcept: one that escaped
    // would end the process.
    try {
        plan.call(plan.function, target, args, &result);
        return true;
    } catch (const std::exception& e) {
        return Refusal::FailText(e.what());
    } catch (...) {
        return Refusal::Fail(BindingMessages::HostCallFailed, owner_.fullName, name_);
    }
}

int OverloadSet::Discard(lua_State* L, ByValUserdata* payload, int outcome) noexcept {
    if (payload != nullptr) {
        // The payload is given up while its userdata is still on the stack; once popped, nothing
        // here keeps it from being collected.
        BindingUserdata::AbandonPayload(*payload);
        lua_pop(L, 1);
    }
    return outcome;
}

int OverloadSet::ResolveGeneric(lua_State* L, int skip, OverloadSet*& closed) noexcept {
    closed = nullptr;
    const int first = (kind_ == OverloadKind::Static ? 1 : 2) + skip;
    const Platform::TypeInfo* typeArgs[GenericMethodSet::MaxTypeArgs];
    // Reading starts after the object and any skipped values. ArityFor then decides how many of
    // the leading type values a generic method takes; the rest stay ordinary arguments.
    const int available = GenericMethodSet::ReadTypePrefix(L, first, typeArgs);
    const int arity = generics_->ArityFor(available);
    if (arity > 0) {
        const auto status =
            generics_->Close(Platform::GenericArgs(typeArgs, static_cast<size_t>(arity)), closed);
        if (status != GenericMethodSet::Status::Closed) {
            // Fail decides how an unsuccessful closing ends: true continues as an ordinary call
            // with no prefix, false refuses the call.
            return GenericMethodSet::Fail(status) ? 0 : -1;
        }
        return arity;
    }
    const int top = lua_gettop(L);
    const auto count = static_cast<size_t>(top >= first ? top - first + 1 : 0);
    // Only the count is compared here, the types being left to Choose and Run. With no candidates
    // any_of is false, so a name that has only generic methods is refused below.
    const bool ordinary = std::any_of(candidates_.begin(), candidates_.end(), [count](const auto& c) {
        return count >= c.minArgs && count <= c.maxArgs;
    });
    if (ordinary) {
        return 0;
    }
    Refusal::Fail(BindingMessages::OpenGenericCall, owner_.fullName, name_);
    return -1;
}

bool OverloadSet::FailCount(const OverloadCandidate& candidate, int argc) noexcept {
    // For a marshalled candidate these limits are script values, the same unit as argc, so the
    // numbers in the message agree with each other.
    const size_t min = candidate.minArgs;
    const size_t max = candidate.maxArgs;
    if (kind_ == OverloadKind::Constructor) {
        if (min == max) {
            return Refusal::Fail(BindingMessages::ConstructorCount, min, argc);
        }
        return Refusal::Fail(BindingMessages::ConstructorCountRange, min, max, argc);
    }
    if (max == 0) {
        return Refusal::Fail(BindingMessages::ExpectsNoArguments, owner_.fullName, name_);
    }
    if (min == max) {
        return Refusal::Fail(BindingMessages::ArgumentCount, min, argc);
    }
    return Refusal::Fail(BindingMessages::ArgumentCountRange, min, max, argc);
}

const OverloadCandidate* OverloadSet::Choose(lua_State* L, int first, int argc) noexcept {
    const auto count = static_cast<size_t>(argc);
    if (candidates_.size() == 1) {
        const OverloadCandidate& only = candidates_.front();
        // A count within the limits can still end inside an unpacked parameter. With widths 1 and
        // 3 and only the first required, the limits are 1 and 4, yet 2 values fill no whole number
        // of parameters.
        const bool splitsValue = only.marshal && only.marshal->ParamsFor(count) < 0;
        if (count < only.minArgs || count > only.maxArgs || splitsValue) {
            FailCount(only, argc);
            return nullptr;
        }
        // A single candidate is returned without scoring, so a wrong type is found during
        // conversion in Run, which can name the exact argument.
        return &only;
    }
    const OverloadCandidate* best = nullptr;
    int bestScore = 0;
    bool tie = false;
    for (const OverloadCandidate& candidate : candidates_) {
        if (count < candidate.minArgs || count > candidate.maxArgs) {
            continue;
        }
        int total = 0;
        bool fits = true;
        // The plan scores the whole call by itself, because its parameters and stack positions do
        // not match one to one; the loop below is then skipped.
        if (candidate.marshal) {
            total = candidate.marshal->Score(L, first, count);
            fits = total >= 0;
        }
        for (size_t i = 0; i < count && fits && !candidate.marshal; ++i) {
            const int score = ValueCrossing::Score(L, first + static_cast<int>(i),
                                                   (*candidate.params)[candidate.first + i].type);
            fits = score >= 0;
            total += score;
        }
        if (!fits) {
            continue;
        }
        // If one argument scores the same for f(a) and f(a, b = 0), the second loses a point and
        // the first wins. The count check above keeps the difference from wrapping. For a
        // marshalled candidate the penalty is one point per script value left out.
        total -= static_cast<int>(candidate.maxArgs - count);
        // Totals can be negative: no arguments and one default give 0 - 1 = -1. The first fit is
        // therefore recognised by best being null, not by its score.
        if (best == nullptr || total > bestScore) {
            best = &candidate;
            bestScore = total;
            // A better total cancels an earlier tie: 5, 5, 7 picks the third, while 5, 7, 7 is
            // ambiguous. Order among the candidates never settles equal totals.
            tie = false;
        } else if (total == bestScore) {
            tie = true;
        }
    }
    const bool constructor = kind_ == OverloadKind::Constructor;
    if (best == nullptr) {
        if (constructor) {
            Refusal::Fail(BindingMessages::NoOverloadForType, owner_.fullName);
        } else {
            Refusal::Fail(BindingMessages::NoOverload, owner_.fullName, name_);
        }
        return nullptr;
    }
    if (tie) {
        if (constructor) {
            Refusal::Fail(BindingMessages::AmbiguousConstructor, owner_.fullName);
        } else {
            Refusal::Fail(BindingMessages::AmbiguousMethod, owner_.fullName, name_);
        }
        return nullptr;
    }
    return best;
}

int OverloadSet::Run(lua_State* L, const OverloadCandidate& candidate, const LiveInstance& self, int first,
                     int argc) noexcept {
    const std::vector<Platform::ParamInfo>& params = *candidate.params;
    ArgBuffer args;
    // Room is made for the full parameter list, including an extension's object and the defaults
    // that the script left out.
    if (!args.Reserve(params.size())) {
        Refusal::OutOfMemory();
        return BindingEntry::Refused;
    }
    void* target = nullptr;
    if (kind_ == OverloadKind::Instance) {
        if (candidate.extension) {
            // The object fills args[0], the place that first = 1 keeps free of script arguments;
            // target stays null as for a static method.
            if (!BindingUserdata::ToValue(self.header, args[0])) {
                Refusal::OutOfMemory();
                return BindingEntry::Refused;
            }
        } else {
            // The method may be declared by a base of the owner, so the object is asked for as the
            // declaring type before it becomes the target.
            target = self.As(*candidate.declaring);
            if (target == nullptr) {
                Refusal::Fail(BindingMessages::ObjectNotOfType, candidate.declaring->fullName);
                return BindingEntry::Refused;
            }
        }
    }
    if (candidate.marshal) {
        if (!candidate.marshal->CheckArgs(domain_, L, first, static_cast<size_t>(argc), args)) {
            return BindingEntry::Refused;
        }
    }
    // From here on count means parameters: with widths 1 and 3, four script values give 2.
    const auto count = static_cast<size_t>(
        candidate.marshal ? candidate.marshal->ParamsFor(static_cast<size_t>(argc)) : argc);
    for (size_t i = 0; i < count && !candidate.marshal; ++i) {
        const size_t at = candidate.first + i;
        // The stack index, the slot in args and the reported position differ. For an extension's
        // first script argument they are 2, 1 and 1 when nothing is skipped.
        if (!ValueCrossing::CheckFast(domain_, L, first + static_cast<int>(i), params[at].type,
                                      static_cast<int>(i) + 1, args[at])) {
            return BindingEntry::Refused;
        }
    }
    // Built in place from the host's result: a moved-into value would cost a visit more per call.
    alignas(Platform::Value) std::byte resultStorage[sizeof(Platform::Value)];
    // Stays null until the host has returned, so if the call throws there is no result to destroy.
    Platform::Value* resultValue = nullptr;
    try {
        // Choose has made sure that what is missing has defaults, which is why defaultValue is
        // used without a test. An extension with three parameters and one script argument starts
        // at 1 + 1 = 2 and fills only args[2]. Copying a default may throw, so this belongs inside
        // the try.
        for (size_t at = candidate.first + count; at < params.size(); ++at) {
            args[at] = *params[at].defaultValue;
        }
        if (candidate.constructor != nullptr) {
            resultValue = new (resultStorage) Platform::Value(candidate.constructor->create(args.View()));
        } else {
            resultValue = new (resultStorage) Platform::Value(candidate.method->invoke(target, args.View()));
        }
    } catch (const std::exception& e) {
        Refusal::FailText(e.what());
        return BindingEntry::Refused;
    } catch (...) {
        Refusal::Fail(BindingMessages::HostCallFailed, owner_.fullName, name_);
        return BindingEntry::Refused;
    }
    // Created only once the result exists, and it covers each return below, including those that
    // move the value out.
    const ResultGuard guard{resultValue};
    Platform::Value& result = *resultValue;
    if (candidate.constructor != nullptr) {
        domain_.PendingResult() = std::move(result);
        // A constructor has no declared result type, so the owner describes the pending value
        // instead.
        domain_.SetPendingType(nullptr, &owner_);
        return 1;
    }
    const Platform::FieldType& resultType = candidate.method->result;
    if (resultType.kind == Platform::FieldKind::Void) {
        return 0;
    }
    // A value pushed here needs no trip through the domain; PushedResult tells FullCall not to
    // push a second one.
    if (ValueCrossing::PushScalar(L, resultType, result)) {
        return PushedResult;
    }
    // The value is parked in the domain so that it outlives this frame; FullCall pushes it after
    // args has been released.
    domain_.PendingResult() = std::move(result);
    domain_.SetPendingType(&resultType, nullptr);
    return 1;
}

}  // namespace ZLua
