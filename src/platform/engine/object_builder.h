// Builds object trees from their JSON descriptions (scenes and object templates). A tree is built
// detached from every scene, so nothing of it is awake; when any part fails, the whole tree is dropped and
// the error names the source and the place (a JSON pointer such as /objects/0/components/1/fields/speed).
//
// Format:
//   scene    = { "name": "Boot", "objects": [ object, ... ] }
//   template = object
//   object   = { "name": "Bar", "active": true, "components": [ component, ... ], "children": [ object, ... ]
//   } component = { "type": "Framework.BootProgressBar", "enabled": true, "fields": { "<field>": value } }
// A value is written as its field's type asks: true/false, a number, a text, an enumeration's name or
// number, a list as an array, a structure as an object of its fields ({"x": 0.5, "y": 1}) or an array of
// them in order ([0.5, 1]), a reference to an object or component as { "ref": "Root/Child" } (a path
// from the top of the same document, whose first segment names a root object) or null, and an asset
// (texture, sprite, material) by its name ("bar_fill"); a name that no asset has is logged with the object
// and leaves the field empty.
// "active" and "enabled" default to true, "layer" (0 to 31) to 0; any other key is refused.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform {

class GameObject;

struct BuildResult {
    std::string sceneName;
    std::vector<std::shared_ptr<GameObject>> roots;
    std::string error;  // empty on success
};

class ObjectBuilder {
  public:
    // Deeper documents and trees are refused: nothing authored comes near, and the builder and the
    // engine walk trees recursively.
    static constexpr int MAX_JSON_DEPTH = 512;
    static constexpr int MAX_OBJECT_DEPTH = 200;

    static BuildResult BuildScene(std::string_view jsonText, const std::string& source);
    static BuildResult BuildTemplate(const nlohmann::json& document, const std::string& source);
};

}  // namespace Platform
