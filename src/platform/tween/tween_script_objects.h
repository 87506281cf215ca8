// How tweens meet scripts: the object a script holds for a tween (one per tween, so every crossing of a
// tween gives the script the same object, and chained settings return what they were called on), and the
// key a script value stands for when it is used as an id or target.
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/value.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_key.h"
#include "platform/tween/tween_manager.h"

namespace Platform::Motion {

class TweenScriptObjects {
  public:
    TweenScriptObjects() = delete;

    // The script object of the tween as handle type H (a fresh, dead one when the tween is gone or is not
    // an H).
    template <class H>
    static std::shared_ptr<H> Of(TweenId id) {
        if (std::shared_ptr<H> typed =
                std::dynamic_pointer_cast<H>(TweenManager::Instance().ScriptObject(id))) {
            return typed;
        }
        return std::make_shared<H>(id);
    }

    // Numbers, texts, booleans, engine objects (by lifetime) and other host objects or callables (held, by
    // address) make keys; nothing makes the empty key. A list has no identity: it is refused with a log line
    // naming `operation`, and false is returned.
    static bool KeyOf(const Value& value, std::string_view operation, TweenKey& key,
                      std::shared_ptr<void>& held);
};

}  // namespace Platform::Motion
