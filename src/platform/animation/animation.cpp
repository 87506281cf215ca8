/*
 * Keeps a list of named clip states and turns their times and weights into values written to the
 * object and its children. Starting, fading and stopping only edit those states, while a frame
 * moves each enabled state's time and weight on, notes the ones that reached their end, then
 * poses. Posing first gathers weighted sums per target and property and afterwards writes each
 * average once, so the order of the states does not decide the result. The scratch lists for sums
 * and finished states are members reused by every pass, so each pass clears them first.
 */
#include "platform/animation/animation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace Platform {
namespace {

// Frame times do not add up to round numbers exactly (the engine's clock counts whole microseconds); a
// clip within this many seconds of its end has reached it.
constexpr double EPSILON = 1e-4;

}  // namespace

std::string Animation::Owner() const {
    const GameObject* go = GetGameObject();
    return fmt::format("Animation on {}", go != nullptr ? go->Path() : std::string("?"));
}

// Removing the old entry first keeps names unique, which the lookups rely on as they return the
// first match. A replaced clip gets a new state object; whoever still holds the old one has a
// state this player no longer advances.
void Animation::AddClip(AnimationClip* clip, const std::string& name) {
    if (clip == nullptr || name.empty()) {
        Debug::LogError(fmt::format("{}: no clip to add under '{}'", Owner(), name));
        return;
    }
    RemoveClip(name);
    states_.push_back(std::make_shared<AnimationState>(name, clip));
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [name](const auto& s) { return s->Name() == name; });
}

std::shared_ptr<AnimationState> Animation::GetState(std::string_view name) const {
    for (const auto& s : states_) {
        if (s->Name() == name) {
            return s;
        }
    }
    return nullptr;
}

// Stricter than GetState: a state whose clip is null counts as missing. `what` is the verb that
// ends the log line.
AnimationState* Animation::Find(std::string_view name, const char* what) const {
    for (const auto& s : states_) {
        if (s->Name() == name && s->Clip() != nullptr) {
            return s.get();
        }
    }
    Debug::LogError(fmt::format("{}: no clip named '{}' to {}", Owner(), name, what));
    return nullptr;
}

// The first mode that is not Default wins: the state's, then the player's, then the clip's, and
// Once at last. The result is therefore never Default.
WrapMode Animation::ModeOf(const AnimationState& state) const {
    if (state.wrapMode_ != WrapMode::Default) {
        return state.wrapMode_;
    }
    if (wrapMode_ != WrapMode::Default) {
        return wrapMode_;
    }
    const AnimationClip* clip = state.Clip();
    return clip != nullptr && clip->GetWrapMode() != WrapMode::Default ? clip->GetWrapMode() : WrapMode::Once;
}

bool Animation::Play(PlayMode mode) {
    AnimationClip* clip = clip_.Get();
    if (clip == nullptr) {
        return false;
    }
    // The default clip may have been set after Awake, so it gets its state here if its name has
    // none.
    if (!GetState(clip->Name())) {
        AddClip(clip, clip->Name());
    }
    return Play(clip->Name(), mode);
}

// With StopSameLayer, states on other layers are left alone. When fading, an enabled state only
// gets a target weight of 0 and Advance disables it later; a state that is not enabled is reset at
// once.
void Animation::StopOthers(const AnimationState& keep, PlayMode mode, bool fade, float fadeSpeed) {
    for (const auto& s : states_) {
        if (s.get() == &keep || (mode == PlayMode::StopSameLayer && s->layer_ != keep.layer_)) {
            continue;
        }
        if (fade && s->enabled_) {
            s->targetWeight_ = 0;
            s->fadeSpeed_ = fadeSpeed;
        } else {
            s->enabled_ = false;
            s->time_ = 0;
            s->weight_ = 0;
        }
    }
}

bool Animation::Play(std::string_view name, PlayMode mode) {
    AnimationState* state = Find(name, "play");
    if (state == nullptr) {
        return false;
    }
    StopOthers(*state, mode, false, 0);
    // Only a state that is not running is rewound, to its end when its speed is negative, so that
    // backward play has somewhere to go.
    if (!state->enabled_) {
        state->time_ = state->speed_ < 0 ? state->Length() : 0;
    }
    state->enabled_ = true;
    state->weight_ = 1;
    state->targetWeight_ = 1;
    state->fadeSpeed_ = 0;
    Sample();
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
    if (!std::isfinite(fadeLength) || fadeLength <= 0) {
        // A zero, negative or non-finite fade would give no usable speed below, so it becomes an
        // immediate Play.
        return Play(name, mode);
    }
    AnimationState* state = Find(name, "cross-fade to");
    if (state == nullptr) {
        return false;
    }
    // Weight per second: a fade of 0.5 s gives 2, so a frame of 0.1 s moves the weight by 0.2. No
    // pose is written here; the change shows from the next Advance.
    const float speed = 1.0f / fadeLength;
    StopOthers(*state, mode, true, speed);
    if (!state->enabled_) {
        state->time_ = state->speed_ < 0 ? state->Length() : 0;
        state->weight_ = 0;
        state->enabled_ = true;
    }
    state->targetWeight_ = 1;
    state->fadeSpeed_ = speed;
    return true;
}

void Animation::Stop() {
    for (const auto& s : states_) {
        s->enabled_ = false;
        s->time_ = 0;
        s->weight_ = 0;
    }
}

void Animation::Stop(std::string_view name) {
    if (const auto s = GetState(name)) {
        s->enabled_ = false;
        s->time_ = 0;
        s->weight_ = 0;
    }
}

void Animation::Rewind() {
    for (const auto& s : states_) {
        s->time_ = 0;
    }
}

