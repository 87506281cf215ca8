// A loaded scene: a name and its root objects. Scenes are owned by the engine's scene manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Platform {

class GameObject;

enum class LoadSceneMode : int { Single = 0, Additive = 1 };

class Scene {
  public:
    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    const std::vector<std::shared_ptr<GameObject>>& RootObjects() const { return roots_; }
    // The scene that holds objects kept across single loads.
    bool IsPersistentScene() const { return persistent_; }

    Scene(std::string name, int handle, bool persistent)
        : name_(std::move(name)), handle_(handle), persistent_(persistent) {}

  private:
    friend class Engine;
    friend class GameObject;
    friend class SceneManager;
    std::string name_;
    int handle_;
    bool persistent_;
    bool loaded_ = true;
    std::vector<std::shared_ptr<GameObject>> roots_;
};

}  // namespace Platform
