/*
 * Hands out tween slots, keeps the update lists and takes the slots back. Acquire prepares a slot,
 * Enlist puts it on the list of its update type, and Compact, which works only on a list flagged
 * by MarkDirty, drops stale entries and releases killed tweens. Slot numbers are reused, so a
 * handle or list entry pairs the slot with a serial, and both must match the record for it to
 * count.
 */
#include "platform/tween/tween_store.h"

#include <algorithm>

namespace Platform::Motion {

uint32_t TweenStore::Acquire(TweenType type, ValueKind kind) {
    uint32_t slot = 0;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // Both arrays must grow together, since one slot number indexes the two of them.
        slot = static_cast<uint32_t>(cores_.Grow());
        extras_.Grow();
    }
    TweenCore& core = cores_[slot];
    // Release() resets only the serial in this record, so the flags of the slot's last tween,
    // KILLED among them, are wiped here.
    core = TweenCore{};
    core.serial = s_nextSerial++;
    // Serial 0 marks a free slot, so when the counter wraps from 4294967295 to 0 it moves on to 1.
    if (s_nextSerial == 0) {
        s_nextSerial = 1;
    }
    core.type = type;
    core.valueKind = kind;
    if (kind != ValueKind::None) {
        core.channel = channels_.Acquire(kind);
    }
    return slot;
}

TweenCore* TweenStore::Live(TweenId id) {
    // The size test matters after Clear(), when an old handle may name a slot that is no longer
    // there.
    if (id.serial == 0 || id.slot >= cores_.Size()) {
        return nullptr;
    }
    TweenCore& core = cores_[id.slot];
    return core.serial == id.serial && !core.Has(KILLED) ? &core : nullptr;
}

void TweenStore::Enlist(uint32_t slot) {
    const TweenCore& core = cores_[slot];
    List(core.updateType).push_back({slot, core.serial});
}

void TweenStore::Delist(uint32_t slot, UpdateType type) {
    std::vector<Entry>& list = List(type);
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].slot == slot) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Tells whether an entry still stands for a live top-level tween of this list. The last test
// compares addresses, so `list` must be the store's own vector and not a copy; it fails for a
// tween that has moved to another update type.
bool TweenStore::Listed(const Entry& e, const std::vector<Entry>& list) {
    const TweenCore& core = cores_[e.slot];
    return core.serial == e.serial && !core.Has(KILLED) && !core.Has(NESTED) &&
           &List(core.updateType) == &list;
}

void TweenStore::Compact(UpdateType type) {
    const size_t index = static_cast<size_t>(type);
    if (!dirty_[index]) {
        return;
    }
    dirty_[index] = false;
    std::vector<Entry>& list = lists_[index];
    std::erase_if(list, [&](const Entry& e) {
        if (Listed(e, list)) {
            return false;
        }
        const TweenCore& core = cores_[e.slot];
        // Nested tweens are left for their sequence to release. Release() sets the serial to 0, so
        // a second entry for the same tween no longer matches and cannot free the slot twice.
        if (core.serial == e.serial && core.Has(KILLED) && !core.Has(NESTED)) {
            Release(e.slot);
        }
        return true;
    });
}

size_t TweenStore::LiveTopLevelCount() {
    size_t count = 0;
    for (const auto& list : lists_) {
        count += static_cast<size_t>(
            std::count_if(list.begin(), list.end(), [&](const Entry& e) { return Listed(e, list); }));
    }
    return count;
}

void TweenStore::Release(uint32_t slot) {
    TweenCore& core = cores_[slot];
    TweenExtras& extras = extras_[slot];
    const bool keepMemory = core.Has(RECYCLABLE);
    // A sequence releases its nested tweens with itself, at any depth. Callback items own no slot.
    for (const SequenceItem& item : extras.timeline.Items()) {
        if (!item.IsCallback()) {
            Release(static_cast<uint32_t>(item.slot));
        }
    }
    if (core.valueKind != ValueKind::None) {
        channels_.Release(core.valueKind, core.channel, keepMemory);
    }
    for (auto& callback : extras.callbacks.plain) {
        callback = nullptr;
    }
    extras.callbacks.waypointChange = nullptr;
    extras.id = {};
    extras.target = {};
    extras.heldId.reset();
    extras.heldTarget.reset();
    extras.customEase = nullptr;
    extras.curve.reset();
    extras.timeline.Reset(keepMemory);
    extras.scriptHandle.reset();
    extras.delay = 0;
    extras.elapsedDelay = 0;
    extras.parent = -1;
    targets_.Remove(slot);
    core.serial = 0;
    free_.push_back(slot);
}

// The serial counter is deliberately not reset here, so handles from before do not match the
// tweens that take the same slots next.
void TweenStore::Clear() {
    cores_.Clear();
    extras_.Clear();
    free_.clear();
    for (auto& list : lists_) {
        list.clear();
    }
    dirty_ = {};
    channels_.Clear();
    targets_.Clear();
}

}  // namespace Platform::Motion
