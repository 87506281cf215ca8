// A material of the interface: a built-in shader, a tint colour, an optional main texture and the named
// numbers, vectors, colours and textures that effects pass to the renderer (a full-screen pass reads
// them, see Shader). An engine object kept by the engine's asset store until it is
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
#include "platform/math/vector4.h"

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
    // Colours and vectors share one table, as shaders see both as four numbers; (0, 0, 0, 0) for one never
    // set. "_Color" is the tint.
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, Vector4 value);
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color color);
    // Null for a texture never set; "_MainTex" is the main texture.
    Texture2D* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture2D* texture);

    explicit Material(std::shared_ptr<Shader> shader)
        : shader_(shader ? std::move(shader) : Shader::Default()) {}

  private:
    static std::shared_ptr<Object> MakeNamed(std::string_view name);

    std::shared_ptr<Shader> shader_;
    Color color_ = Color::White();
    Ref<Texture2D> mainTexture_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Vector4>> vectors_;
    std::vector<std::pair<std::string, Ref<Texture2D>>> textures_;
};

}  // namespace Platform
