/*
 * Passes From() to the tween manager's settings by id and returns the same handle for chaining.
 */
#include "platform/tween/tweener.h"

namespace Platform::Motion {

Tweener& Tweener::From(bool relative) {
    TweenManager::Instance().Settings().From(id_, relative);
    return *this;
}

}  // namespace Platform::Motion
