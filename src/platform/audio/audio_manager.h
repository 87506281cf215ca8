// The audio manager: sound and music switches, sounds played by name and one music track at a time. Headless,
// playing is recorded in the engine log so that a run shows what would have been heard. Safe from any thread.
#pragma once

#include <string>

#include "platform/audio/audio_types.h"

namespace Platform {

class TypeInfo;

class AudioManager {
  public:
    static void SetSoundMuted(bool muted);
    static bool SoundMuted();
    static void SetMusicEnabled(bool enabled);
    static bool MusicEnabled();
    // Plays a sound item; logged as "Audio: play <name>", with "(muted)" while sounds are muted.
    static void Play(const std::string& name);
    // Starts a music track in place of the current one; logged as "Audio: music <name>" (with "(off)" while
    // music is disabled, the track then starting when it is enabled again). An empty name stops the music.
    static void PlayMusic(const std::string& name, AudioPlayMode mode = AudioPlayMode::Loop);
    static void StopMusic();
    // The track that plays, or would play were music enabled; "" for none.
    static std::string CurrentMusic();
    // Plays an item of either kind.
    static void PlayItem(const std::string& name, AudioType type, AudioPlayMode mode);
    static void Reset();

    // For scripts, as the package's controller "AudioManager.AudioController".
    static const TypeInfo& StaticType();
};

}  // namespace Platform
