// A button's click event as scripts hold it (`button.onClick`): listeners added and removed at run time,
// each a callable with no arguments. They ride on the button's own click handlers, so Button::Click and
// Invoke reach them in the order they were added, after the handlers added before them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/value.h"

namespace Platform::UI {

class ButtonClickedEvent {
  public:
    using Listener = std::shared_ptr<Callable>;

    explicit ButtonClickedEvent(Event<>& handlers) : handlers_(handlers) {}
    ButtonClickedEvent(const ButtonClickedEvent&) = delete;
    ButtonClickedEvent& operator=(const ButtonClickedEvent&) = delete;

    // A listener's failure is logged and the other listeners still run: one faulty screen script must not
    // silence the others. Adding nothing is ignored; adding one twice makes it run twice.
    void AddListener(Listener listener);
    // Removes the most recently added registration of this very callable; an unknown one is ignored.
    void RemoveListener(const Listener& listener);
    // Removes every handler of the click, the button's own included, as a screen does when it rebinds.
    void RemoveAllListeners();
    // Calls the handlers now, whatever state the button is in (Button::Click checks that).
    void Invoke() const;

    size_t ListenerCount() const { return listeners_.size(); }

  private:
    struct Registration {
        Listener listener;
        EventHandle handle;
    };

    Event<>& handlers_;
    std::vector<Registration> listeners_;
};

}  // namespace Platform::UI
