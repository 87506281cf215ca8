// The open generic definitions that scripts may close with zlua.make_generic_type: the run-time's list,
// dictionary and callback definitions, each closing to the one description the host already has for the
// closed type (the list of ints, the maps, the declared callbacks), never to a new one.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/type_info.h"

namespace ZLua {

class GenericTypeDefinitions {
  public:
    GenericTypeDefinitions() = delete;

    // "System.Collections.Generic.List`1", "System.Collections.Generic.Dictionary`2", "System.Action`1" ...
    static const std::vector<const Platform::TypeInfo*>& All();
    // True for the open callback definitions ("System.Action`1" ...), which to_delegate refuses as open.
    static bool IsCallbackDefinition(const Platform::TypeInfo& type);
    // The closed full name "Name`N[Arg1,Arg2]" of `definition` with `typeArgs`.
    static std::string ClosedName(const Platform::TypeInfo& definition, Platform::GenericArgs typeArgs);
};

}  // namespace ZLua
