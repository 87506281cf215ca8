// The audio manager: sound and music switches and playing items by name. Headless, playing is recorded in
// the engine log so that a run shows what would have been heard.
#pragma once

#include <string>

namespace Platform {

class AudioManager {
  public:
    static void SetSoundMuted(bool muted);
    static bool SoundMuted();
    static void SetMusicEnabled(bool enabled);
    static bool MusicEnabled();
    // Plays a sound item; logged as "Audio: play <name>", with "(muted)" while sounds are muted.
    static void Play(const std::string& name);
    static void Reset();
};

}  // namespace Platform
