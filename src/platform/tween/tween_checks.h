// The checks the tween library makes of numbers from outside, and the one form of its refusal log line:
// "Tween <operation> refused: <why>".
#pragma once

#include <string_view>

namespace Platform::Motion {

class TweenChecks {
  public:
    TweenChecks() = delete;

    // A duration, delay, position or time scale: a finite number of at least 0.
    static bool IsTime(float seconds);
    static void Refuse(std::string_view operation, std::string_view why);
};

}  // namespace Platform::Motion
