/*
 * Describes the component to scripts and scene files and forwards its settings to AudioManager,
 * which chooses between sound and music by audioType. OnEnable and outside callers share the same
 * Play.
 */
#include "platform/audio/play_audio.h"

#include "platform/audio/audio_manager.h"
#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& PlayAudio::StaticType() {
    static const TypeInfo type = TypeBuilder<PlayAudio>("AudioManager.PlayAudio")
                                     .Base<MonoBehaviour>()
                                     .Creatable()
                                     .Field("audioName", &PlayAudio::audioName)
                                     .Field("audioType", &PlayAudio::audioType)
                                     .Field("playMode", &PlayAudio::playMode)
                                     .Field("playOnEnable", &PlayAudio::playOnEnable)
                                     .Method("Play", &PlayAudio::Play)
                                     .Build();
    return type;
}

const TypeInfo& PlayAudio::GetTypeInfo() const {
    return StaticType();
}

void PlayAudio::Play() const {
    // Without this check an empty name of type Music would reach PlayMusic and stop the current
    // track.
    if (!audioName.empty()) {
        AudioManager::PlayItem(audioName, audioType, playMode);
    }
}

void PlayAudio::OnEnable() {
    if (playOnEnable) {
        Play();
    }
}

}  // namespace Platform
