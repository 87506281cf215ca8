// Plugs the resource runtime into the "StartGame" state: on-demand downloads from the chosen CDN root, the
// resource manager with the four Lua bundles, the script loader reading modules from those bundles, and
// the stale-bundle cleanup after an update.
#pragma once

namespace Framework {

void InstallGameStartSteps();

}  // namespace Framework
