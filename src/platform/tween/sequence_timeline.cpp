/*
 * Builds the timeline by turning each placement into a start time and handing it to one sorted
 * insert. The length and the start of the last addition are updated with it, because Append reads
 * the first and Join the second.
 */
#include "platform/tween/sequence_timeline.h"

#include <algorithm>

namespace Platform::Motion {

// With starts 0, 1, 1, 2, a new item at 1 goes to index 3, or to index 1 when beforeEqual is set.
void SequenceTimeline::Place(SequenceItem item, bool beforeEqual) {
    const auto at = beforeEqual
                        ? std::lower_bound(items_.begin(), items_.end(), item.start,
                                           [](const SequenceItem& i, double s) { return i.start < s; })
                        : std::upper_bound(items_.begin(), items_.end(), item.start,
                                           [](double s, const SequenceItem& i) { return s < i.start; });
    // Start and end are read before the item is moved from below.
    lastStart_ = item.start;
    duration_ = std::max(duration_, item.End());
    items_.insert(at, std::move(item));
}

// Leaves lastStart_ alone, since both callers set it to 0 afterwards.
void SequenceTimeline::Shift(double by) {
    for (SequenceItem& item : items_) {
        item.start += by;
    }
    duration_ += by;
}

void SequenceTimeline::Append(int32_t slot, double length) {
    Place({duration_, length, slot, {}}, false);
}

void SequenceTimeline::Prepend(int32_t slot, double length) {
    Shift(length);
    Place({0, length, slot, {}}, true);
}

void SequenceTimeline::Join(int32_t slot, double length) {
    Place({lastStart_, length, slot, {}}, false);
}

void SequenceTimeline::Insert(double at, int32_t slot, double length) {
    Place({at, length, slot, {}}, false);
}

void SequenceTimeline::AppendInterval(double length) {
    // A Join after this starts where the interval starts, not where it ends.
    lastStart_ = duration_;
    duration_ += length;
}

void SequenceTimeline::PrependInterval(double length) {
    Shift(length);
    lastStart_ = 0;
}

void SequenceTimeline::AppendCallback(std::function<void()> callback) {
    Place({duration_, 0, -1, std::move(callback)}, false);
}

void SequenceTimeline::PrependCallback(std::function<void()> callback) {
    Place({0, 0, -1, std::move(callback)}, true);
}

void SequenceTimeline::InsertCallback(double at, std::function<void()> callback) {
    Place({at, 0, -1, std::move(callback)}, false);
}

void SequenceTimeline::Reset(bool keepMemory) {
    if (keepMemory) {
        items_.clear();
    } else {
        // Swapping with an empty vector gives the buffer up, which clear() would not.
        std::vector<SequenceItem>().swap(items_);
    }
    duration_ = 0;
    lastStart_ = 0;
}

}  // namespace Platform::Motion
