/*
 * Plays animations on numbered tracks and poses a skeleton from them. A track has a current entry
 * and a queue of entries to follow it; during a crossfade the current entry also holds the one
 * being faded out. The calls that set or add an animation go through Place, Update moves time on
 * and hands over to queued entries, and Apply writes the pose for the times Update left behind.
 * Events are collected in pending_ along the way and raised by Drain once the tracks are settled,
 * so listeners can call back into this object.
 */
#include "platform/skeleton/rig_animation_state.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/skeleton/rig_data.h"
#include "platform/skeleton/rig_skeleton.h"

namespace Platform::Rigs {
namespace {

// Frame deltas do not add up to round numbers exactly (the engine's clock counts whole microseconds, so
// thirty frames of 1/30 s fall 10 us short of a second), so a time within this much of a boundary has
// reached it.
constexpr double EPSILON = 1e-4;

// Also refuses NaN and infinity, which would otherwise spread into later track times.
bool Usable(double value) {
    return std::isfinite(value) && value >= 0;
}

}  // namespace

RigAnimationState::RigAnimationState(std::shared_ptr<const RigData> data) : data_(std::move(data)) {}

// The tracks and mixes_ point to animations of the old data, so the tracks are cleared while data_
// still holds it.
void RigAnimationState::SetData(std::shared_ptr<const RigData> data) {
    ClearTracks();
    data_ = std::move(data);
    mixes_.clear();
}

void RigAnimationState::SetTimeScale(float scale) {
    if (Usable(scale)) {
        timeScale_ = scale;
    }
}

// A negative defaultMix_ counts as not set, and the data's own default applies. SetDefaultMix
// takes no negative value, so it cannot return to that state.
float RigAnimationState::DefaultMix() const {
    if (defaultMix_ >= 0) {
        return defaultMix_;
    }
    return data_ ? data_->DefaultMix() : 0.0f;
}

void RigAnimationState::SetDefaultMix(float duration) {
    if (Usable(duration)) {
        defaultMix_ = duration;
    }
}

// Covers this direction only; the way back needs its own call. Setting a pair again overwrites it,
// so a pair occurs once in mixes_.
void RigAnimationState::SetMix(std::string_view from, std::string_view to, float duration) {
    const RigAnimation* a = Find(from);
    const RigAnimation* b = Find(to);
    if (a == nullptr || b == nullptr || !Usable(duration)) {
        Debug::LogError(fmt::format("skeleton {}: no mix from '{}' to '{}' over {} s",
                                    data_ ? data_->Name() : "(none)", from, to, duration));
        return;
    }
    for (MixOverride& m : mixes_) {
        if (m.from == a && m.to == b) {
            m.duration = duration;
            return;
        }
    }
    mixes_.push_back(MixOverride{a, b, duration});
}

// The most specific duration wins: an override, then the data's value for the pair, then the
// default. An empty animation arrives as null and so gets the default.
float RigAnimationState::MixFor(const RigAnimation* from, const RigAnimation* to) const {
    for (const MixOverride& m : mixes_) {
        if (m.from == from && m.to == to) {
            return m.duration;
        }
    }
    if (data_ && from != nullptr && to != nullptr) {
        const float authored = data_->MixDuration(from, to);
        if (authored >= 0) {
            return authored;
        }
    }
    return DefaultMix();
}

const RigAnimation* RigAnimationState::Find(std::string_view name) const {
    return data_ ? data_->FindAnimation(name) : nullptr;
}

bool RigAnimationState::CheckTrack(int track, std::string_view what) const {
    if (track >= 0 && track < MAX_TRACKS) {
        return true;
    }
    Debug::LogError(fmt::format("skeleton {}: track {} is outside 0..{} ({})",
                                data_ ? data_->Name() : "(none)", track, MAX_TRACKS - 1, what));
    return false;
}

// Grows tracks_ to reach the index, so the range must be checked first, as the public callers do
// with CheckTrack.
RigAnimationState::Track& RigAnimationState::TrackAt(int track) {
    if (static_cast<size_t>(track) >= tracks_.size()) {
        tracks_.resize(static_cast<size_t>(track) + 1);
    }
    return tracks_[static_cast<size_t>(track)];
}

std::shared_ptr<RigTrackEntry> RigAnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    if (!CheckTrack(track, name)) {
        return nullptr;
    }
    const RigAnimation* animation = Find(name);
    if (animation == nullptr) {
        Debug::LogError(
            fmt::format("skeleton {}: no animation '{}'", data_ ? data_->Name() : "(none)", name));
        return nullptr;
    }
    return Place(track, animation, loop, 0, true, false, 0);
}

