// The overloads that one script-visible name stands for (a static method, an instance method with its
// bases' and extension overloads, or the constructors of a type), and the call that picks one of them and
// runs it. Each set is pushed to scripts as a C closure whose upvalue points here.
//
// Candidates are kept in declaration order, the type's own before its bases', extension methods last. A
// call keeps the candidates whose argument count fits (trailing defaults may be left out) and scores each
// argument with ValueCrossing::Score; the highest total wins, one point less per default filled in. A
// single candidate gets the exact refusal of the first argument that does not fit. A set of one method of
// booleans, numbers and structures first tries that method's scalar plan, which reads the stack directly.
//
// Open generic methods of the name are no candidates: a call whose leading arguments are System.Type
// values closes one with them (GenericMethodSet) and calls the closed method with the rest; a call
// without them that no other overload takes by count is refused as a call of the open method.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/binding/calls/scalar_call_plan.h"
#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"

namespace ZLua {

struct LiveInstance;
struct ByValUserdata;
class MarshalCallPlan;
class GenericMethodSet;

struct OverloadCandidate {
    const Platform::MethodInfo* method = nullptr;
    const Platform::ConstructorInfo* constructor = nullptr;
    const Platform::TypeInfo* declaring = nullptr;
    const std::vector<Platform::ParamInfo>* params = nullptr;
    // Extension methods: the object goes to params[0]; scripts pass the rest.
    size_t first = 0;
    size_t minArgs = 0;
    size_t maxArgs = 0;
    bool extension = false;
    // Marshalled parameters or result: counts above are in script values, and the plan maps them.
    std::shared_ptr<const MarshalCallPlan> marshal;
};

class OverloadSet {
  public:
    // The set of `name` on `owner`; null when there is no such member. Throws std::bad_alloc.
    static std::unique_ptr<OverloadSet> Build(BindingDomain& domain, const Platform::TypeInfo& owner,
                                              std::string_view name, OverloadKind kind);
    // The classes named as extension classes of `type` and its bases, in order; unusable entries are
    // skipped (and logged when `log` is set).
    static std::vector<const Platform::TypeInfo*> ExtensionClasses(const Platform::TypeInfo& type, bool log);

    // The set of one closed generic method declared by `declaring` (owner or a base). Throws std::bad_alloc.
    static std::unique_ptr<OverloadSet> ForMethod(BindingDomain& domain, const Platform::TypeInfo& owner,
                                                  const Platform::MethodInfo& method,
                                                  const Platform::TypeInfo& declaring, OverloadKind kind);

    OverloadSet(BindingDomain& domain, const Platform::TypeInfo& owner, std::string name, OverloadKind kind);
    ~OverloadSet();

    // Pushes the closure that calls this set. Raises.
    void PushClosure(lua_State* L);
    static int Call(lua_State* L);

    const std::vector<OverloadCandidate>& Candidates() const { return candidates_; }
    const std::string& Name() const { return name_; }
    // The open generic methods of the name; null when there are none.
    GenericMethodSet* Generics() const { return generics_.get(); }

  private:
    // Invoke's result when the call's one result is already on the stack.
    static constexpr int PushedResult = 2;
    // CallScalar's results beyond a count of results: the arguments need the full path; a refusal is
    // recorded and must be raised.
    static constexpr int NotScalar = -1;
    static constexpr int RaiseRecorded = -2;

    // The closure of a set with a scalar plan: the plan first, the full call when it does not apply.
    template <OverloadKind Kind, bool StructResult>
    static int ScalarEntry(lua_State* L);
    template <OverloadKind Kind>
    int CallScalar(lua_State* L);
    template <OverloadKind Kind>
    int CallScalarStruct(lua_State* L);
    // The object (instance methods) and the arguments as the plan reads them; false when one does not fit.
    template <OverloadKind Kind>
    [[gnu::always_inline]] inline bool ReadScalarArgs(lua_State* L, void*& target,
                                                      Platform::ScalarValue* args) noexcept;
    // Calls the plan's method; false with the host's failure recorded.
    [[gnu::always_inline]] inline bool RunScalar(void* target, const Platform::ScalarValue* args,
                                                 Platform::ScalarValue& result) noexcept;
    // Gives back the payload reserved for a structure result (null: none) and returns `outcome`.
    int Discard(lua_State* L, ByValUserdata* payload, int outcome) noexcept;
    // The full path; `skip` leading arguments (type values that closed a generic method) are not the call's.
    int FullCall(lua_State* L, int skip);
    // How many leading type values close a generic method into `closed` (0 and null: an ordinary call),
    // or -1 with the refusal recorded.
    int ResolveGeneric(lua_State* L, int skip, OverloadSet*& closed) noexcept;
    // Plans marshalling and the scalar path once the candidates are in.
    void Finish();

    // The number of results waiting in the domain (or PushedResult), or -1 with the refusal recorded.
    int Invoke(lua_State* L, int skip) noexcept;
    const OverloadCandidate* Choose(lua_State* L, int first, int argc) noexcept;
    int Run(lua_State* L, const OverloadCandidate& candidate, const LiveInstance& self, int first,
            int argc) noexcept;
    bool FailCount(const OverloadCandidate& candidate, int argc) noexcept;
    void Add(const OverloadCandidate& candidate);
    void PlanMarshalling();

    BindingDomain& domain_;
    const Platform::TypeInfo& owner_;
    std::string name_;
    OverloadKind kind_;
    std::vector<OverloadCandidate> candidates_;
    // Two overloads of one type with the same parameters: the type is described wrongly.
    bool duplicate_ = false;
    // The first malformed marshal annotation among the candidates: the method is described wrongly.
    std::string marshalError_;
    std::optional<ScalarCallPlan> scalar_;
    // The record of the scalar plan's structure result, whose payload is made before the call.
    TypeRecord* scalarResult_ = nullptr;
    std::unique_ptr<GenericMethodSet> generics_;
};

}  // namespace ZLua
