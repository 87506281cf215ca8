// Plugs the resource manager into the "StartGame" state: its initialisation with the four Lua bundles,
// the script loader reading modules from those bundles, and the stale-bundle cleanup after an update.
#pragma once

namespace Framework {

void InstallGameStartSteps();

}  // namespace Framework
