/*
 * Keeps the process-wide audio state and writes playback requests to the log instead of producing
 * sound. The two switches are atomics and change what the log lines say, not whether a request is
 * recorded; the track name is a string and so sits behind a mutex. Scripts reach the same static
 * methods through the type description at the end.
 */
#include "platform/audio/audio_manager.h"

#include <atomic>
#include <mutex>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

std::atomic<bool> g_soundMuted{false};
std::atomic<bool> g_musicEnabled{true};
std::mutex g_musicMutex;
std::string g_music;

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

void AudioManager::PlayMusic(const std::string& name, AudioPlayMode mode) {
    if (name.empty()) {
        // Handled before the lock is taken, because StopMusic locks the same non-recursive mutex.
        StopMusic();
        return;
    }
    {
        // Held for the assignment alone, so logging runs outside the lock.
        std::lock_guard lock(g_musicMutex);
        g_music = name;
    }
    Debug::Log("Audio: music " + name + (mode == AudioPlayMode::Once ? " (once)" : "") +
               (g_musicEnabled ? "" : " (off)"));
}

void AudioManager::StopMusic() {
    std::string stopped;
    {
        std::lock_guard lock(g_musicMutex);
        // Takes the name and clears the track in one step, so of two concurrent stops just one
        // logs.
        stopped.swap(g_music);
    }
    if (!stopped.empty()) {
        Debug::Log("Audio: music stopped");
    }
}

std::string AudioManager::CurrentMusic() {
    std::lock_guard lock(g_musicMutex);
    // Copied while the lock is held, so a later change cannot reach the caller's string.
    return g_music;
}

void AudioManager::PlayItem(const std::string& name, AudioType type, AudioPlayMode mode) {
    if (type == AudioType::Music) {
        PlayMusic(name, mode);
    } else {
        Play(name);
    }
}

void AudioManager::Reset() {
    g_soundMuted = false;
    g_musicEnabled = true;
    std::lock_guard lock(g_musicMutex);
    g_music.clear();
}

const TypeInfo& AudioManager::StaticType() {
    // The C++ default argument does not carry over to the lambda, so the script default for the
    // mode, Loop, is given again here.
    static const TypeInfo type =
        TypeBuilder<AudioManager>("AudioManager.AudioController")
            .StaticClass()
            .StaticProperty("SoundMuted", &AudioManager::SoundMuted, &AudioManager::SetSoundMuted)
            .StaticProperty("MusicEnabled", &AudioManager::MusicEnabled, &AudioManager::SetMusicEnabled)
            .StaticProperty("CurrentMusic", &AudioManager::CurrentMusic)
            .StaticMethod("Play", [](const std::string& name) { Play(name); })
            .StaticMethod("PlayMusic",
                          [](const std::string& name, AudioPlayMode mode) { PlayMusic(name, mode); })
            .Defaults({static_cast<int64_t>(AudioPlayMode::Loop)})
            .StaticMethod("StopMusic", [] { StopMusic(); })
            .Build();
    return type;
}

}  // namespace Platform
