/*
 * Keeps script listeners in step with the button's own handler list. Each listener is wrapped in a
 * handler added there, and listeners_ pairs it with the handle needed to take it out again.
 */
#include "platform/ui/button_clicked_event.h"

#include <algorithm>
#include <exception>
#include <span>

#include "platform/engine/debug.h"

namespace Platform::UI {

void ButtonClickedEvent::AddListener(Listener listener) {
    if (!listener) {
        return;
    }
    // The lambda captures its own copy of the pointer, because the original is moved into
    // listeners_ below.
    const EventHandle handle = handlers_.Add([listener] {
        try {
            listener->Invoke(std::span<const Value>());
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    });
    listeners_.push_back(Registration{std::move(listener), handle});
}

void ButtonClickedEvent::RemoveListener(const Listener& listener) {
    if (!listener) {
        return;
    }
    const auto found =
        std::find_if(listeners_.rbegin(), listeners_.rend(),
                     [&listener](const Registration& r) { return r.listener->SameTarget(*listener); });
    if (found == listeners_.rend()) {
        return;
    }
    handlers_.Remove(found->handle);
    // base() of a reverse iterator lies one past its element, hence the step first: for the last
    // of three, found.base() is index 3 and the next one's is index 2.
    listeners_.erase(std::next(found).base());
}

void ButtonClickedEvent::RemoveAllListeners() {
    handlers_.Clear();
    listeners_.clear();
}

void ButtonClickedEvent::Invoke() const {
    handlers_.Invoke();
}

}  // namespace Platform::UI
