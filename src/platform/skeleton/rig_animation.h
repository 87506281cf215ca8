// One named animation of a skeleton: timelines that key bones and slots over time, keyed events, and a
// duration (authored, or else the time of the last key or event). Read-only once read; shared by every
// skeleton made from the same data.
#pragma once

#include <string>
#include <vector>

#include "platform/skeleton/rig_records.h"

namespace Platform::Rigs {

class RigPose;

class RigAnimation {
  public:
    RigAnimation(std::string name, double duration, std::vector<RigBoneTimeline> bones,
                 std::vector<RigColorTimeline> colors, std::vector<RigAttachmentTimeline> attachments,
                 std::vector<RigEvent> events);

    const std::string& Name() const { return name_; }
    double Duration() const { return duration_; }
    const std::vector<RigEvent>& Events() const { return events_; }

    // Writes what the timelines give at animation time `time` into `pose` and marks those properties
    // keyed. Before the first key a timeline holds its first key, after the last its last.
    void Apply(RigPose& pose, double time) const;
    // The events keyed in (from, to], or in [from, to] when `includeFrom`, in time order.
    template <typename Fire>
    void EventsBetween(double from, double to, bool includeFrom, Fire&& fire) const {
        for (const RigEvent& e : events_) {
            if (e.time > to) {
                break;
            }
            if (e.time > from || (includeFrom && e.time == from)) {
                fire(e);
            }
        }
    }

  private:
    std::string name_;
    double duration_;
    std::vector<RigBoneTimeline> bones_;
    std::vector<RigColorTimeline> colors_;
    std::vector<RigAttachmentTimeline> attachments_;
    std::vector<RigEvent> events_;  // ascending time
};

}  // namespace Platform::Rigs
