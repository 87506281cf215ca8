// One clip of a clip player as it plays ("Engine.AnimationState"): its name in the player, the clip, the
// time (seconds), speed, weight, wrap mode and whether it is enabled (playing). Scripts hold it under
// shared ownership. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_enums.h"
#include "platform/engine/ref.h"

namespace Platform {

class AnimationState : public std::enable_shared_from_this<AnimationState> {
  public:
    static const TypeInfo& StaticType();

    AnimationState(std::string name, AnimationClip* clip) : name_(std::move(name)), clip_(clip) {}

    const std::string& Name() const { return name_; }
    AnimationClip* Clip() const { return clip_.Get(); }
    float Length() const;
    double Time() const { return time_; }
    void SetTime(double time);
    // Time over length; setting it moves the time.
    double NormalizedTime() const;
    void SetNormalizedTime(double t);
    float Speed() const { return speed_; }
    void SetSpeed(float speed);
    float Weight() const { return weight_; }
    void SetWeight(float weight);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Default takes the player's, then the clip's.
    WrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

  private:
    friend class Animation;

    std::string name_;
    Ref<AnimationClip> clip_;
    double time_ = 0;
    float speed_ = 1;
    float weight_ = 0;
    bool enabled_ = false;
    WrapMode wrapMode_ = WrapMode::Default;
    int layer_ = 0;
    // A cross-fade moves the weight towards its target at this many units per second; 0: no fade.
    float targetWeight_ = 0;
    float fadeSpeed_ = 0;
};

}  // namespace Platform
