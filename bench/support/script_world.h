// An engine on a manual clock with a started script environment whose only module is given as text and
// already required, for benchmarks of calls between the host and Lua.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace Bench {

class ScriptWorld {
  public:
    ScriptWorld(std::string moduleName, std::string source);
    ~ScriptWorld();
    ScriptWorld(const ScriptWorld&) = delete;
    ScriptWorld& operator=(const ScriptWorld&) = delete;

    void Frame() { engine_->Step(1.0 / 60); }

  private:
    std::shared_ptr<Platform::ManualClock> clock_ = std::make_shared<Platform::ManualClock>();
    std::unique_ptr<Platform::Engine> engine_;
};

}  // namespace Bench
