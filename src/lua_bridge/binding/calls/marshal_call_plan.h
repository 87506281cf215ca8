// How the script's arguments of one overload map to its parameters when some parameter or the result has
// a marshal kind of MarshalCrossing: a parameter marshalled as UnpackedValues takes one script value per
// member, so counts and positions are in script values. Built with the overload set; a malformed
// annotation is kept as the refusal that every call of the set then raises.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/binding/calls/arg_buffer.h"
#include "lua_bridge/lua_api.h"
#include "lua_bridge/lua_marshal_binding.h"
#include "platform/engine/type_info.h"

namespace ZLua {

class MarshalCallPlan {
  public:
    // Null when neither the parameters from `first` on nor the result cross by such a kind.
    static std::shared_ptr<const MarshalCallPlan> For(const std::vector<Platform::ParamInfo>& params,
                                                      const Platform::FieldType* result, size_t first,
                                                      size_t minParams, const Platform::TypeInfo& declaring,
                                                      std::string_view name);

    // The configuration refusal of a malformed annotation; empty when the annotations hold.
    const std::string& Error() const { return error_; }
    size_t MinSlots() const { return minSlots_; }
    size_t MaxSlots() const { return maxSlots_; }
    // The number of parameters (from `first`) that `slots` script values fill; -1 when they end inside an
    // unpacked parameter.
    int ParamsFor(size_t slots) const noexcept;
    // The summed fit of the script values from `base` on; < 0 when one does not fit.
    int Score(lua_State* L, int base, size_t slots) const noexcept;
    // Converts the script values from `base` on into args[first...]; false with the refusal recorded.
    bool CheckArgs(BindingDomain& domain, lua_State* L, int base, size_t slots,
                   ArgBuffer& args) const noexcept;

  private:
    struct Param {
        const Platform::FieldType* type = nullptr;
        LuaMarshalBinding binding = LuaMarshalBinding::Default();
        bool marshalled = false;
        int slots = 1;
    };

    std::vector<Param> params_;
    size_t first_ = 0;
    size_t minSlots_ = 0;
    size_t maxSlots_ = 0;
    std::string owner_;
    std::string name_;
    std::string error_;
};

}  // namespace ZLua
