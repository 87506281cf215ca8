#include "platform/engine/shader.h"

#include <array>

#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

const std::shared_ptr<Shader>& Gray() {
    static const auto shader = std::make_shared<Shader>("UI/Gray", ShaderKind::Gray);
    return shader;
}

}  // namespace

const std::shared_ptr<Shader>& Shader::Default() {
    static const auto shader = std::make_shared<Shader>("UI/Default", ShaderKind::Default);
    return shader;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (name == Default()->Name()) {
        return Default();
    }
    if (name == Gray()->Name() || name == "UI/Grey") {
        return Gray();
    }
    return nullptr;
}

const TypeInfo& DescribeType(std::type_identity<Shader>) {
    static const TypeInfo type =
        TypeBuilder<Shader>("Engine.Shader")
            .Property("name", &Shader::Name)
            .StaticMethod("Find", [](std::string name) { return Shader::Find(name); })
            .Build();
    return type;
}

}  // namespace Platform
