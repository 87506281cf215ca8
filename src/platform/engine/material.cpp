#include "platform/engine/material.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& Material::StaticType() {
    using M = Material;
    static const TypeInfo type =
        TypeBuilder<M>("Engine.Material")
            .Base<Object>()
            .Asset(&M::MakeNamed)
            .Constructor([](std::shared_ptr<Shader> shader) { return Ref<M>(M::Create(std::move(shader))); })
            .Constructor(
                [](Ref<M> source) { return Ref<M>(source ? M::Copy(*source.Get()) : M::Create(nullptr)); })
            .Property("shader", &M::GetShader, &M::SetShader)
            .Property(
                "color", [](const M& m) { return m.GetColor(); },
                [](M& m, Color color) { m.SetColor(color); })
            .Property(
                "mainTexture", [](const M& m) { return Ref<Texture2D>(m.MainTexture()); },
                [](M& m, Ref<Texture2D> texture) { m.SetMainTexture(texture.Get()); })
            .Method("HasProperty", [](const M& m, std::string name) { return m.HasProperty(name); })
            .Method("GetFloat", [](const M& m, std::string name) { return m.GetFloat(name); })
            .Method("SetFloat", [](M& m, std::string name, float value) { m.SetFloat(name, value); })
            .Method("GetVector", [](const M& m, std::string name) { return m.GetVector(name); })
            .Method("SetVector", [](M& m, std::string name, Vector4 value) { m.SetVector(name, value); })
            .Method("GetColor", [](const M& m, std::string name) { return m.GetColor(name); })
            .Method("SetColor", [](M& m, std::string name, Color color) { m.SetColor(name, color); })
            .Method("GetTexture",
                    [](const M& m, std::string name) { return Ref<Texture2D>(m.GetTexture(name)); })
            .Method("SetTexture",
                    [](M& m, std::string name, Ref<Texture2D> texture) { m.SetTexture(name, texture.Get()); })
            .Build();
    return type;
}

const TypeInfo& Material::GetTypeInfo() const {
    return StaticType();
}

Material* Material::Create(std::shared_ptr<Shader> shader) {
    return Engine::Current().Assets().Adopt(std::make_shared<Material>(std::move(shader)));
}

Material* Material::Copy(const Material& source) {
    auto copy = std::make_shared<Material>(source.shader_);
    copy->color_ = source.color_;
    copy->mainTexture_ = source.mainTexture_;
    copy->floats_ = source.floats_;
    copy->vectors_ = source.vectors_;
    copy->textures_ = source.textures_;
    copy->SetName(source.Name());
    return Engine::Current().Assets().Adopt(std::move(copy));
}

std::shared_ptr<Object> Material::MakeNamed(std::string_view name) {
    std::shared_ptr<Shader> shader = Shader::Find(name);
    if (!shader) {
        return nullptr;
    }
    auto material = std::make_shared<Material>(std::move(shader));
    material->SetName(std::string(name));
    return material;
}

namespace {

template <typename Table>
auto FindNamed(Table& table, std::string_view name) {
    return std::find_if(table.begin(), table.end(),
                        [name](const auto& entry) { return entry.first == name; });
}

}  // namespace

bool Material::HasProperty(std::string_view name) const {
    return name == "_Color" || name == "_MainTex" || FindNamed(floats_, name) != floats_.end() ||
           FindNamed(vectors_, name) != vectors_.end() || FindNamed(textures_, name) != textures_.end();
}

Vector4 Material::GetVector(std::string_view name) const {
    if (name == "_Color") {
        return {color_.r, color_.g, color_.b, color_.a};
    }
    const auto it = FindNamed(vectors_, name);
    return it == vectors_.end() ? Vector4{} : it->second;
}

void Material::SetVector(std::string_view name, Vector4 value) {
    if (name == "_Color") {
        color_ = Color{value.x, value.y, value.z, value.w};
        return;
    }
    const auto it = FindNamed(vectors_, name);
    if (it != vectors_.end()) {
        it->second = value;
        return;
    }
    vectors_.emplace_back(std::string(name), value);
}

Color Material::GetColor(std::string_view name) const {
    const Vector4 v = GetVector(name);
    return Color{v.x, v.y, v.z, v.w};
}

void Material::SetColor(std::string_view name, Color color) {
    SetVector(name, Vector4{color.r, color.g, color.b, color.a});
}

Texture2D* Material::GetTexture(std::string_view name) const {
    if (name == "_MainTex") {
        return MainTexture();
    }
    const auto it = FindNamed(textures_, name);
    return it == textures_.end() ? nullptr : it->second.Get();
}

void Material::SetTexture(std::string_view name, Texture2D* texture) {
    if (name == "_MainTex") {
        SetMainTexture(texture);
        return;
    }
    const auto it = FindNamed(textures_, name);
    if (it != textures_.end()) {
        it->second.Reset(texture);
        return;
    }
    textures_.emplace_back(std::string(name), Ref<Texture2D>(texture));
}

float Material::GetFloat(std::string_view name) const {
    const auto it =
        std::find_if(floats_.begin(), floats_.end(), [name](const auto& f) { return f.first == name; });
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    const auto it =
        std::find_if(floats_.begin(), floats_.end(), [name](const auto& f) { return f.first == name; });
    if (it != floats_.end()) {
        it->second = value;
        return;
    }
    floats_.emplace_back(std::string(name), value);
}

}  // namespace Platform
