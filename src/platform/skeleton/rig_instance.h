// What the skeleton components share: the authored settings (data asset, skin, starting animation and
// loop, time scale, freeze, unscaled time), the skeleton made from them and the animation state that
// poses it. The state object lives as long as its component, so listeners added to it survive Clear and
// Initialize; its tracks do not. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/ref.h"
#include "platform/skeleton/rig_animation_state.h"
#include "platform/skeleton/rig_data.h"
#include "platform/skeleton/rig_skeleton.h"

namespace Platform::Rigs {

struct RigSettings {
    Ref<RigData> skeletonDataAsset;
    std::string initialSkinName;
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1;
    bool freeze = false;
    bool unscaledTime = false;
};

class RigInstance {
  public:
    RigInstance() : state_(std::make_shared<RigAnimationState>()) {}

    // Builds the skeleton from the settings' data (unless one is built and `overwrite` is false): the
    // initial skin, the starting animation on track 0, and the pose at time 0. Without data, with an unknown
    // skin or animation, a log line names `owner`; a missing skin leaves the default one, a missing
    // animation leaves track 0 empty. Returns whether a skeleton is built.
    bool Initialize(const RigSettings& settings, bool overwrite, const std::string& owner);
    // Ends the tracks and drops the skeleton.
    void Clear();
    bool IsValid() const { return skeleton_ != nullptr; }
    // Advances the state by `delta` seconds, poses the skeleton and places its bones.
    void Update(double delta);
    // True once after each Initialize or Update: the pose changed since the mesh was built.
    bool TakeChanged();

    RigSkeleton* Skeleton() const { return skeleton_.get(); }
    const std::shared_ptr<RigSkeleton>& SharedSkeleton() const { return skeleton_; }
    RigAnimationState& State() const { return *state_; }
    const std::shared_ptr<RigAnimationState>& SharedState() const { return state_; }

  private:
    std::shared_ptr<RigSkeleton> skeleton_;
    std::shared_ptr<RigAnimationState> state_;
    bool changed_ = false;
};

}  // namespace Platform::Rigs
