/*
 * Translates between two counts of a call's arguments: parameters, and script values on the Lua
 * stack. For builds the plan once, noting for each parameter its binding and its width in stack
 * slots. ParamsFor turns a number of script values into a number of parameters; Score and
 * CheckArgs start from that and walk the stack with a cursor that moves by each width. An
 * annotation that fails to resolve does not stop the building: its refusal text stays in the plan.
 */
#include "lua_bridge/binding/calls/marshal_call_plan.h"

#include "lua_bridge/binding/refusal.h"
#include "lua_bridge/binding/values/marshal_crossing.h"
#include "lua_bridge/binding/values/value_crossing.h"

namespace ZLua {

std::shared_ptr<const MarshalCallPlan> MarshalCallPlan::For(const std::vector<Platform::ParamInfo>& params,
                                                            const Platform::FieldType* result, size_t first,
                                                            size_t minParams,
                                                            const Platform::TypeInfo& declaring,
                                                            std::string_view name) {
    bool any = result != nullptr && MarshalCrossing::Applies(*result);
    for (size_t i = first; i < params.size() && !any; ++i) {
        any = MarshalCrossing::Applies(params[i].type);
    }
    if (!any) {
        return nullptr;
    }
    auto plan = std::make_shared<MarshalCallPlan>();
    plan->first_ = first;
    plan->owner_ = declaring.fullName;
    plan->name_ = std::string(name);
    const MarshalPlace parameter{LuaMarshalTarget::Parameter, plan->owner_, plan->name_};
    for (size_t i = first; i < params.size(); ++i) {
        Param param;
        param.type = &params[i].type;
        param.marshalled = MarshalCrossing::Applies(params[i].type);
        // Only the first failure is kept. After it, later parameters are not resolved and count as
        // one slot, so the totals are meaningful only while error_ is empty.
        if (param.marshalled && plan->error_.empty()) {
            if (MarshalCrossing::Resolve(params[i].type, parameter, LuaMarshalDirection::ScriptToHost,
                                         param.binding)) {
                param.slots = param.binding.StackSlots();
            } else {
                plan->error_ = Refusal::Message();
            }
        }
        const auto slots = static_cast<size_t>(param.slots);
        plan->maxSlots_ += slots;
        // With widths 1, 3 and 1 and minParams 2, minSlots_ becomes 1 + 3 = 4 and maxSlots_
        // becomes 5.
        if (i - first < minParams) {
            plan->minSlots_ += slots;
        }
        plan->params_.push_back(std::move(param));
    }
    if (result != nullptr && MarshalCrossing::Applies(*result) && plan->error_.empty()) {
        // The result's binding is resolved here only to find a malformed annotation early; it is
        // not stored.
        LuaMarshalBinding binding = LuaMarshalBinding::Default();
        const MarshalPlace returned{LuaMarshalTarget::ReturnValue, plan->owner_, plan->name_};
        if (!MarshalCrossing::Resolve(*result, returned, LuaMarshalDirection::HostToScript, binding)) {
            plan->error_ = Refusal::Message();
        }
    }
    return plan;
}

int MarshalCallPlan::ParamsFor(size_t slots) const noexcept {
    size_t used = 0;
    int count = 0;
    for (const Param& param : params_) {
        // With widths 1, 3 and 1, four slots give 2 parameters. Two slots step over the target
        // from 1 to 4 and end in -1, and so do six, which run past the last parameter.
        if (used == slots) {
            break;
        }
        used += static_cast<size_t>(param.slots);
        ++count;
    }
    return used == slots ? count : -1;
}

int MarshalCallPlan::Score(lua_State* L, int base, size_t slots) const noexcept {
    const int count = ParamsFor(slots);
    if (count < 0) {
        return ValueCrossing::NoFit;
    }
    int total = 0;
    int at = base;
    for (int i = 0; i < count; ++i) {
        const Param& param = params_[static_cast<size_t>(i)];
        const int score = param.marshalled ? MarshalCrossing::Score(L, at, *param.type, param.binding)
                                           : ValueCrossing::Score(L, at, *param.type);
        if (score < 0) {
            return ValueCrossing::NoFit;
        }
        total += score;
        at += param.slots;
    }
    return total;
}

bool MarshalCallPlan::CheckArgs(BindingDomain& domain, lua_State* L, int base, size_t slots,
                                ArgBuffer& args) const noexcept {
    // The slot count must have passed Choose already: at -1 the loop would not run, and true would
    // come back with nothing converted.
    const int count = ParamsFor(slots);
    const MarshalPlace place{LuaMarshalTarget::Parameter, owner_, name_};
    int at = base;
    for (int i = 0; i < count; ++i) {
        const Param& param = params_[static_cast<size_t>(i)];
        Platform::Value& out = args[first_ + static_cast<size_t>(i)];
        // One-based and counted in script values: after widths 1 and 3, the third parameter is at
        // position 5.
        const int position = at - base + 1;
        const bool ok =
            param.marshalled
                ? MarshalCrossing::Check(domain, L, at, *param.type, param.binding, place, position, out)
                : ValueCrossing::CheckFast(domain, L, at, *param.type, position, out);
        if (!ok) {
            return false;
        }
        at += param.slots;
    }
    return true;
}

}  // namespace ZLua