std::shared_ptr<RigTrackEntry> RigAnimationState::AddAnimation(int track, std::string_view name, bool loop,
                                                               double delay) {
    if (!CheckTrack(track, name)) {
        return nullptr;
    }
    const RigAnimation* animation = Find(name);
    if (animation == nullptr || !std::isfinite(delay)) {
        Debug::LogError(fmt::format("skeleton {}: no animation '{}' to add after {} s",
                                    data_ ? data_->Name() : "(none)", name, delay));
        return nullptr;
    }
    return Place(track, animation, loop, delay, false, false, 0);
}

std::shared_ptr<RigTrackEntry> RigAnimationState::SetEmptyAnimation(int track, float mixDuration) {
    if (!CheckTrack(track, "the empty animation")) {
        return nullptr;
    }
    return Place(track, nullptr, false, 0, true, true, Usable(mixDuration) ? mixDuration : 0);
}

std::shared_ptr<RigTrackEntry> RigAnimationState::AddEmptyAnimation(int track, float mixDuration,
                                                                    double delay) {
    if (!CheckTrack(track, "the empty animation") || !std::isfinite(delay)) {
        return nullptr;
    }
    return Place(track, nullptr, false, delay, false, true, Usable(mixDuration) ? mixDuration : 0);
}

// There are three cases: replacing drops the queue and takes over from the current entry, adding
// to an idle track makes the entry current but lets it wait, and adding to a busy track queues it.
// `emptyMix` counts only when `empty` is set.
std::shared_ptr<RigTrackEntry> RigAnimationState::Place(int track, const RigAnimation* animation, bool loop,
                                                        double delay, bool replace, bool empty,
                                                        float emptyMix) {
    Track& t = TrackAt(track);
    auto entry = std::make_shared<RigTrackEntry>(track, animation, loop);
    if (replace) {
        DropQueue(t);
        if (t.current) {
            Replace(t, entry, empty ? emptyMix : MixFor(t.current->animation_, animation));
        } else {
            t.current = entry;
            Begin(entry);
        }
    } else if (!t.current && t.queue.empty()) {
        t.current = entry;
        entry->delay_ = delay;
        entry->waiting_ = std::max(delay, 0.0);
        if (entry->waiting_ <= 0) {
            Begin(entry);
        }
    } else {
        const RigTrackEntry& previous = t.queue.empty() ? *t.current : *t.queue.back();
        // A positive delay is a track time of the previous entry; zero or less counts from that
        // entry's next completion. If it is a 2 s loop at track time 2.5, it next completes at 4,
        // so a delay of -0.5 gives 3.5.
        entry->delay_ = std::max(delay > 0 ? delay : NextCompletion(previous) + delay, 0.0);
        // The fade is settled now, so a later SetMix does not reach entries already queued.
        entry->mixDuration_ = empty ? emptyMix : MixFor(previous.animation_, animation);
        t.queue.push_back(entry);
    }
    // This comes last because listeners run here and may grow tracks_, after which `t` could
    // dangle.
    Drain();
    return entry;
}

double RigAnimationState::NextCompletion(const RigTrackEntry& entry) const {
    const double duration = entry.AnimationDuration();
    const double t = entry.trackTime_;
    if (duration <= 0) {
        return t;
    }
    if (!entry.loop_) {
        return std::max(duration, t);
    }
    // EPSILON keeps this in step with Advance, which has already raised a completion that is this
    // close: at 1.99995 in a 2 s loop the answer is 4, not 2.
    return duration * (std::floor((t + EPSILON) / duration) + 1);
}

