// Registers the shell's described types, so that scene and template files can name its components.
// Called once before the first scene loads.
#pragma once

namespace Framework {

void RegisterShellTypes();

}  // namespace Framework
