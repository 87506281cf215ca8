// What a sequence holds: its tweens and callbacks placed on one timeline, sorted by start time (items that
// start together stay in the order they were added), and the timeline's length, intervals included.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Platform::Motion {

struct SequenceItem {
    double start = 0;
    double length = 0;  // the tween's delay and all its loops; 0 for callbacks
    int32_t slot = -1;  // the nested tween, or -1 for a callback
    std::function<void()> callback;

    bool IsCallback() const { return slot < 0; }
    double End() const { return start + length; }
};

class SequenceTimeline {
  public:
    const std::vector<SequenceItem>& Items() const { return items_; }
    std::vector<SequenceItem>& Items() { return items_; }
    double Duration() const { return duration_; }

    // After everything added so far.
    void Append(int32_t slot, double length);
    // Before everything: what is there moves back by `length`.
    void Prepend(int32_t slot, double length);
    // At the start time of the item (or interval) added last.
    void Join(int32_t slot, double length);
    void Insert(double at, int32_t slot, double length);
    void AppendInterval(double length);
    void PrependInterval(double length);
    void AppendCallback(std::function<void()> callback);
    void PrependCallback(std::function<void()> callback);
    void InsertCallback(double at, std::function<void()> callback);

    // Empties the timeline; `keepMemory` keeps the item buffer for the next sequence.
    void Reset(bool keepMemory);

  private:
    void Place(SequenceItem item, bool beforeEqual);
    void Shift(double by);

    std::vector<SequenceItem> items_;
    double duration_ = 0;
    double lastStart_ = 0;
};

}  // namespace Platform::Motion
