// A component that plays one audio item of the package: when its object is enabled (playOnEnable), or when a
// script or a button's listener calls Play. Scene files and scripts set which item and how.
#pragma once

#include <string>

#include "platform/audio/audio_types.h"
#include "platform/engine/component.h"

namespace Platform {

class PlayAudio : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    std::string audioName;
    AudioType audioType = AudioType::Sound;
    AudioPlayMode playMode = AudioPlayMode::Once;
    bool playOnEnable = false;

    // An empty name plays nothing.
    void Play() const;
    void OnEnable() override;
};

}  // namespace Platform