void RigAnimationState::Replace(Track& track, std::shared_ptr<RigTrackEntry> next, float mix) {
    std::shared_ptr<RigTrackEntry> old = std::move(track.current);
    if (old->started_) {
        Queue(RigEventType::Interrupt, old);
    }
    // Only one entry fades out at a time. If C replaces B while A is still fading into B, A ends
    // here and the new fade starts from B alone.
    if (old->mixingFrom_) {
        EndEntry(old->mixingFrom_);
        old->mixingFrom_ = nullptr;
    }
    // An entry still waiting has shown nothing to fade from, so it ends at once. In a fade the old
    // entry's End comes later, from UpdateMix.
    if (mix > 0 && old->started_) {
        next->mixingFrom_ = old;
        next->mixDuration_ = mix;
        next->mixTime_ = 0;
    } else {
        next->mixDuration_ = mix;
        EndEntry(old);
    }
    track.current = next;
    Begin(next);
}

void RigAnimationState::Begin(const std::shared_ptr<RigTrackEntry>& entry) {
    entry->started_ = true;
    entry->waiting_ = 0;
    Queue(RigEventType::Start, entry);
}

// An entry that never started leaves without events, as a dropped queue entry does.
void RigAnimationState::EndEntry(const std::shared_ptr<RigTrackEntry>& entry) {
    if (entry->ended_) {
        return;
    }
    entry->ended_ = true;
    if (entry->started_) {
        Queue(RigEventType::End, entry);
    }
}

// Queued entries have not started, so marking them is enough and no event is due.
void RigAnimationState::DropQueue(Track& track) {
    for (const auto& entry : track.queue) {
        entry->ended_ = true;
    }
    track.queue.clear();
}

// Stops without a fade: End is queued for a fading entry first and then for the current one, with
// no Interrupt.
void RigAnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) {
        return;
    }
    Track& t = tracks_[static_cast<size_t>(track)];
    DropQueue(t);
    if (std::shared_ptr<RigTrackEntry> current = std::move(t.current)) {
        if (current->mixingFrom_) {
            EndEntry(current->mixingFrom_);
            current->mixingFrom_ = nullptr;
        }
        EndEntry(current);
    }
    Drain();
}

void RigAnimationState::ClearTracks() {
    const bool wasDraining = draining_;
    draining_ = true;  // one drain for all tracks, in track order
    for (size_t i = 0; i < tracks_.size(); ++i) {
        ClearTrack(static_cast<int>(i));
    }
    // Must come before the Drain below, or it would wipe an animation that an End listener has
    // just set. When a listener made this call, that Drain returns at once and the outer one
    // raises the events.
    tracks_.clear();
    draining_ = wasDraining;
    Drain();
}

std::shared_ptr<RigTrackEntry> RigAnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) {
        return nullptr;
    }
    return tracks_[static_cast<size_t>(track)].current;
}

void RigAnimationState::Update(double delta) {
    if (!Usable(delta)) {
        delta = 0;
    }
    delta *= timeScale_;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        UpdateTrack(tracks_[i], delta);
    }
    Drain();
}

