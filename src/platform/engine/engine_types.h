// Registers the descriptions of the engine's own types (Object, GameObject, Component, ...).
#pragma once

namespace Platform {

void RegisterEngineTypes();

}  // namespace Platform