void Animation::Rewind(std::string_view name) {
    if (const auto s = GetState(name)) {
        s->time_ = 0;
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    const auto s = GetState(name);
    return s && s->enabled_;
}

bool Animation::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

// Maps the state's unbounded time into the clip without changing the state. `finished` can become
// true only in the default case, which is how Once ends.
double Animation::SampleTime(const AnimationState& state, bool* finished) const {
    const double length = state.Length();
    const double t = state.time_;
    *finished = false;
    switch (ModeOf(state)) {
        case WrapMode::Loop:
            // floor rather than a remainder keeps backward play in range: with length 2, time 5
            // gives 1 and time -0.5 gives 1.5.
            return length > 0 ? t - std::floor(t / length) * length : 0.0;
        case WrapMode::PingPong: {
            if (length <= 0) {
                return 0;
            }
            // One period is there and back. With length 2, time 3 lies past the turn and gives 4 -
            // 3 = 1.
            const double p = t - std::floor(t / (2 * length)) * (2 * length);
            return p > length ? 2 * length - p : p;
        }
        case WrapMode::ClampForever:
            return std::clamp(t, 0.0, length);
        default:
            *finished = state.speed_ >= 0 ? t >= length - EPSILON : t <= EPSILON;
            return std::clamp(t, 0.0, length);
    }
}

void Animation::Accumulate(const AnimationState& state, double time) {
    const AnimationClip* clip = state.Clip();
    GameObject* root = GetGameObject();
    if (clip == nullptr || root == nullptr || state.weight_ <= 0) {
        return;
    }
    for (const ClipTrack& track : clip->Tracks()) {
        GameObject* target = track.path.empty() ? root : root->FindChild(track.path);
        if (target == nullptr) {
            continue;
        }
        const float value = track.curve.Evaluate(static_cast<float>(time));
        auto found = std::find_if(contributions_.begin(), contributions_.end(), [&](const Contribution& c) {
            return c.target == target && c.property == track.property;
        });
        if (found == contributions_.end()) {
            contributions_.push_back(Contribution{target, track.property, 0, 0});
            found = contributions_.end() - 1;
        }
        // Dividing by the summed weight comes later, in Apply: values 10 and 4 at weights 0.5 and
        // 0.25 sum to 6 over 0.75, giving 8. A clip fading in alone thus shows its full value from
        // its first weight above 0.
        found->sum += value * state.weight_;
        found->weight += state.weight_;
    }
}

void Animation::Apply(const std::vector<AnimationState*>& finishing) {
    contributions_.clear();
    for (const auto& s : states_) {
        if (s->enabled_) {
            bool finished = false;
            Accumulate(*s, SampleTime(*s, &finished));
        }
    }
    for (const Contribution& c : contributions_) {
        if (c.weight > 0) {
            ClipBinding::Write(*c.target, c.property, c.sum / c.weight);
        }
    }
    // Finished states are disabled only after the write, since the loop above skips disabled ones
    // and their last frame would not be shown.
    for (AnimationState* s : finishing) {
        s->enabled_ = false;
        s->weight_ = 0;
    }
}

void Animation::Sample() {
    finishing_.clear();
    Apply(finishing_);
}

bool Animation::SampleAt(std::string_view name, float normalizedTime) {
    AnimationState* state = Find(name, "sample");
    if (state == nullptr || !std::isfinite(normalizedTime)) {
        return false;
    }
    // Poses straight from the clip, past weights and other states, and leaves the state's time as
    // it was. The clip clamps the time, so 1.5 shows its end.
    state->Clip()->SampleAnimation(GetGameObject(), normalizedTime * state->Length());
    return true;
}

void Animation::Advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        seconds = 0;
    }
    finishing_.clear();
    for (const auto& s : states_) {
        if (!s->enabled_) {
            continue;
        }
        s->time_ += seconds * s->speed_;
        if (s->fadeSpeed_ > 0) {
            const float step = s->fadeSpeed_ * static_cast<float>(seconds);
            s->weight_ = s->weight_ < s->targetWeight_ ? std::min(s->weight_ + step, s->targetWeight_)
                                                       : std::max(s->weight_ - step, s->targetWeight_);
            // Snapping to the target ends the fade, so rounding leaves no tiny remainder of
            // weight.
            if (std::abs(s->weight_ - s->targetWeight_) <= EPSILON) {
                s->weight_ = s->targetWeight_;
                s->fadeSpeed_ = 0;
            }
            // A state faded to nothing leaves before the end check and takes no part in this
            // frame's pose.
            if (s->weight_ <= 0 && s->targetWeight_ <= 0) {
                s->enabled_ = false;
                s->time_ = 0;
                continue;
            }
        }
        bool finished = false;
        SampleTime(*s, &finished);
        if (finished) {
            finishing_.push_back(s.get());
        }
    }
    Apply(finishing_);
}

void Animation::Awake() {
    // If two listed clips share a name, the later one replaces the earlier. The default clip below
    // is added only when its name is still free.
    for (const Ref<AnimationClip>& ref : clips_) {
        if (AnimationClip* clip = ref.Get()) {
            AddClip(clip, clip->Name());
        }
    }
    if (AnimationClip* clip = clip_.Get(); clip != nullptr && !GetState(clip->Name())) {
        AddClip(clip, clip->Name());
    }
}

void Animation::OnEnable() {
    if (playAutomatically_ && clip_) {
        Play();
    }
}

void Animation::OnDisable() {
    // Resets the states only; the animated objects keep the values last written to them.
    Stop();
}

void Animation::Update() {
    Advance(Engine::Current().Time().deltaTime);
}

}  // namespace Platform
