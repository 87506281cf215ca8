// The component types that the boot scene's file names (the user-interface components, the progress bar and
// the background), registered before that scene loads.
#pragma once

namespace Framework {

void RegisterBootSceneTypes();

}  // namespace Framework
