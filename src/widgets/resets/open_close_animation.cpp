/*
 * Plays a window's clips and finds the end of the close by polling. PlayCloseAnimation starts the
 * clip and raises playingClose, Update asks the player each frame whether the clip still runs, and
 * Completed calls the callback once it does not. PlayOpenAnimation and OnDisable lower the flag,
 * which is all it takes to cancel the callback. Clips are added, played and queried by their
 * names, so the name ties the steps together.
 */
#include "widgets/resets/open_close_animation.h"

#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Zub::UI {

using Platform::AnimationClip;
using Platform::Ref;

// Scripts see OnCloseCompleted under the name OnCloseCompleted1. Setting AnimationComponent
// replaces the player outright; the clips reach the new one through PlayerWith when they are next
// played.
const Platform::TypeInfo& OpenCloseAnimation::StaticType() {
    using O = OpenCloseAnimation;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<O>("Zub.UI.OpenCloseAnimation")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Field("openAnimation", &O::openAnimation)
            .Field("closeAnimation", &O::closeAnimation)
            .Field("openAudioName", &O::openAudioName)
            .Field("closeAudioName", &O::closeAudioName)
            .Field("previewOpen", &O::previewOpen)
            .Field("previewClose", &O::previewClose)
            .Property(
                "OpenAnimation", [](const O& o) { return o.openAnimation; },
                [](O& o, Ref<AnimationClip> clip) { o.openAnimation = clip; })
            .Property(
                "CloseAnimation", [](const O& o) { return o.closeAnimation; },
                [](O& o, Ref<AnimationClip> clip) { o.closeAnimation = clip; })
            .Property(
                "OpenAudioName", [](const O& o) { return o.openAudioName; },
                [](O& o, std::string name) { o.openAudioName = std::move(name); })
            .Property(
                "CloseAudioName", [](const O& o) { return o.closeAudioName; },
                [](O& o, std::string name) { o.closeAudioName = std::move(name); })
            .Property(
                "AnimationComponent",
                [](const O& o) { return Ref<Platform::Animation>(o.AnimationComponent()); },
                [](O& o, Ref<Platform::Animation> player) { o.player_ = player; })
            .Property(
                "PlayingClose", [](const O& o) { return o.playingClose; },
                [](O& o, bool on) { o.playingClose = on; })
            .Property(
                "PreviewOpen", [](const O& o) { return o.previewOpen; },
                [](O& o, bool on) { o.previewOpen = on; })
            .Property(
                "PreviewClose", [](const O& o) { return o.previewClose; },
                [](O& o, bool on) { o.previewClose = on; })
            .ScriptField("OnCloseCompleted1", &O::OnCloseCompleted)
            .Method("PlayOpenAnimation", &O::PlayOpenAnimation)
            .Method("PlayCloseAnimation", &O::PlayCloseAnimation)
            .Build();
    return type;
}

const Platform::TypeInfo& OpenCloseAnimation::GetTypeInfo() const {
    return StaticType();
}

void OpenCloseAnimation::Awake() {
    player_.Reset(GetComponent<Platform::Animation>());
    Platform::Animation* player = player_.Get();
    // Without a player the clips stay unregistered, opening does nothing and closing goes straight
    // to the callback.
    if (player == nullptr) {
        return;
    }
    for (AnimationClip* clip : {openAnimation.Get(), closeAnimation.Get()}) {
        if (clip != nullptr) {
            player->AddClip(clip, clip->Name());
        }
    }
}

// A clip set after the component woke (by a script) is added to the player when it is first played.
Platform::Animation* OpenCloseAnimation::PlayerWith(AnimationClip* clip) {
    Platform::Animation* player = player_.Get();
    // The lookup is by name, so a clip is not added twice, and a different clip with a name the
    // player already knows is not added either: the known one plays.
    if (player != nullptr && clip != nullptr && player->GetState(clip->Name()) == nullptr) {
        player->AddClip(clip, clip->Name());
    }
    return player;
}

void OpenCloseAnimation::PlayOpenAnimation() {
    // Lowered even when there is no open clip to play, so Update cannot report a close that the
    // opening interrupted.
    playingClose = false;
    Platform::Animation* player = PlayerWith(openAnimation.Get());
    // PlayerWith returns the player for an empty clip too, so the clip needs its own test before
    // its name is read.
    if (player != nullptr && openAnimation) {
        player->Play(openAnimation->Name());
    }
}

void OpenCloseAnimation::PlayCloseAnimation() {
    Platform::Animation* player = PlayerWith(closeAnimation.Get());
    if (player != nullptr && closeAnimation) {
        player->Play(closeAnimation->Name());
        playingClose = true;
        return;
    }
    // Nothing can be played, so the close completes inside this call rather than in a later
    // Update; with no callback set, nothing happens.
    if (OnCloseCompleted) {
        playingClose = false;
        Completed();
    }
}

void OpenCloseAnimation::Update() {
    // A close without a callback keeps its flag, so a callback assigned later is still called by
    // the first Update that finds the clip over.
    if (!playingClose || !OnCloseCompleted) {
        return;
    }
    // A player or clip destroyed during the close ends it as if the clip had played out.
    const Platform::Animation* player = player_.Get();
    // The name is read afresh each frame: if closeAnimation is swapped during the close, the
    // question is about the new clip, and the close ends unless that one is playing.
    if (player != nullptr && closeAnimation && player->IsPlaying(closeAnimation->Name())) {
        return;
    }
    // Lowered before the callback, so a callback that starts another close keeps the flag it
    // raises, and one close is not reported twice.
    playingClose = false;
    Completed();
}

void OpenCloseAnimation::OnDisable() {
    playingClose = false;
}

// The callback is the scripts'; its failure is logged and the frame goes on.
void OpenCloseAnimation::Completed() {
    // The copy keeps the running function alive if the callback replaces or clears
    // OnCloseCompleted.
    const std::function<void()> callback = OnCloseCompleted;
    try {
        callback();
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
    }
}

}  // namespace Zub::UI
