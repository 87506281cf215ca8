// A test fixture with a running engine on a manual clock and a quiet, captured log.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace TestSupport {

class EngineTest : public ::testing::Test {
  protected:
    EngineTest();

    // One frame of 1/60 s.
    void Frame() { engine->Step(1.0 / 60.0); }

    TempDir dir;
    LogCapture log;
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
    std::unique_ptr<Platform::Engine> engine;
};

}  // namespace TestSupport
