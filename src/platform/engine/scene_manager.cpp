/*
 * Static front for the current engine's scenes. Queries and SetActiveScene put up with having no
 * engine, while loading and registration go through Engine::Current() and only hand their request
 * on.
 */
#include "platform/engine/scene_manager.h"

#include "platform/engine/engine.h"

namespace Platform {

Scene* SceneManager::GetActiveScene() {
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->ActiveScene() : nullptr;
}

void SceneManager::SetActiveScene(Scene* scene) {
    if (Engine* engine = Engine::CurrentOrNull();
        engine != nullptr && scene != nullptr && !scene->IsPersistentScene()) {
        engine->SetActiveScene(scene);
    }
}

// Leaves the persistent scene out: two loaded scenes beside it count as 2.
int SceneManager::SceneCount() {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) {
        return 0;
    }
    int count = 0;
    for (const auto& scene : engine->Scenes()) {
        count += scene->IsPersistentScene() ? 0 : 1;
    }
    return count;
}

void SceneManager::LoadScene(std::string name, LoadSceneMode mode) {
    Engine::Current().RequestSceneLoad(std::move(name), mode);
}

SceneManager::SceneLoadedEvent& SceneManager::SceneLoaded() {
    // One event for the whole process, not one per engine, so replacing the engine does not by
    // itself drop the handlers.
    static SceneLoadedEvent event;
    return event;
}

void SceneManager::SetSceneDirectory(std::string directory) {
    Engine::Current().SetSceneDirectory(std::move(directory));
}

void SceneManager::RegisterSceneText(std::string name, std::string jsonText) {
    Engine::Current().RegisterSceneText(std::move(name), std::move(jsonText));
}

}  // namespace Platform
