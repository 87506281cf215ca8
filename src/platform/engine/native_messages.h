// The engine's native-to-script message facility: the native layer, on any thread, names a scene object
// and a method taking one text; at the next frame the main thread hands the text to that method on every
// component of the first active object of that name whose described type has such a method. This is how
// callbacks of outside libraries reach their receivers in the frame, in the order they were sent.
//
// Send is safe from any thread; Deliver, which the engine calls once per frame, runs on the main thread
// without holding the queue's lock, so a receiver may send again (delivered at the following frame).
#pragma once

#include <cstddef>
#include <string>

namespace Platform {

class NativeMessages {
  public:
    NativeMessages() = delete;

    // Messages beyond this many undelivered ones are dropped, so that a runaway sender cannot exhaust the
    // memory of a stalled main thread; the drop is reported at the next delivery.
    static constexpr size_t MAX_PENDING = 4096;

    // False when the message was dropped because the queue is full.
    static bool Send(std::string objectName, std::string methodName, std::string message);
    // Delivers what was sent before this call; returns how many messages found at least one receiver.
    // A missing object or method is a warning; a receiver's exception is logged and delivery goes on.
    static size_t Deliver();
    static size_t PendingCount();
    // Forgets undelivered messages (the engine ends).
    static void Clear();
};

}  // namespace Platform
