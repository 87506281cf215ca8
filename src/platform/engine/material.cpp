/*
 * Creates, copies and describes materials, and stores their named numbers and colours. Create and
 * Copy hand the new object to the running engine's asset store and return a plain pointer to it,
 * while MakeNamed returns an owning pointer for the asset hook set up in the type description.
 * Named values sit in small lists searched from the front, and the tint is kept in a field of its
 * own that the colour accessors also reach by name.
 */
#include "platform/engine/material.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& Material::StaticType() {
    using M = Material;
    // Built once, on the first call. The copying constructor for scripts accepts a null source and
    // then makes a material with the default shader.
    static const TypeInfo type =
        TypeBuilder<M>("Engine.Material")
            .Base<Object>()
            .Asset(&M::MakeNamed)
            .Constructor([](std::shared_ptr<Shader> shader) { return Ref<M>(M::Create(std::move(shader))); })
            .Constructor(
                [](Ref<M> source) { return Ref<M>(source ? M::Copy(*source.Get()) : M::Create(nullptr)); })
            .Property("shader", &M::GetShader, &M::SetShader)
            .Property("color", &M::GetColor, &M::SetColor)
            .Property(
                "mainTexture", [](const M& m) { return Ref<Texture2D>(m.MainTexture()); },
                [](M& m, Ref<Texture2D> texture) { m.SetMainTexture(texture.Get()); })
            .Method("HasProperty", [](const M& m, std::string name) { return m.HasProperty(name); })
            .Method("GetFloat", [](const M& m, std::string name) { return m.GetFloat(name); })
            .Method("SetFloat", [](M& m, std::string name, float value) { m.SetFloat(name, value); })
            .Build();
    return type;
}

const TypeInfo& Material::GetTypeInfo() const {
    return StaticType();
}

Material* Material::Create(std::shared_ptr<Shader> shader) {
    // Needs a running engine, since the store that takes ownership is reached through it.
    return Engine::Current().Assets().Adopt(std::make_shared<Material>(std::move(shader)));
}

Material* Material::Copy(const Material& source) {
    // Shader and texture are shared with the source, but the lists of numbers and colours are
    // duplicated, so a later SetFloat on the copy leaves the source unchanged.
    auto copy = std::make_shared<Material>(source.shader_);
    copy->color_ = source.color_;
    copy->mainTexture_ = source.mainTexture_;
    copy->floats_ = source.floats_;
    copy->colors_ = source.colors_;
    copy->SetName(source.Name());
    return Engine::Current().Assets().Adopt(std::move(copy));
}

std::shared_ptr<Object> Material::MakeNamed(std::string_view name) {
    std::shared_ptr<Shader> shader = Shader::Find(name);
    // A null result tells the caller that no shader has this name; without this test the
    // constructor would quietly fall back to the default shader.
    if (!shader) {
        return nullptr;
    }
    auto material = std::make_shared<Material>(std::move(shader));
    material->SetName(std::string(name));
    return material;
}

bool Material::HasProperty(std::string_view name) const {
    // These two have fields of their own and never need an entry in the lists, so they are
    // reported even when no texture is set.
    return name == "_Color" || name == "_MainTex" ||
           std::any_of(floats_.begin(), floats_.end(), [name](const auto& f) { return f.first == name; }) ||
           std::any_of(colors_.begin(), colors_.end(), [name](const auto& c) { return c.first == name; });
}

float Material::GetFloat(std::string_view name) const {
    const auto it =
        std::find_if(floats_.begin(), floats_.end(), [name](const auto& f) { return f.first == name; });
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    const auto it =
        std::find_if(floats_.begin(), floats_.end(), [name](const auto& f) { return f.first == name; });
    // Overwriting in place keeps one entry per name, which the front-to-back search in GetFloat
    // relies on.
    if (it != floats_.end()) {
        it->second = value;
        return;
    }
    floats_.emplace_back(std::string(name), value);
}

Color Material::GetColorProperty(std::string_view name) const {
    if (name == "_Color") {
        return color_;
    }
    const auto it =
        std::find_if(colors_.begin(), colors_.end(), [name](const auto& c) { return c.first == name; });
    return it == colors_.end() ? Color::Clear() : it->second;
}

void Material::SetColorProperty(std::string_view name, Color value) {
    // Goes to the tint field, so GetColor sees the change and no second value under this name can
    // arise in the list.
    if (name == "_Color") {
        color_ = value;
        return;
    }
    const auto it =
        std::find_if(colors_.begin(), colors_.end(), [name](const auto& c) { return c.first == name; });
    if (it != colors_.end()) {
        it->second = value;
        return;
    }
    colors_.emplace_back(std::string(name), value);
}

}  // namespace Platform
