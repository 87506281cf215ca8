/*
 * Turns a script value into the key that tweens are found by, together with a shared reference
 * where the key is only an address.
 */
#include "platform/tween/tween_script_objects.h"

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/object.h"

namespace Platform::Motion {

// The cases follow the order of the alternatives in Value, so a change there must be repeated
// here. Both outputs are cleared first, which leaves an empty key and no reference after a
// refusal.
bool TweenScriptObjects::KeyOf(const Value& value, std::string_view operation, TweenKey& key,
                               std::shared_ptr<void>& held) {
    key = {};
    held.reset();
    switch (value.index()) {
        case 0:
            return true;
        case 1:
            // Booleans share the integer keys: true finds the same tweens as the number 1.
            key = TweenKey::Integer(std::get<bool>(value) ? 1 : 0);
            return true;
        case 2:
            key = TweenKey::Integer(std::get<int64_t>(value));
            return true;
        case 3:
            key = TweenKey::Number(std::get<double>(value));
            return true;
        case 4:
            key = TweenKey::Text(std::get<std::string>(value));
            return true;
        case 5: {
            const std::shared_ptr<Object> object = std::get<std::weak_ptr<Object>>(value).lock();
            // A destroyed engine object gives the empty key and still succeeds, just as nil does.
            key = object && !object->IsDestroyed() ? TweenKey::Of(object.get()) : TweenKey{};
            return true;
        }
        case 7:
            // The key is a bare address, so the caller should keep the reference as long as the
            // key; otherwise another object could later take the same address and match.
            held = std::get<HostRef>(value).object;
            key = TweenKey::OfHost(held.get());
            return true;
        case 8:
            held = std::get<std::shared_ptr<Callable>>(value);
            key = TweenKey::OfHost(held.get());
            return true;
        default:
            Debug::LogWarning(
                fmt::format("Tween {} refused: a table has no identity to find tweens by; "
                            "use a number, a text or an object",
                            operation));
            return false;
    }
}

}  // namespace Platform::Motion
