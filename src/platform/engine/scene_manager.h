// Scene loading by name. A load asked for during a frame takes effect at the end of that frame (after
// deferred destruction); one asked for between frames takes effect at the start of the next frame.
// Scene files are "<scene directory>/<name>.json" (default: "<package>/Scenes"); tests may register
// scene texts by name instead. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/scene.h"

namespace Platform {

class SceneManager {
  public:
    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    static int SceneCount();

    // Single: unloads every scene (objects kept across loads survive) and makes the new one active.
    // Additive: adds the scene beside the loaded ones. A scene that cannot be read is refused with an
    // error log and leaves the loaded scenes as they were.
    static void LoadScene(std::string name, LoadSceneMode mode = LoadSceneMode::Single);

    // Raised after a scene was loaded and its objects woke up.
    using SceneLoadedEvent = Event<Scene*, LoadSceneMode>;
    static SceneLoadedEvent& SceneLoaded();

    static void SetSceneDirectory(std::string directory);
    static void RegisterSceneText(std::string name, std::string jsonText);
};

}  // namespace Platform
