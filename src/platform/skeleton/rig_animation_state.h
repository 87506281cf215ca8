// Plays a skeleton's animations on numbered tracks: each track has a current entry and a queue of entries
// that follow it; higher tracks lay their keyed properties over lower ones. Update advances time and
// raises the events; Apply poses a skeleton. Main thread only.
//
// Timing, exactly (t is an entry's track time: the state's and the entry's time scales applied):
// - SetAnimation replaces the track's current entry at once: the old entry gets Interrupt, then (without a
//   mix, the default) End; the queue is dropped (entries that never started get no events); the new entry
//   gets Start. With a mix time (the state's SetMix, the data's mixes or DefaultMix) the old entry keeps
//   playing, without events, under the new one for that long and gets End when the mix is over. An entry
//   interrupted while it is itself mixing ends the older entry at once.
// - AddAnimation on an empty track acts as SetAnimation, except that a delay > 0 makes the entry wait that
//   long (Start comes when the wait is over). Otherwise the entry joins the queue and starts when the
//   entry before it reaches track time `delay` (delay > 0), or for delay <= 0 when the entry before it next
//   completes (the end of its current loop, or of the animation) plus `delay`. The previous entry is
//   then interrupted as by SetAnimation, with the mix time of the new entry (MixDuration, settable until
//   it starts); the time left of that update goes on in the new entry.
// - Complete: each time t passes a whole number of the animation's durations (every loop of a looping
//   entry; once for one that does not loop, which then holds its last pose). A zero-length looping
//   animation completes once per update. At most MAX_LOOPS_PER_UPDATE completions are raised per update.
// - Event: each keyed event whose time the animation passes, in time order, with the completion: events
//   at the duration come before Complete, events at time 0 of the next loop after it. Events at time 0
//   fire on the entry's first update (Update(0) included).
// - Listeners run after the state has changed: the entry's own first, then the state's, in the order the
//   events happened. A listener may call any method of the state; what that causes is raised after the
//   events already waiting.
// - ClearTrack / ClearTracks end the current entries (End, also for one mixing out) and drop the queues.
// Apply starts every bone and slot colour from the setup pose, so properties no playing animation keys
// show their setup values; attachments keep what was last shown until an animation or a script changes
// them.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/skeleton/rig_pose.h"
#include "platform/skeleton/rig_track_entry.h"

namespace Platform::Rigs {

class RigData;
class RigSkeleton;

enum class RigEventType : int { Start = 0, Interrupt = 1, End = 2, Complete = 3, Event = 4 };

const TypeInfo& DescribeType(std::type_identity<RigEventType>);

class RigAnimationState : public std::enable_shared_from_this<RigAnimationState> {
  public:
    static constexpr int MAX_TRACKS = 64;
    static constexpr int MAX_LOOPS_PER_UPDATE = 1000;

    static const TypeInfo& StaticType();

    explicit RigAnimationState(std::shared_ptr<const RigData> data = nullptr);
    // Another skeleton's data: every track is cleared first.
    void SetData(std::shared_ptr<const RigData> data);
    const RigData* Data() const { return data_.get(); }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    float DefaultMix() const;
    void SetDefaultMix(float duration);
    // The mix time from one animation to another, over the data's.
    void SetMix(std::string_view from, std::string_view to, float duration);

    // Null (with a log line naming the animation and the data) when the track index is outside
    // 0..MAX_TRACKS-1 or the data has no animation of that name.
    std::shared_ptr<RigTrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    std::shared_ptr<RigTrackEntry> AddAnimation(int track, std::string_view name, bool loop, double delay);
    // The empty animation: mixes what the track shows back to the setup pose over `mixDuration`.
    std::shared_ptr<RigTrackEntry> SetEmptyAnimation(int track, float mixDuration);
    std::shared_ptr<RigTrackEntry> AddEmptyAnimation(int track, float mixDuration, double delay);
    std::shared_ptr<RigTrackEntry> GetCurrent(int track) const;
    int TrackCount() const { return static_cast<int>(tracks_.size()); }
    void ClearTrack(int track);
    void ClearTracks();

    // Negative, NaN and infinite deltas count as 0.
    void Update(double delta);
    void Apply(RigSkeleton& skeleton);

    RigEntryEvent& OnStart() { return start_; }
    RigEntryEvent& OnInterrupt() { return interrupt_; }
    RigEntryEvent& OnEnd() { return end_; }
    RigEntryEvent& OnComplete() { return complete_; }
    RigKeyedEvent& OnEvent() { return event_; }

  private:
    struct Track {
        std::shared_ptr<RigTrackEntry> current;
        std::deque<std::shared_ptr<RigTrackEntry>> queue;
    };
    struct Pending {
        RigEventType type;
        std::shared_ptr<RigTrackEntry> entry;
        RigEvent event;
    };

    const RigAnimation* Find(std::string_view name) const;
    bool CheckTrack(int track, std::string_view what) const;
    Track& TrackAt(int track);
    std::shared_ptr<RigTrackEntry> Place(int track, const RigAnimation* animation, bool loop, double delay,
                                         bool replace, bool empty, float emptyMix);
    void Replace(Track& track, std::shared_ptr<RigTrackEntry> next, float mix);
    void Begin(const std::shared_ptr<RigTrackEntry>& entry);
    void EndEntry(const std::shared_ptr<RigTrackEntry>& entry);
    void DropQueue(Track& track);
    double NextCompletion(const RigTrackEntry& entry) const;
    float MixFor(const RigAnimation* from, const RigAnimation* to) const;
    void UpdateTrack(Track& track, double delta);
    void UpdateMix(RigTrackEntry& entry, double delta);
    void Advance(const std::shared_ptr<RigTrackEntry>& entry, double to, bool endsThere);
    void Queue(RigEventType type, const std::shared_ptr<RigTrackEntry>& entry,
               const RigEvent* event = nullptr);
    void Drain();
    void ApplyTrack(const RigTrackEntry& entry, RigSkeleton& skeleton);

    std::shared_ptr<const RigData> data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1;
    float defaultMix_ = -1;  // -1: the data's
    struct MixOverride {
        const RigAnimation* from;
        const RigAnimation* to;
        float duration;
    };
    std::vector<MixOverride> mixes_;
    std::vector<Pending> pending_;
    bool draining_ = false;
    RigPose pose_;
    RigPose fromPose_;

    RigEntryEvent start_;
    RigEntryEvent interrupt_;
    RigEntryEvent end_;
    RigEntryEvent complete_;
    RigKeyedEvent event_;
};

}  // namespace Platform::Rigs