// Spends one step on a track, passing through as many queued entries as fall within it. `realLeft`
// is time before the entry's own timeScale_ is applied, while trackTime_, waiting_ and delay_ are
// scaled, hence the conversions below.
void RigAnimationState::UpdateTrack(Track& track, double delta) {
    std::shared_ptr<RigTrackEntry> entry = track.current;
    if (!entry) {
        return;
    }
    double realLeft = delta;
    if (!entry->started_) {
        const double scaled = delta * entry->timeScale_;
        entry->waiting_ -= scaled;
        if (entry->waiting_ > EPSILON) {
            return;
        }
        // What overshoots the wait is played at once: waiting 0.05 with a step of 0.2 at time
        // scale 2 leaves -0.35, which is 0.175 of unscaled time.
        realLeft = entry->timeScale_ > 0 ? std::max(0.0, -entry->waiting_ / entry->timeScale_) : 0.0;
        Begin(entry);
    }
    UpdateMix(*entry, realLeft);
    for (;;) {
        const double target = entry->trackTime_ + realLeft * entry->timeScale_;
        const std::shared_ptr<RigTrackEntry> next = track.queue.empty() ? nullptr : track.queue.front();
        if (!next || target < next->delay_ - EPSILON) {
            Advance(entry, target, false);
            return;
        }
        // At track time 0.9, with a step of 0.3, time scale 1 and a delay of 1, the entry plays to
        // 1 and the next one gets the remaining 0.2. The max covers a delay that has already gone
        // by.
        const double startAt = std::max(next->delay_, entry->trackTime_);
        if (entry->timeScale_ > 0) {
            realLeft = std::max(0.0, realLeft - (startAt - entry->trackTime_) / entry->timeScale_);
        }
        Advance(entry, startAt, true);
        track.queue.pop_front();
        Replace(track, next, next->mixDuration_);
        entry = next;
        UpdateMix(*entry, realLeft);
    }
}

// The entry fading out keeps moving so that its pose does not freeze, but it bypasses Advance and
// so raises neither keyed events nor Complete. The fade runs on the unscaled step, so timeScale_
// does not stretch it.
void RigAnimationState::UpdateMix(RigTrackEntry& entry, double delta) {
    const std::shared_ptr<RigTrackEntry> from = entry.mixingFrom_;
    if (!from) {
        return;
    }
    from->trackTime_ += delta * from->timeScale_;
    entry.mixTime_ += static_cast<float>(delta);
    if (entry.mixTime_ + EPSILON >= entry.mixDuration_) {
        EndEntry(from);
        entry.mixingFrom_ = nullptr;
    }
}

// An entry that ends at `to` (the next one takes over there) does not begin the loop that would start at
// that instant: its events at time 0 stay unraised.
void RigAnimationState::Advance(const std::shared_ptr<RigTrackEntry>& entry, double to, bool endsThere) {
    RigTrackEntry& e = *entry;
    // Raising starts where the last call stopped, which is EPSILON ahead of trackTime_. Starting
    // from trackTime_ instead would raise an event in that gap twice.
    const double from = e.firedTo_;
    const double upTo = to + EPSILON;
    e.trackTime_ = to;
    const double duration = e.AnimationDuration();
    auto fire = [this, &entry](const RigEvent& event) { Queue(RigEventType::Event, entry, &event); };
    if (!e.loop_ || duration <= 0) {
        if (e.animation_ != nullptr) {
            e.animation_->EventsBetween(from, std::min(upTo, duration), false, fire);
        }
        // A loop without length completes on each call; an entry that does not loop completes
        // once.
        const bool loopsOnTheSpot = e.loop_ && duration <= 0;
        if (loopsOnTheSpot || (!e.completedOnce_ && duration <= upTo)) {
            e.completedOnce_ = true;
            Queue(RigEventType::Complete, entry);
        }
        e.firedTo_ = std::max(from, upTo);
        return;
    }
    int completions = 0;
    // Loops count from 0, and the max keeps a negative firedTo_ in loop 0. With a duration of 1,
    // `from` 0.9 and `upTo` 2.1, loops 0 to 2 are visited and two completions are queued.
    const auto first = static_cast<int64_t>(std::floor(std::max(from, 0.0) / duration));
    const auto last = static_cast<int64_t>(std::floor(upTo / duration));
    // The cap bounds the work when a long step meets a very short animation. Loops beyond it are
    // skipped for good, since firedTo_ still moves to `upTo`.
    for (int64_t k = first; k <= last && completions < MAX_LOOPS_PER_UPDATE; ++k) {
        const double base = static_cast<double>(k) * duration;
        if (endsThere && base + EPSILON >= upTo && k > first) {
            break;
        }
        // The range is shifted into this loop's own time. After the first loop visited its lower
        // end is negative, so events at time 0 are included.
        e.animation_->EventsBetween(from - base, std::min(upTo - base, duration), false, fire);
        if (base + duration <= upTo && base + duration > from) {
            e.completedOnce_ = true;
            Queue(RigEventType::Complete, entry);
            ++completions;
        }
    }
    e.firedTo_ = std::max(from, upTo);
}

