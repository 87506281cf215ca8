// Picks the compliance core of the running platform: the phone's (the vendor bridge) unless the deployment
// setting "geovant_core" is "editor", which a desktop development host sets to do without the vendor.
#pragma once

#include <memory>

#include "compliance/i_geovant_core.h"

namespace Geovant {

class GeovantCoreFactory {
  public:
    GeovantCoreFactory() = delete;

    static constexpr const char* CoreSetting = "geovant_core";

    static std::unique_ptr<IGeovantCore> Create();
};

}  // namespace Geovant
