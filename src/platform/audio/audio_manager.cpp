/*
 * Keeps two process-wide switches, for sound and music, and logs what the setters and Play are
 * asked to do. Muting does not suppress a play line, it only adds a suffix to it.
 */
#include "platform/audio/audio_manager.h"

#include <atomic>

#include "platform/engine/debug.h"

namespace Platform {
namespace {
std::atomic<bool> g_soundMuted{false};
std::atomic<bool> g_musicEnabled{true};
}  // namespace

void AudioManager::SetSoundMuted(bool muted) {
    g_soundMuted = muted;
    Debug::Log(muted ? "Audio: sounds muted" : "Audio: sounds on");
}

bool AudioManager::SoundMuted() {
    return g_soundMuted;
}

void AudioManager::SetMusicEnabled(bool enabled) {
    g_musicEnabled = enabled;
    Debug::Log(enabled ? "Audio: music on" : "Audio: music off");
}

bool AudioManager::MusicEnabled() {
    return g_musicEnabled;
}

void AudioManager::Play(const std::string& name) {
    Debug::Log("Audio: play " + name + (g_soundMuted ? " (muted)" : ""));
}

// Restores the initial values without logging, unlike the setters.
void AudioManager::Reset() {
    g_soundMuted = false;
    g_musicEnabled = true;
}

}  // namespace Platform
