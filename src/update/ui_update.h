// The update screen of the boot scene. (Placeholder until the screen is built: it only keeps the
// operations that the game host already calls.)
#pragma once

#include "boot/singleton.h"

namespace Framework {

class UIUpdate : public Singleton<UIUpdate> {
public:
    void Init() override {}
    void Dispose() override {}
    void SetProgress(float /*value*/) {}
};

}  // namespace Framework
