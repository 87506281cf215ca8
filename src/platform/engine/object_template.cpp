/*
 * Turns JSON text into a reusable template, and a template into live objects. Load passes a file's
 * bytes to Parse, which checks that the root is an object and keeps the document whole.
 * Instantiate then has ObjectBuilder build a fresh detached tree from it, attaches that tree and
 * finally activates it.
 */
#include "platform/engine/object_template.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_builder.h"
#include "platform/json/json_reader.h"

namespace Platform {

std::optional<ObjectTemplate> ObjectTemplate::Parse(std::string_view jsonText, std::string source,
                                                    std::string* error) {
    Json::JsonError jsonError;
    // The builder's depth limit applies here already, so a document nested too deeply fails before
    // a template exists.
    std::optional<nlohmann::json> document =
        Json::Parse(jsonText, source, &jsonError, ObjectBuilder::MAX_JSON_DEPTH);
    if (!document) {
        if (error != nullptr) {
            *error = jsonError.message;
        }
        return std::nullopt;
    }
    if (!document->is_object()) {
        if (error != nullptr) {
            *error = source + ": a template must be a JSON object";
        }
        return std::nullopt;
    }
    // The source moves only now, because the message above still needs it.
    return ObjectTemplate(std::move(*document), std::move(source));
}

std::optional<ObjectTemplate> ObjectTemplate::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) {
            *error = path + ": not found";
        }
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // The path doubles as the source, so later build errors name the file too.
    return Parse(buffer.str(), path, error);
}

// The reference points into the template's own document, or to a static empty string when "name"
// is absent or not a string, so it must not outlive the template.
const std::string& ObjectTemplate::Name() const {
    static const std::string none;
    const auto name = document_.find("name");
    return name != document_.end() && name->is_string() ? name->get_ref<const std::string&>() : none;
}

GameObject* Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent, std::string* error) {
    BuildResult built = ObjectBuilder::BuildTemplate(objectTemplate.Document(), objectTemplate.Source());
    if (!built.error.empty()) {
        Debug::LogError("Instantiate failed: " + built.error);
        if (error != nullptr) {
            *error = built.error;
        }
        return nullptr;
    }
    // Sharing ownership keeps the tree alive until AttachTo takes the pointer; raw is read first
    // because the move empties root.
    std::shared_ptr<GameObject> root = built.roots.front();
    GameObject* raw = root.get();
    // Attach as a root first, then move under the parent: both paths wake the copy exactly once.
    Engine& engine = Engine::Current();
    // A parent's scene wins over the active one.
    Scene* scene = parent != nullptr ? parent->GetScene() : engine.ActiveScene();
    if (scene == nullptr) {
        scene = engine.CreateScene("Untitled");
        engine.SetActiveScene(scene);
    }
    raw->AttachTo(parent, scene, std::move(root));
    engine.ActivateTree(raw);
    return raw;
}

}  // namespace Platform
