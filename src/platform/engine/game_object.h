// A scene object: a named node of a scene's object tree that carries components. Owned by its parent, or
// by its scene when it is a root. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace Platform {

class Component;
class Scene;
class Transform;
class TypeInfo;

class GameObject final : public Object {
  public:
    // Creates an active root object in the active scene.
    static GameObject* Create(std::string name);
    // Finds an active object by name, or by a path from a root ("UIRoot/Layers/BootLayer"), in every
    // loaded scene including the persistent one. Host-only trees are never found.
    static GameObject* Find(std::string_view nameOrPath);

    // The first component of type T among the loaded scenes' objects (the persistent ones included).
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        return static_cast<T*>(
            FindComponent([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, includeInactive));
    }
    static Component* FindComponent(const std::function<bool(Component*)>& match, bool includeInactive);

    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

    // A root that the host keeps for itself (the script bridge's frame pump): scripts look objects up by
    // name, and must not be able to reach, and so destroy, this one.
    void SetHostOnly() { hostOnly_ = true; }
    bool IsHostOnly() const { return hostOnly_; }

    // The object's layer, 0 to 31: which cameras draw it (see RenderLayers). Not passed on to children.
    // A layer outside that range is refused with a log line.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // The object's placement; made with the object and listed first among its components.
    Transform* GetTransform() const { return transform_.get(); }

    GameObject* Parent() const { return parent_; }
    // Moves this object under `parent` (null: to the roots of its scene), keeping its active state.
    void SetParent(GameObject* parent);
    const std::vector<std::shared_ptr<GameObject>>& Children() const { return children_; }
    GameObject* Root();
    Scene* GetScene() const { return scene_; }
    // The place among the parent's children (or the scene's roots); out-of-range indexes go to the nearest
    // end.
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // "Root/Child/..." from the top of the tree.
    std::string Path() const;
    // A descendant by relative path "Child/Grandchild"; inactive ones included.
    GameObject* FindChild(std::string_view relativePath) const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    // Adds a component by its described type; null when the type is not a creatable component.
    Component* AddComponent(const TypeInfo& type);

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !IsGone(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;

    // This object first, then its descendants depth first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    // Private to the engine: use Create or a scene file.
    explicit GameObject(std::string name);

  private:
    friend class Engine;
    friend class Object;
    friend class SceneManager;
    friend class ObjectTreeBuilder;
    friend GameObject* Instantiate(const class ObjectTemplate&, GameObject*, std::string*);

    static bool IsGone(const Component* c);
    void AttachComponent(std::shared_ptr<Component> component);
    // A transform subtype added to the object takes the place of its transform, placement and all.
    void ReplaceTransform(std::shared_ptr<Transform> replacement);
    std::vector<std::shared_ptr<GameObject>>* Siblings();
    void RemoveComponent(Component* component);
    void SetSceneRecursive(Scene* scene);
    std::shared_ptr<GameObject> DetachFromOwner();
    void AttachTo(GameObject* parent, Scene* scene, std::shared_ptr<GameObject> self);

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !IsGone(c.get())) {
                out.push_back(typed);
            }
        }
        for (const auto& child : children_) {
            child->CollectInChildren<T>(out, includeInactive);
        }
    }

    bool activeSelf_ = true;
    bool hostOnly_ = false;
    int layer_ = 0;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    // Also held here so that the object always has one to hand out, even after a stray Destroy of it.
    std::shared_ptr<Transform> transform_;
};

}  // namespace Platform
