/*
 * Finds shaders by name from two sources: two built-in records created on first use, and a
 * mutex-guarded list of full-screen passes that RegisterPass edits. Find tries the built-in names
 * first and takes the lock only when neither matches.
 */
#include "platform/engine/shader.h"

#include <mutex>
#include <vector>

#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

const std::shared_ptr<Shader>& Gray() {
    static const auto shader = std::make_shared<Shader>("UI/Gray", ShaderKind::Gray);
    return shader;
}

struct Passes {
    std::mutex mutex;
    std::vector<std::shared_ptr<Shader>> shaders;
};

Passes& Registered() {
    static Passes passes;
    return passes;
}

}  // namespace

void Shader::RegisterPass(std::string name, Pass pass) {
    Passes& passes = Registered();
    const std::lock_guard lock(passes.mutex);
    // Erasing before adding keeps at most one entry per name, and with an empty pass it is the
    // whole job. A replaced shader lives on for whoever still holds its shared pointer.
    std::erase_if(passes.shaders, [&name](const auto& s) { return s->Name() == name; });
    if (pass) {
        passes.shaders.push_back(std::make_shared<Shader>(std::move(name), std::move(pass)));
    }
}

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
    Passes& passes = Registered();
    const std::lock_guard lock(passes.mutex);
    for (const auto& shader : passes.shaders) {
        if (shader->Name() == name) {
            // The pointer is copied while the lock is held, so the caller's shader outlives a
            // later replacement by another thread.
            return shader;
        }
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
