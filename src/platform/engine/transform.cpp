/*
 * Stores a position, rotation and scale relative to the parent and works out world placement on
 * demand by walking up the parents; no world value is cached here. The parent comes from the scene
 * object each time, so a move in the hierarchy shows in the next read. World setters convert their
 * argument into the parent's space and hand it to the local setters, which store it and raise the
 * shared change count. Points are scaled, then rotated, then moved at each level, and the inverse
 * undoes these steps in the opposite order.
 */
#include "platform/engine/transform.h"

#include <limits>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/game_object.h"

namespace Platform {
namespace {

// A zero scale flattens an axis for good: points keep 0 on it rather than becoming infinite.
float SafeDivide(float value, float by) {
    return by == 0 ? 0 : value / by;
}

Vector3 DivideScale(Vector3 v, Vector3 scale) {
    return {SafeDivide(v.x, scale.x), SafeDivide(v.y, scale.y), SafeDivide(v.z, scale.z)};
}

// Passes null through, so a missing parent or a failed path lookup turns into a null transform
// without a check at the caller.
Transform* TransformOf(const GameObject* go) {
    return go != nullptr ? go->GetTransform() : nullptr;
}

}  // namespace

void Transform::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    NoteChange();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    localRotation_ = rotation.Normalized();
    NoteChange();
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    NoteChange();
}

void Transform::AdoptPlacement(const Transform& previous) {
    // Read through the accessor, so that a rectangle transform being replaced brings its layout up
    // to date first; rotation and scale have no such step.
    localPosition_ = previous.LocalPosition();
    localRotation_ = previous.localRotation_;
    localScale_ = previous.localScale_;
    NoteChange();
}

Transform* Transform::Parent() const {
    const GameObject* go = GetGameObject();
    return go != nullptr ? TransformOf(go->Parent()) : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    for (const Transform* t = this; t != nullptr; t = t->Parent()) {
        // With scale 2, no rotation and position (10, 0, 0), the point (1, 0, 0) becomes (2, 0, 0)
        // and then (12, 0, 0).
        point = t->localRotation_ * Vector3::Scale(t->localScale_, point) + t->LocalPosition();
    }
    return point;
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    // The recursion reaches the root first, so the outermost placement is undone before the inner
    // ones.
    if (const Transform* parent = Parent()) {
        point = parent->InverseTransformPoint(point);
    }
    return DivideScale(Quaternion::Inverse(localRotation_) * (point - LocalPosition()), localScale_);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    // The local position is a point in the parent's space, so the parent, not this transform, maps
    // it.
    return parent != nullptr ? parent->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 position) {
    const Transform* parent = Parent();
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    Quaternion rotation = localRotation_;
    for (const Transform* t = Parent(); t != nullptr; t = t->Parent()) {
        // Each ancestor multiplies from the left, which applies it after the rotations below it.
        rotation = t->localRotation_ * rotation;
    }
    return rotation;
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* parent = Parent();
    // World rotation is parent * local, so the local one is the parent's inverse * world.
    SetLocalRotation(parent != nullptr ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation);
}

Vector3 Transform::LossyScale() const {
    Vector3 scale = localScale_;
    for (const Transform* t = Parent(); t != nullptr; t = t->Parent()) {
        scale = Vector3::Scale(t->localScale_, scale);
    }
    return scale;
}

void Transform::Translate(Vector3 offset, bool inWorldSpace) {
    SetPosition(Position() + (inWorldSpace ? offset : TransformDirection(offset)));
}

void Transform::Rotate(Vector3 degrees, bool inWorldSpace) {
    const Quaternion turn = Quaternion::Euler(degrees);
    if (inWorldSpace) {
        // A turn on the left acts about world axes; on the right, as below, about the object's
        // own.
        SetRotation(turn * Rotation());
        return;
    }
    SetLocalRotation(localRotation_ * turn);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = GetGameObject();
    if (go == nullptr || IsDestroyed()) {
        return;
    }
    if (parent != nullptr && parent->IsDestroyed()) {
        throw System::InvalidOperationException("cannot move an object under a destroyed parent");
    }
    GameObject* parentObject = parent != nullptr ? parent->GetGameObject() : nullptr;
    if (parentObject == go->Parent()) {
        return;
    }
    // Must be read before the move: afterwards the same calls would go through the new parent.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    // The scene object refuses a parent below itself before anything changes.
    go->SetParent(parentObject);
    if (!worldPositionStays) {
        return;
    }
    SetPosition(position);
    SetRotation(rotation);
    const Transform* newParent = Parent();
    // A world scale of 2 under a parent of lossy scale 4 is stored as 0.5.
    SetLocalScale(newParent != nullptr ? DivideScale(scale, newParent->LossyScale()) : scale);
}

Transform* Transform::Root() const {
    const GameObject* go = GetGameObject();
    if (go == nullptr) {
        return const_cast<Transform*>(this);
    }
    while (go->Parent() != nullptr) {
        go = go->Parent();
    }
    return go->GetTransform();
}

int Transform::ChildCount() const {
    const GameObject* go = GetGameObject();
    return go != nullptr ? static_cast<int>(go->Children().size()) : 0;
}

Transform* Transform::GetChild(int index) const {
    const int count = ChildCount();
    if (index < 0 || index >= count) {
        // Also covers a transform without a scene object: its count is 0, so the null object is
        // never reached below.
        throw System::ArgumentOutOfRangeException(
            fmt::format("Transform child out of bounds: index {} of {} children", index, count));
    }
    return GetGameObject()->Children()[static_cast<size_t>(index)]->GetTransform();
}

Transform* Transform::Find(std::string_view path) const {
    const GameObject* go = GetGameObject();
    if (go == nullptr || path.empty()) {
        return nullptr;
    }
    return TransformOf(go->FindChild(path));
}

int Transform::GetSiblingIndex() const {
    const GameObject* go = GetGameObject();
    return go != nullptr ? go->SiblingIndex() : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (GameObject* go = GetGameObject()) {
        go->SetSiblingIndex(index);
    }
}

void Transform::SetAsLastSibling() {
    // Relies on an index beyond the end being moved to the nearest end.
    SetSiblingIndex(std::numeric_limits<int>::max());
}

bool Transform::IsChildOf(const Transform* parent) const {
    if (parent == nullptr) {
        return false;
    }
    for (const Transform* t = this; t != nullptr; t = t->Parent()) {
        if (t == parent) {
            return true;
        }
    }
    return false;
}

}  // namespace Platform