// The event is copied and the entry shared, so both last until the listeners run, whatever happens
// to the tracks in between.
void RigAnimationState::Queue(RigEventType type, const std::shared_ptr<RigTrackEntry>& entry,
                              const RigEvent* event) {
    pending_.push_back(Pending{type, entry, event != nullptr ? *event : RigEvent{}});
}

// Raises events in the order they were queued, the entry's own listeners before this object's. A
// nested call returns at once, and the loop picks up what listeners add because it reads the size
// anew on each pass.
void RigAnimationState::Drain() {
    if (draining_) {
        return;
    }
    draining_ = true;
    for (size_t i = 0; i < pending_.size(); ++i) {
        // Moved out first, because a listener that queues more events can make pending_
        // reallocate.
        const Pending p = std::move(pending_[i]);
        switch (p.type) {
            case RigEventType::Start:
                p.entry->start_.Invoke(p.entry);
                start_.Invoke(p.entry);
                break;
            case RigEventType::Interrupt:
                p.entry->interrupt_.Invoke(p.entry);
                interrupt_.Invoke(p.entry);
                break;
            case RigEventType::End:
                p.entry->end_.Invoke(p.entry);
                end_.Invoke(p.entry);
                break;
            case RigEventType::Complete:
                p.entry->complete_.Invoke(p.entry);
                complete_.Invoke(p.entry);
                break;
            case RigEventType::Event:
                p.entry->event_.Invoke(p.entry, p.event);
                event_.Invoke(p.entry, p.event);
                break;
        }
    }
    pending_.clear();
    draining_ = false;
}

void RigAnimationState::Apply(RigSkeleton& skeleton) {
    // Bone and slot indices hold only within one set of data, so a skeleton made from another is
    // left as it is.
    if (!data_ || &skeleton.Data() != data_.get()) {
        return;
    }
    // Starting from the setup values keeps the last frame's from building up. The tracks are then
    // layered in ascending order, and entries still waiting are passed over.
    skeleton.SetBonesToSetupPose();
    const auto& slots = data_->Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        skeleton.SetSlotColor(static_cast<int>(i), slots[i].color);
    }
    for (const Track& track : tracks_) {
        if (track.current && track.current->started_) {
            ApplyTrack(*track.current, skeleton);
        }
    }
}

void RigAnimationState::ApplyTrack(const RigTrackEntry& entry, RigSkeleton& skeleton) {
    // Both poses are scratch space shared by the tracks, and RigAnimation::Apply adds to the bone
    // values it finds, so each needs a reset before use.
    pose_.ResetToSetup(*data_);
    if (entry.animation_ != nullptr) {
        entry.animation_->Apply(pose_, entry.AnimationTime());
    }
    const RigTrackEntry* from = entry.mixingFrom_.get();
    if (from == nullptr) {
        pose_.LayerOnto(skeleton, entry.alpha_);
        return;
    }
    fromPose_.ResetToSetup(*data_);
    if (from->animation_ != nullptr) {
        from->animation_->Apply(fromPose_, from->AnimationTime());
    }
    // The weight of the incoming pose: 0.05 into a fade of 0.2 gives 0.25.
    const float w =
        entry.mixDuration_ > 0 ? std::clamp(entry.mixTime_ / entry.mixDuration_, 0.0f, 1.0f) : 1.0f;
    // The blend ends up in fromPose_, and the current entry's alpha covers all of it; the alpha of
    // the entry fading out is not used.
    fromPose_.BlendTowards(pose_, w);
    fromPose_.LayerOnto(skeleton, entry.alpha_);
}

}  // namespace Platform::Rigs
