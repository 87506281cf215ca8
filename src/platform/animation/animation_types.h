// Makes the clip animation player and its clips known to scene files and templates.
#pragma once

namespace Platform {

void RegisterAnimationTypes();

}  // namespace Platform
