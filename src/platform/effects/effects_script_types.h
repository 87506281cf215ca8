// The effects' types that scripts use (trails, particle systems and their renderer, the UI particle
// component with its size follower), for the type manifest. The lightning line and the captured-screen image
// are driven by the shell's components.
#pragma once

#include <vector>

#include "platform/engine/type_info.h"

namespace Platform::Effects {

std::vector<const TypeInfo*> EffectsScriptTypes();

}  // namespace Platform::Effects
