// Garbage-collection requests. Native code frees its memory deterministically; what can be collected are
// the heaps of embedded runtimes (the script VM), which register their collectors here.
#pragma once

#include <functional>

#include "platform/engine/event.h"

namespace Platform {

class GC {
  public:
    // Runs every registered collector, in registration order.
    static void Collect() { Collectors().Invoke(); }
    // Collection is synchronous here, so there is never a finaliser left to wait for.
    static void WaitForPendingFinalizers() {}
    static Event<>& Collectors() {
        static Event<> collectors;
        return collectors;
    }
};

}  // namespace Platform
