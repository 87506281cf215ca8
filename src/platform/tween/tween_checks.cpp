/*
 * Accepts zero but rejects NaN, infinities and negative numbers; infinity would pass the
 * comparison alone, hence the isfinite test.
 */
#include "platform/tween/tween_checks.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"

namespace Platform::Motion {

bool TweenChecks::IsTime(float seconds) {
    return std::isfinite(seconds) && seconds >= 0;
}

void TweenChecks::Refuse(std::string_view operation, std::string_view why) {
    Debug::LogWarning(fmt::format("Tween {} refused: {}", operation, why));
}

}  // namespace Platform::Motion
