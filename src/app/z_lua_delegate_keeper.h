// The callable types that the bridge must be able to create at run time from a script function. Listing
// them here keeps their descriptions in the build; the list is filled on first use and never changes.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/type_info.h"

class ZLuaDelegateKeeper {
  public:
    ZLuaDelegateKeeper() = delete;

    static size_t Count() { return Keep().size(); }
    // Whether a callable of this signature (compared by its full name) is kept.
    static bool Keeps(const Platform::CallableSignature& signature) { return Keeps(signature.fullName); }
    static bool Keeps(std::string_view fullName);

  private:
    static const std::vector<std::shared_ptr<const Platform::CallableSignature>>& Keep();
};
