/*
 * Parses a scene file, edits the JSON tree in place and dumps it back to text. The walk goes depth
 * first and consults the type registry and the running engine's assets as it goes, so both must be
 * set up before either entry point is called.
 */
#include "support/loadable_scene.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/type_info.h"

namespace TestSupport {
namespace {

void StandInPicture(const std::string& name) {
    Platform::Engine& engine = Platform::Engine::Current();
    if (engine.Assets().Find<Platform::Sprite>(name) != nullptr) {
        return;
    }
    Platform::Texture2D* texture = Platform::Texture2D::Create(4, 4);
    Platform::Sprite* sprite = Platform::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f});
    engine.Assets().Register(name, sprite->shared_from_this());
}

void Prepare(nlohmann::json& node) {
    if (node.is_array()) {
        for (nlohmann::json& item : node) {
            Prepare(item);
        }
        return;
    }
    if (!node.is_object()) {
        return;
    }
    if (const auto components = node.find("components"); components != node.end() && components->is_array()) {
        nlohmann::json kept = nlohmann::json::array();
        for (nlohmann::json& component : *components) {
            const std::string type = component.value("type", "");
            if (Platform::TypeRegistry::Find(type) != nullptr) {
                kept.push_back(std::move(component));
            }
        }
        *components = std::move(kept);
    }
    for (auto& [key, value] : node.items()) {
        if (key == "sprite" && value.is_string()) {
            StandInPicture(value.get<std::string>());
        } else {
            Prepare(value);
        }
    }
}

}  // namespace

std::string LoadableScene(const std::filesystem::path& scene) {
    std::ifstream in(scene);
    std::stringstream text;
    text << in.rdbuf();
    // An unreadable file leaves the text empty, and parse throws on that instead of giving an
    // empty scene.
    nlohmann::json document = nlohmann::json::parse(text.str());
    Prepare(document);
    return document.dump();
}

void RegisterLoadableScene(const std::string& name, const std::filesystem::path& scene) {
    Platform::SceneManager::RegisterSceneText(name, LoadableScene(scene));
}

}  // namespace TestSupport
