// The clip animation player of an object ("Engine.Animation"): clips added under names, played alone or
// cross-faded, each wrapping by its mode, and applied to the object and those below it every frame while
// the player is enabled. Main thread only.
//
// - Play(name) stops the other clips (of its layer, or all), plays that one from its start (a clip already
//   playing keeps its time) and shows its pose at once. A clip that does not loop plays until its time
//   reaches its length, shows its last frame and stops on that frame: IsPlaying is false from then on.
// - CrossFade(name, fade) fades that clip in and the others out over `fade` seconds; a clip faded out to
//   nothing stops. Where several clips animate one property, their values are mixed by weight.
// - Sample() applies the clips as they are without advancing them; SampleAt poses one clip at a
//   normalised time.
// - The default clip plays when the player is enabled, with playAutomatically. Disabling the player
//   stops every clip.
// A name that the player has no clip for is logged with the object and the call does nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_state.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Platform {

class Animation : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    AnimationClip* Clip() const { return clip_.Get(); }
    void SetClip(AnimationClip* clip) { clip_.Reset(clip); }
    const std::vector<Ref<AnimationClip>>& Clips() const { return clips_; }
    void SetClips(std::vector<Ref<AnimationClip>> clips) { clips_ = std::move(clips); }
    bool PlayAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool on) { playAutomatically_ = on; }
    WrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

    // Adds (or replaces) the clip under `name`; a null clip or an empty name is refused with a log line.
    void AddClip(AnimationClip* clip, const std::string& name);
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    std::shared_ptr<AnimationState> GetState(std::string_view name) const;

    // The default clip; false without one.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    bool CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool IsPlaying() const;
    void Sample();
    bool SampleAt(std::string_view name, float normalizedTime);

    // Advances the clips by `seconds` and applies them, as a frame does.
    void Advance(double seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Contribution {
        GameObject* target;
        ClipProperty property;
        float sum;
        float weight;
    };

    AnimationState* Find(std::string_view name, const char* what) const;
    WrapMode ModeOf(const AnimationState& state) const;
    double SampleTime(const AnimationState& state, bool* finished) const;
    void StopOthers(const AnimationState& keep, PlayMode mode, bool fade, float fadeSpeed);
    void Apply(const std::vector<AnimationState*>& finishing);
    void Accumulate(const AnimationState& state, double time);
    std::string Owner() const;

    Ref<AnimationClip> clip_;
    std::vector<Ref<AnimationClip>> clips_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;
    std::vector<std::shared_ptr<AnimationState>> states_;
    std::vector<Contribution> contributions_;
    std::vector<AnimationState*> finishing_;
};

}  // namespace Platform
