/*
 * Builds a skeleton from authored settings and drives it with one long-lived animation state.
 * Initialize makes the skeleton, prepares the state and ends in Update, which advances the state,
 * writes its pose into the skeleton and places the bones. A change flag records that whatever was
 * drawn before is out of date.
 */
#include "platform/skeleton/rig_instance.h"

#include <fmt/format.h>

#include "platform/engine/debug.h"

namespace Platform::Rigs {

bool RigInstance::Initialize(const RigSettings& settings, bool overwrite, const std::string& owner) {
    if (IsValid() && !overwrite) {
        return true;
    }
    RigData* data = settings.skeletonDataAsset.Get();
    if (data == nullptr) {
        Debug::LogError(fmt::format("{}: no skeleton data to show", owner));
        Clear();
        return false;
    }
    // shared_from_this needs data that a shared_ptr already owns.
    auto shared = std::static_pointer_cast<const RigData>(data->shared_from_this());
    skeleton_ = std::make_shared<RigSkeleton>(shared);
    if (!settings.initialSkinName.empty() && !skeleton_->SetSkin(settings.initialSkinName)) {
        Debug::LogWarning(fmt::format("{}: skeleton data {} has no skin '{}'; the default skin is shown",
                                      owner, data->Name(), settings.initialSkinName));
    }
    if (state_->Data() != data) {
        state_->SetData(shared);
    } else {
        state_->ClearTracks();
    }
    if (!settings.startingAnimation.empty()) {
        if (data->FindAnimation(settings.startingAnimation) != nullptr) {
            state_->SetAnimation(0, settings.startingAnimation, settings.startingLoop);
        } else {
            Debug::LogError(fmt::format("{}: skeleton data {} has no animation '{}' to start with", owner,
                                        data->Name(), settings.startingAnimation));
        }
    }
    // A step of zero seconds poses the new skeleton at once, before any frame has passed.
    Update(0);
    return true;
}

void RigInstance::Clear() {
    state_->ClearTracks();
    skeleton_.reset();
    changed_ = true;
}

void RigInstance::Update(double delta) {
    if (!skeleton_) {
        return;
    }
    state_->Update(delta);
    // A listener may have cleared the component while the state raised its events.
    if (!skeleton_) {
        return;
    }
    // Pose first, then placement: world transforms computed before Apply would show the previous
    // pose.
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
    changed_ = true;
}

// Reading resets the flag, so a single reader gets each change. Clear raises it too.
bool RigInstance::TakeChanged() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

}  // namespace Platform::Rigs
