// One of the compliance facility's multicast listener lists: callbacks, script functions or the host's own,
// that take a GeovantResult. Raising calls each listener once, in the order added; a listener's failure is
// logged and the others still run. A script function added before the script domain was last rebuilt is
// dropped quietly at the next raise, since its domain is gone. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compliance/geovant_result.h"
#include "platform/engine/value.h"

namespace Geovant {

class GeovantListenerList {
  public:
    using Listener = std::shared_ptr<Platform::Callable>;
    using HostListener = std::function<void(const std::shared_ptr<GeovantResult>&)>;

    // Adding nothing is ignored; adding one twice makes it run twice.
    void Add(Listener listener);
    // A host callback; the returned listener removes it again.
    Listener Add(HostListener listener);
    // Removes the most recent registration of the same target (the same script function, however it
    // crossed); an unknown one is ignored.
    void Remove(const Listener& listener);
    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }

    // Listeners added or removed by a listener take effect from the next raise.
    void Invoke(const std::shared_ptr<GeovantResult>& result);

  private:
    struct Entry {
        Listener listener;
        // The script domain generation a script function was added in; -1 for host callbacks.
        int64_t generation = -1;
    };

    static bool IsStale(const Entry& entry);

    std::vector<Entry> entries_;
};

}  // namespace Geovant
