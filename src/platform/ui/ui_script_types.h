// The interface toolkit's types that scripts may use, for the type manifest: rectangle transforms,
// canvases, graphics, textures, sprites and materials, controls and their events, the event system and
// the input source, with their enumerations and structures; and the callable types of the controls'
// value-changed events that scripts may subscribe to. Text, RichText, Image and Button are listed with the
// engine's own facilities.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/type_info.h"

namespace Platform::UI {

std::vector<const TypeInfo*> UiScriptTypes();
std::vector<std::shared_ptr<const CallableSignature>> UiScriptCallables();

}  // namespace Platform::UI
