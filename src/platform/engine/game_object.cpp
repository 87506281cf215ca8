/*
 * Builds and edits the tree of scene objects and keeps component activation in step with it.
 * Ownership runs downwards through shared pointers, from a scene's roots or a parent's children,
 * while parent_ and scene_ point back up without owning. DetachFromOwner and AttachTo together
 * move an object: the first hands out the owning pointer, the second stores it and updates scene_
 * throughout the subtree. SetActive and SetParent compare the activity in the hierarchy before and
 * after a change and call the engine only when it differs.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/render_layers.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_info.h"

namespace Platform {
namespace {

// Cuts the first segment off path and returns it. "UIRoot/Layers/BootLayer" gives "UIRoot" and
// leaves "Layers/BootLayer"; without a slash the whole text is returned and path becomes empty,
// which ends the callers' work. The result views the caller's text and must not outlive it.
std::string_view NextSegment(std::string_view& path) {
    const size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    return segment;
}

// Depth-first search, the node itself first. An inactive node cuts off its branch, because its
// descendants cannot be active in the hierarchy.
GameObject* FindByName(const GameObject& node, std::string_view name) {
    if (!node.ActiveInHierarchy()) {
        return nullptr;
    }
    if (node.Name() == name) {
        return const_cast<GameObject*>(&node);
    }
    for (const auto& child : node.Children()) {
        if (GameObject* found = FindByName(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// The transform is wired in directly, since AttachComponent would send it to ReplaceTransform,
// which is meant for swapping out an existing one. It is shared by transform_ and the component
// list.
GameObject::GameObject(std::string name) : transform_(std::make_shared<Transform>()) {
    name_ = std::move(name);
    transform_->gameObject_ = this;
    components_.push_back(transform_);
}

GameObject* GameObject::Create(std::string name) {
    Engine& engine = Engine::Current();
    auto go = std::make_shared<GameObject>(std::move(name));
    GameObject* raw = go.get();
    Scene* scene = engine.ActiveScene();
    // A root needs a scene to own it, so one is created and made active when there is none yet.
    if (scene == nullptr) {
        scene = engine.CreateScene("Untitled");
        engine.SetActiveScene(scene);
    }
    // The scene's root list takes over ownership here. The raw pointer handed back stays valid
    // only while something in the tree owns the object.
    raw->AttachTo(nullptr, scene, std::move(go));
    return raw;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr || nameOrPath.empty()) {
        return nullptr;
    }
    if (nameOrPath.front() == '/') {
        nameOrPath.remove_prefix(1);
    }
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (const auto& scene : engine->Scenes()) {
        for (const auto& root : scene->RootObjects()) {
            if (root->IsHostOnly()) {
                continue;
            }
            if (!isPath) {
                if (GameObject* found = FindByName(*root, nameOrPath)) {
                    return found;
                }
                continue;
            }
            // Each root starts from the full path, because NextSegment consumes its argument.
            // Roots may share a name, so a root where the rest of the path fails does not end the
            // search.
            std::string_view rest = nameOrPath;
            if (NextSegment(rest) != root->Name()) {
                continue;
            }
            GameObject* found = rest.empty() ? root.get() : root->FindChild(rest);
            // FindChild also walks through inactive objects, so activity is tested on the result;
            // that covers its ancestors as well.
            if (found != nullptr && found->ActiveInHierarchy()) {
                return found;
            }
        }
    }
    return nullptr;
}

namespace {
// Checks a node's components in list order before going down to its children, so the match nearest
// the top of a branch wins within that branch.
Component* FindIn(const GameObject& node, const std::function<bool(Component*)>& match,
                  bool includeInactive) {
    if (!includeInactive && !node.ActiveInHierarchy()) {
        return nullptr;
    }
    for (const auto& c : node.Components()) {
        if (!c->IsDestroyed() && match(c.get())) {
            return c.get();
        }
    }
    for (const auto& child : node.Children()) {
        if (Component* found = FindIn(*child, match, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}
}  // namespace

// Scenes and roots are searched in their stored order and the first match is returned. Unlike
// Find, this does not pass over host-only roots.
Component* GameObject::FindComponent(const std::function<bool(Component*)>& match, bool includeInactive) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) {
        return nullptr;
    }
    for (const auto& scene : engine->Scenes()) {
        for (const auto& root : scene->RootObjects()) {
            if (Component* found = FindIn(*root, match, includeInactive)) {
                return found;
            }
        }
    }
    return nullptr;
}

// One inactive object anywhere on the way up to the root is enough to make this one inactive.
bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* go = this; go != nullptr; go = go->parent_) {
        if (!go->activeSelf_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= RenderLayers::LAYER_COUNT) {
        Debug::LogError(
            fmt::format("{}: a layer is 0 to {}, not {}", Path(), RenderLayers::LAYER_COUNT - 1, layer));
        return;
    }
    // The change is reported only when the value differs, so setting the same layer again costs
    // nothing.
    if (layer_ != layer) {
        layer_ = layer;
        RenderLayers::NoteChange();
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) {
        return;
    }
    // Under an inactive parent both readings are false: the flag is stored but the engine is not
    // called. The flag then counts once the parent becomes active.
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    const bool isActive = ActiveInHierarchy();
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr || scene_ == nullptr || wasActive == isActive) {
        return;
    }
    if (isActive) {
        engine->ActivateTree(this);
    } else {
        engine->DeactivateTree(this);
    }
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || destroyed_) {
        return;
    }
    // The walk up from the new parent also covers the object itself. A cycle would leave loops
    // over parent_, such as the one in Path, without an end.
    for (GameObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            throw System::InvalidOperationException("an object cannot become a child of its own descendant");
        }
    }
    // Activity must be read before the move, as it depends on the ancestors. An active object
    // moved under an inactive parent goes from true to false and is deactivated, though
    // activeSelf_ stays true.
    const bool wasActive = ActiveInHierarchy();
    Scene* targetScene = parent != nullptr ? parent->scene_ : scene_;
    std::shared_ptr<GameObject> self = DetachFromOwner();
    AttachTo(parent, targetScene, std::move(self));
    Transform::NoteChange();
    transform_->OnParentChanged();
    Engine* engine = Engine::CurrentOrNull();
    const bool isActive = ActiveInHierarchy();
    if (engine != nullptr && scene_ != nullptr && wasActive != isActive) {
        if (isActive) {
            engine->ActivateTree(this);
        } else {
            engine->DeactivateTree(this);
        }
    }
}

GameObject* GameObject::Root() {
    GameObject* go = this;
    while (go->parent_ != nullptr) {
        go = go->parent_;
    }
    return go;
}

// The list that holds this object, or null when it has neither parent nor scene. The parent comes
// first because a child has its scene_ set as well.
std::vector<std::shared_ptr<GameObject>>* GameObject::Siblings() {
    if (parent_ != nullptr) {
        return &parent_->children_;
    }
    return scene_ != nullptr ? &scene_->roots_ : nullptr;
}

// Gives 0 when there is no list, so 0 does not prove that the object is the first of several.
int GameObject::SiblingIndex() const {
    auto* siblings = const_cast<GameObject*>(this)->Siblings();
    if (siblings == nullptr) {
        return 0;
    }
    const auto it =
        std::find_if(siblings->begin(), siblings->end(), [this](const auto& c) { return c.get() == this; });
    return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto* siblings = Siblings();
    if (siblings == nullptr || destroyed_) {
        return;
    }
    const int from = SiblingIndex();
    const int last = static_cast<int>(siblings->size()) - 1;
    // With four siblings, -5 becomes 0 and 99 becomes 3.
    const int to = std::clamp(index, 0, last);
    if (from == to) {
        return;
    }
    // This copy keeps the object alive while the list lets go of it. Moving A from 0 to 2 in A B C
    // D first leaves B C D, then inserting at 2 gives B C A D, so the index needs no correction
    // after the erase.
    std::shared_ptr<GameObject> self = (*siblings)[static_cast<size_t>(from)];
    siblings->erase(siblings->begin() + from);
    siblings->insert(siblings->begin() + to, std::move(self));
    Transform::NoteChange();
}

// Built from the bottom up: "BootLayer", then "Layers/BootLayer", then "UIRoot/Layers/BootLayer".
std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* p = parent_; p != nullptr; p = p->parent_) {
        path = p->name_ + "/" + path;
    }
    return path;
}

// Takes the first child with a matching name at each level and does not go back to try a namesake.
// An empty path returns the object itself.
GameObject* GameObject::FindChild(std::string_view relativePath) const {
    const GameObject* node = this;
    while (!relativePath.empty()) {
        const std::string_view segment = NextSegment(relativePath);
        const auto it = std::find_if(node->children_.begin(), node->children_.end(),
                                     [&](const auto& c) { return c->name_ == segment; });
        if (it == node->children_.end()) {
            return nullptr;
        }
        node = it->get();
    }
    return const_cast<GameObject*>(node);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent) {
        return nullptr;
    }
    std::shared_ptr<Component> component = type.createComponent();
    Component* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (!IsGone(c.get()) && c->GetTypeInfo().IsSameOrSubclassOf(type)) {
            return c.get();
        }
    }
    return nullptr;
}

// Kept out of the header because Component is only declared there, so its members cannot be called
// from the templates.
bool GameObject::IsGone(const Component* c) {
    return c->IsDestroyed();
}

void GameObject::AttachComponent(std::shared_ptr<Component> component) {
    if (destroyed_) {
        throw System::InvalidOperationException("cannot add a component to a destroyed object");
    }
    if (auto transform = std::dynamic_pointer_cast<Transform>(component)) {
        ReplaceTransform(std::move(transform));
        return;
    }
    // The owner is set and the component listed before OnAttached runs, so that call already finds
    // it in place.
    component->gameObject_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    raw->OnAttached();
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr || scene_ == nullptr || !ActiveInHierarchy()) {
        return;
    }
    // Only a MonoBehaviour is activated, and only on an object that is in a scene and active in
    // the hierarchy.
    if (auto* b = dynamic_cast<MonoBehaviour*>(raw)) {
        engine->Activate(b);
    }
}

void GameObject::ReplaceTransform(std::shared_ptr<Transform> replacement) {
    replacement->gameObject_ = this;
    // The placement is copied while the old transform is still intact, before it is marked and
    // unlinked below.
    replacement->AdoptPlacement(*transform_);
    // The old one reads as destroyed, so references to it never reach a transform the object no longer has.
    transform_->destroyed_ = true;
    transform_->gameObject_ = nullptr;
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->KeepUntilFrameEnd(transform_);
    }
    // The engine has been given the old transform by now, since these two assignments drop this
    // object's own shares of it. The replacement is copied first and moved second because both
    // places hold it.
    components_.front() = replacement;
    transform_ = std::move(replacement);
    transform_->OnAttached();
}

// Drops only the list's share. For the transform, transform_ holds another, so GetTransform still
// has one to return.
void GameObject::RemoveComponent(Component* component) {
    std::erase_if(components_, [component](const auto& c) { return c.get() == component; });
}

// Every object stores its scene itself, so moving a branch has to update all of its descendants.
void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (const auto& child : children_) {
        child->SetSceneRecursive(scene);
    }
}

std::shared_ptr<GameObject> GameObject::DetachFromOwner() {
    // Taken before the erase, which may drop the last other owner and would then destroy this
    // object in the middle of its own method.
    std::shared_ptr<GameObject> self = std::static_pointer_cast<GameObject>(shared_from_this());
    if (parent_ != nullptr) {
        std::erase_if(parent_->children_, [this](const auto& c) { return c.get() == this; });
        parent_ = nullptr;
    } else if (scene_ != nullptr) {
        std::erase_if(scene_->roots_, [this](const auto& c) { return c.get() == this; });
    }
    return self;
}

// The object goes to the end of its new list, so moving it to another parent makes it the last
// sibling.
void GameObject::AttachTo(GameObject* parent, Scene* scene, std::shared_ptr<GameObject> self) {
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(std::move(self));
    } else if (scene != nullptr) {
        scene->roots_.push_back(std::move(self));
    }
    SetSceneRecursive(scene);
}

}  // namespace Platform
