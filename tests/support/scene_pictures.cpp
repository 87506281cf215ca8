/*
 * Gathers each string stored under a "sprite" key, at whatever depth, then registers a 4x4 sprite
 * for the names the engine does not know yet. The whole file is parsed and walked before the
 * engine is touched, so malformed JSON throws with nothing registered.
 */
#include "support/scene_pictures.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"

namespace TestSupport {
namespace {

void Collect(const nlohmann::json& node, std::vector<std::string>& names) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (key == "sprite" && value.is_string()) {
                names.push_back(value.get<std::string>());
            } else {
                Collect(value, names);
            }
        }
    } else if (node.is_array()) {
        for (const nlohmann::json& item : node) {
            Collect(item, names);
        }
    }
}

}  // namespace

std::vector<std::string> RegisterScenePictures(const std::filesystem::path& scene) {
    std::ifstream in(scene);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> names;
    Collect(nlohmann::json::parse(text.str()), names);
    Platform::Engine& engine = Platform::Engine::Current();
    for (const std::string& name : names) {
        if (engine.Assets().Find<Platform::Sprite>(name) != nullptr) {
            continue;
        }
        Platform::Texture2D* texture = Platform::Texture2D::Create(4, 4);
        Platform::Sprite* sprite = Platform::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f});
        engine.Assets().Register(name, sprite->shared_from_this());
    }
    // Repeated and previously registered names are included, so the size counts uses, not distinct
    // pictures.
    return names;
}

}  // namespace TestSupport
