// The slots of all tweens: their timing records, their seldom-read extras and their value records, the
// update lists of top-level tweens (one per update type, in the order the tweens began), and the index of
// engine-object targets. A killed tween keeps its slot until the next update pass compacts its list, so no
// slot is reused while a callback of its last tween may still be running.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/tween/stable_array.h"
#include "platform/tween/target_index.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tween_extras.h"
#include "platform/tween/tween_id.h"
#include "platform/tween/value_channels.h"

namespace Platform::Motion {

class TweenStore {
  public:
    struct Entry {
        uint32_t slot;
        uint32_t serial;
    };

    // A fresh slot for a tween of `type` animating `kind`, with a serial no handle has seen.
    uint32_t Acquire(TweenType type, ValueKind kind);
    TweenCore& Core(uint32_t slot) { return cores_[slot]; }
    TweenExtras& Extras(uint32_t slot) { return extras_[slot]; }
    ValueChannels& Channels() { return channels_; }
    TargetIndex& Targets() { return targets_; }

    // The tween's record while the handle is current and the tween alive; null otherwise.
    TweenCore* Live(TweenId id);
    TweenId IdOf(uint32_t slot) { return {slot, cores_[slot].serial}; }

    std::vector<Entry>& List(UpdateType type) { return lists_[static_cast<size_t>(type)]; }
    void Enlist(uint32_t slot);
    // Takes the tween off the list of `type`, looking from the end (where new tweens are).
    void Delist(uint32_t slot, UpdateType type);
    // Drops the entries of tweens that were killed (releasing their slots) or moved to another list.
    void Compact(UpdateType type);
    void MarkDirty(UpdateType type) { dirty_[static_cast<size_t>(type)] = true; }

    // Top-level tweens alive now, in the order of the lists.
    template <typename F>
    void ForEachTopLevel(F&& f) {
        for (auto& list : lists_) {
            const size_t count = list.size();
            for (size_t i = 0; i < count; ++i) {
                const Entry e = list[i];
                if (Listed(e, list)) {
                    f(e.slot);
                }
            }
        }
    }
    size_t LiveTopLevelCount();
    // Every live tween, nested ones included, in slot order.
    template <typename F>
    void ForEachLive(F&& f) {
        for (size_t slot = 0; slot < cores_.Size(); ++slot) {
            const TweenCore& c = cores_[slot];
            if (c.serial != 0 && !c.Has(KILLED)) {
                f(static_cast<uint32_t>(slot));
            }
        }
    }

    // Forgets every tween at once, without callbacks (the engine they ran in is gone).
    void Clear();

  private:
    bool Listed(const Entry& e, const std::vector<Entry>& list);
    void Release(uint32_t slot);

    StableArray<TweenCore> cores_;
    StableArray<TweenExtras> extras_;
    std::vector<uint32_t> free_;
    std::array<std::vector<Entry>, 4> lists_;
    std::array<bool, 4> dirty_{};
    ValueChannels channels_;
    TargetIndex targets_;
    static inline uint32_t s_nextSerial = 1;
};

}  // namespace Platform::Motion
