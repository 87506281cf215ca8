// A material of the interface: a built-in shader, a tint colour, an optional main texture and the named
// numbers that effects pass to the renderer. An engine object kept by the engine's asset store until it is
// destroyed. Scene files name one by its asset name; the name of a built-in shader ("UI/Gray") gives that
// shader's shared material. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture2d.h"
#include "platform/math/color.h"

namespace Platform {

class Material final : public Object {
  public:
    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

    // Adopted by the running engine; a null shader is the default one.
    static Material* Create(std::shared_ptr<Shader> shader);
    // A copy of `source`'s shader, colour, texture and numbers.
    static Material* Copy(const Material& source);

    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader) {
        shader_ = shader ? std::move(shader) : Shader::Default();
    }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    Texture2D* MainTexture() const { return mainTexture_.Get(); }
    void SetMainTexture(Texture2D* texture) { mainTexture_.Reset(texture); }

    bool HasProperty(std::string_view name) const;
    // 0 for a number never set.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Named colours (an outline's or a shadow's); clear for a colour never set.
    Color GetColorProperty(std::string_view name) const;
    void SetColorProperty(std::string_view name, Color value);

    explicit Material(std::shared_ptr<Shader> shader)
        : shader_(shader ? std::move(shader) : Shader::Default()) {}

  private:
    static std::shared_ptr<Object> MakeNamed(std::string_view name);

    std::shared_ptr<Shader> shader_;
    Color color_ = Color::White();
    Ref<Texture2D> mainTexture_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace Platform
