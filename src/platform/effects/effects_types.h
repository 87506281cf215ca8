// Makes the effects and cameras known to scene files and templates.
#pragma once

namespace Platform::Effects {

void RegisterEffectsTypes();

}  // namespace Platform::Effects
