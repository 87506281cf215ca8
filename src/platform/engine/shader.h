// A shader as the renderer understands it: a name and the kind of drawing it stands for. There are no
// shader programs headless, only built-in records found by name: the interface's drawing kinds, and the
// full-screen passes that image effects register (a function that writes a whole frame from the rendered
// one and the numbers, colours and textures of a material). Safe from any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform {

class TypeInfo;
class Material;

namespace Render {
class Framebuffer;
}

// What the renderer does with a batch: Default tints the texture by the vertex colour; Gray draws the
// tinted texture in shades of grey (disabled buttons, locked items). FullScreen is no batch's: its
// pass runs over a whole frame (Graphics::Blit).
enum class ShaderKind : int { Default = 0, Gray = 1, FullScreen = 2 };

class Shader {
  public:
    // Writes all of `destination` (any size or content on entry) from `source` and the material's values.
    using Pass = std::function<void(const Material& material, const Render::Framebuffer& source,
                                    Render::Framebuffer& destination)>;

    Shader(std::string name, ShaderKind kind) : name_(std::move(name)), kind_(kind) {}
    Shader(std::string name, Pass pass)
        : name_(std::move(name)), kind_(ShaderKind::FullScreen), pass_(std::move(pass)) {}

    // "UI/Default" and "UI/Gray" ("UI/Grey" too), and the registered full-screen passes; null for any other
    // name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    static const std::shared_ptr<Shader>& Default();
    // Makes `Find(name)` give a full-screen shader running `pass`; a second registration of a name
    // replaces the first for later lookups (materials made before keep theirs), and an empty pass takes
    // the name out again.
    static void RegisterPass(std::string name, Pass pass);

    const std::string& Name() const { return name_; }
    ShaderKind Kind() const { return kind_; }
    // Empty for the interface's drawing kinds.
    const Pass& FullScreenPass() const { return pass_; }

  private:
    std::string name_;
    ShaderKind kind_;
    Pass pass_;
};

const TypeInfo& DescribeType(std::type_identity<Shader>);

}  // namespace Platform
