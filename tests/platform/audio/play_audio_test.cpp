/*
 * Drives the audio component and the shared audio manager, and judges them by the manager's
 * current music and by the lines it logs. The manager is called through static functions and keeps
 * its state between calls, so the fixture resets it before and after the test. The steps build on
 * one another.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_manager.h"
#include "platform/audio/play_audio.h"
#include "platform/engine/game_object.h"
#include "support/engine_fixture.h"

namespace {

using Platform::AudioManager;
using Platform::AudioPlayMode;
using Platform::AudioType;
using Platform::LogType;

class PlayAudioTest : public TestSupport::EngineTest {
  protected:
    PlayAudioTest() { AudioManager::Reset(); }
    ~PlayAudioTest() override { AudioManager::Reset(); }
};

TEST_F(PlayAudioTest, AComponentPlaysItsItemWhenEnabledOrAskedAndMusicReplacesMusic) {
    Platform::GameObject* go = Platform::GameObject::Create("Lobby");
    // Kept inactive until the fields are set, since enabling is what starts the music.
    go->SetActive(false);
    auto* music = go->AddComponent<Platform::PlayAudio>();
    music->audioName = "lobby_theme";
    music->audioType = AudioType::Music;
    music->playMode = AudioPlayMode::Loop;
    music->playOnEnable = true;
    EXPECT_EQ(AudioManager::CurrentMusic(), "");
    go->SetActive(true);
    EXPECT_EQ(AudioManager::CurrentMusic(), "lobby_theme");

    AudioManager::SetMusicEnabled(false);
    AudioManager::PlayMusic("bonus_theme", AudioPlayMode::Once);
    EXPECT_EQ(AudioManager::CurrentMusic(), "bonus_theme") << "a disabled player still knows its track";
    EXPECT_EQ(log.Count(LogType::Log, "Audio: music bonus_theme (once) (off)"), 1u);
    AudioManager::PlayMusic("");
    EXPECT_EQ(AudioManager::CurrentMusic(), "");

    auto* sound = go->AddComponent<Platform::PlayAudio>();
    sound->audioName = "coin";
    AudioManager::SetSoundMuted(true);
    sound->Play();
    EXPECT_EQ(log.Count(LogType::Log, "Audio: play coin (muted)"), 1u);
    sound->audioName.clear();
    sound->Play();
    // The fragment also matches the earlier coin line, so a count of one means the second Play
    // added nothing.
    EXPECT_EQ(log.Count(LogType::Log, "Audio: play"), 1u) << "an empty name plays nothing";
}

}  // namespace
