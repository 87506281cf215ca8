// A shader as the interface's renderer understands it: a name and the kind of drawing it stands for. There
// are no shader programs headless, only these built-in records, found by name. Safe from any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform {

class TypeInfo;

// What the renderer does with a batch: Default tints the texture by the vertex colour; Gray draws the
// tinted texture in shades of grey (disabled buttons, locked items).
enum class ShaderKind : int { Default = 0, Gray = 1 };

class Shader {
  public:
    Shader(std::string name, ShaderKind kind) : name_(std::move(name)), kind_(kind) {}

    // "UI/Default" and "UI/Gray" ("UI/Grey" too); null for any other name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    static const std::shared_ptr<Shader>& Default();

    const std::string& Name() const { return name_; }
    ShaderKind Kind() const { return kind_; }

  private:
    std::string name_;
    ShaderKind kind_;
};

const TypeInfo& DescribeType(std::type_identity<Shader>);

}  // namespace Platform
