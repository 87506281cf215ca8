/*
 * Builds the scene objects that the physics tests share and turns each physics message into a line
 * of text. Objects get their position before any collider or body is added, so these never join at
 * the origin first.
 */
#include "physics_fixture.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"

namespace PhysicsTests {

using namespace Platform;

namespace {

// A message can name a collider that is already destroyed, which reads as "null".
std::string NameOf(const Collider* collider) {
    return collider != nullptr ? collider->GetGameObject()->Name() : "null";
}

}  // namespace

void MessageLog::Note(const char* message, const std::shared_ptr<Collision>& collision) {
    collisions.push_back(collision);
    Note(message, collision->collider.Get());
}

void MessageLog::Note(const char* message, const Collider* other) {
    lines.push_back(fmt::format("{} {} {}", Engine::Current().Time().frameCount, message, NameOf(other)));
    // Runs last, so the line is kept even when the callback throws or destroys objects.
    if (then) {
        then();
    }
}

GameObject* PhysicsTest::Make(const std::string& name, Vector3 position, GameObject* parent) {
    GameObject* go = GameObject::Create(name);
    if (parent != nullptr) {
        go->SetParent(parent);
    }
    go->GetTransform()->SetPosition(position);
    return go;
}

BoxCollider* PhysicsTest::Ground() {
    // Centre at -0.5 plus half the thickness of 1 puts the top at 0.
    auto* box = Make("Ground", {0, -0.5f, 0})->AddComponent<BoxCollider>();
    box->SetSize({20, 1, 20});
    return box;
}

Rigidbody* PhysicsTest::Ball(const std::string& name, Vector3 position, float radius) {
    GameObject* go = Make(name, position);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    return go->AddComponent<Rigidbody>();
}

}  // namespace PhysicsTests
