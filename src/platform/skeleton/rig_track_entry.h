// One animation played on one track of an animation state: its loop flag, time scale, delay, the time it
// has played, its mix from the entry it replaced, and its own event listeners (the state's run after
// them). Made by the state; scripts and native code hold it under shared ownership, and it stays readable
// after it ended (it is then no longer part of any track). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/script_event.h"
#include "platform/skeleton/rig_animation.h"

namespace Platform::Rigs {

class RigTrackEntry;

// Raised with the entry: start, interrupt, end, complete.
class RigEntryEvent : public ScriptEvent<std::shared_ptr<RigTrackEntry>> {};
// Raised with the entry and the keyed event that fired.
class RigKeyedEvent : public ScriptEvent<std::shared_ptr<RigTrackEntry>, RigEvent> {};

const TypeInfo& DescribeType(std::type_identity<RigEntryEvent>);
const TypeInfo& DescribeType(std::type_identity<RigKeyedEvent>);
const TypeInfo& DescribeType(std::type_identity<RigEvent>);

class RigTrackEntry : public std::enable_shared_from_this<RigTrackEntry> {
  public:
    static const TypeInfo& StaticType();

    RigTrackEntry(int trackIndex, const RigAnimation* animation, bool loop)
        : trackIndex_(trackIndex), animation_(animation), loop_(loop) {}

    int TrackIndex() const { return trackIndex_; }
    // Null for the empty animation (which shows the setup pose).
    const RigAnimation* Animation() const { return animation_; }
    std::string AnimationName() const { return animation_ != nullptr ? animation_->Name() : "<empty>"; }
    double AnimationDuration() const { return animation_ != nullptr ? animation_->Duration() : 0.0; }

    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float TimeScale() const { return timeScale_; }
    // Negative, NaN and infinite scales are ignored (the entry keeps its scale).
    void SetTimeScale(float scale);
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    // For a queued entry: the time, on the previous entry's clock, at which it starts. For the first
    // entry of an empty track: the seconds it waits before it starts.
    double Delay() const { return delay_; }
    void SetDelay(double delay);
    float MixDuration() const { return mixDuration_; }
    // Read when the entry starts after the one before it; for an entry already playing it has no effect.
    void SetMixDuration(float duration);
    float MixTime() const { return mixTime_; }

    // Seconds played since it started, its own time scale applied.
    double TrackTime() const { return trackTime_; }
    // Where in the animation it is: looping entries wrap, others stop at the end.
    double AnimationTime() const;
    // Played to the end at least once.
    bool IsComplete() const;
    bool HasStarted() const { return started_; }
    // Ended: no longer current, mixing out or queued on its track.
    bool HasEnded() const { return ended_; }
    const std::shared_ptr<RigTrackEntry>& MixingFrom() const { return mixingFrom_; }

    RigEntryEvent& OnStart() { return start_; }
    RigEntryEvent& OnInterrupt() { return interrupt_; }
    RigEntryEvent& OnEnd() { return end_; }
    RigEntryEvent& OnComplete() { return complete_; }
    RigKeyedEvent& OnEvent() { return event_; }

  private:
    friend class RigAnimationState;

    int trackIndex_;
    const RigAnimation* animation_;
    bool loop_;
    float timeScale_ = 1;
    float alpha_ = 1;
    double delay_ = 0;
    float mixDuration_ = 0;
    float mixTime_ = 0;
    double trackTime_ = 0;
    bool started_ = false;
    bool ended_ = false;
    // The track time up to which events and completions have been raised (with the state's tolerance
    // added), so that each update raises exactly those of the time it adds.
    double firedTo_ = -1;
    bool completedOnce_ = false;
    double waiting_ = 0;  // seconds left before a delayed first entry starts
    std::shared_ptr<RigTrackEntry> mixingFrom_;

    RigEntryEvent start_;
    RigEntryEvent interrupt_;
    RigEntryEvent end_;
    RigEntryEvent complete_;
    RigKeyedEvent event_;
};

}  // namespace Platform::Rigs
