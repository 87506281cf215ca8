// An object template: a parsed, reusable description of an object tree, copied into a scene with
// Instantiate. Reading it checks only the JSON; the tree itself is checked at each copy.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

class GameObject;

class ObjectTemplate {
  public:
    // Null with `error` set when the text is not a JSON object.
    static std::optional<ObjectTemplate> Parse(std::string_view jsonText, std::string source,
                                               std::string* error = nullptr);
    static std::optional<ObjectTemplate> Load(const std::string& path, std::string* error = nullptr);

    const nlohmann::json& Document() const { return document_; }
    const std::string& Source() const { return source_; }
    const std::string& Name() const;

  private:
    ObjectTemplate(nlohmann::json document, std::string source)
        : document_(std::move(document)), source_(std::move(source)) {}
    nlohmann::json document_;
    std::string source_;
};

// Copies the template under `parent` (null: a root of the active scene) and wakes the copy. On a bad
// template nothing is added, the error is logged and returned through `error`, and the result is null.
GameObject* Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent = nullptr,
                        std::string* error = nullptr);

}  // namespace Platform
