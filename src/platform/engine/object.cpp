/*
 * Numbers objects as they are constructed and passes requests for their destruction to the current
 * engine; without an engine these requests do nothing. Persistence works by moving an object's
 * whole tree into the engine's persistent scene.
 */
#include "platform/engine/object.h"

#include <atomic>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace Platform {
namespace {
// Atomic, so objects constructed on different threads get different ids.
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : instanceId_(g_nextInstanceId.fetch_add(1)) {}
Object::~Object() = default;

void Object::Destroy(Object* object) {
    if (object == nullptr) {
        return;
    }
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->QueueDestroy(object);
    }
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr) {
        return;
    }
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->DestroyNow(object);
    }
}

void Object::DontDestroyOnLoad(Object* object) {
    Engine* engine = Engine::CurrentOrNull();
    if (object == nullptr || engine == nullptr) {
        return;
    }
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (go == nullptr) {
        if (auto* component = dynamic_cast<Component*>(object)) {
            go = component->GetGameObject();
        }
    }
    if (go == nullptr) {
        return;
    }
    GameObject* root = go->Root();
    Scene* persistent = engine->PersistentScene();
    // A tree that is already persistent stays put, keeping its place among the roots.
    if (root->GetScene() == persistent || root->GetScene() == nullptr) {
        return;
    }
    // The root has no parent before or after the move, so its active state cannot change and no
    // activation call is needed.
    std::shared_ptr<GameObject> self = root->DetachFromOwner();
    root->AttachTo(nullptr, persistent, std::move(self));
}

}  // namespace Platform
