// The open and close clips of a window ("Zub.UI.OpenCloseAnimation"), played by the clip player on the same
// object; each clip is added to the player under its own name when the component wakes. Once the close clip
// has played out, OnCloseCompleted is called (at once when there is no close clip or no player); a clip
// set later is added when it is first played. Opening
// the window again, or hiding it, forgets a close in progress, so a window reopened during its close is
// not closed by the old one's callback. The sound names are kept for the scripts, which play them.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/animation/animation.h"
#include "platform/animation/animation_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Zub::UI {

class OpenCloseAnimation : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void PlayOpenAnimation();
    void PlayCloseAnimation();

    Platform::Animation* AnimationComponent() const { return player_.Get(); }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    Platform::Ref<Platform::AnimationClip> openAnimation;
    Platform::Ref<Platform::AnimationClip> closeAnimation;
    std::string openAudioName = "openwindow";
    std::string closeAudioName = "closewindow";
    bool playingClose = false;
    bool previewOpen = false;
    bool previewClose = false;
    std::function<void()> OnCloseCompleted;

  private:
    Platform::Animation* PlayerWith(Platform::AnimationClip* clip);
    void Completed();

    Platform::Ref<Platform::Animation> player_;
};

}  // namespace Zub::UI
