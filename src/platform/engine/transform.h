// The placement of a scene object: position, rotation and scale relative to its parent. Every scene object
// has exactly one, made with it; a subtype (the interface's rectangle transform) may replace it. The
// hierarchy is the scene object's own (GameObject::Parent/Children), so the transform tree and the object
// tree can never disagree. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Platform {

class Transform : public Component {
  public:
    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

    Vector3 LocalPosition() const {
        SyncLayout();
        return localPosition_;
    }
    virtual void SetLocalPosition(Vector3 position);
    Quaternion LocalRotation() const { return localRotation_; }
    // Stored normalised, so that composing rotations down a deep tree does not drift in length.
    void SetLocalRotation(Quaternion rotation);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // In world space.
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The product of the scales up the tree; exact unless a rotated parent is scaled unevenly.
    Vector3 LossyScale() const;

    // A point from this transform's space into world space, and back.
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    // A direction: rotation only, neither position nor scale applies.
    Vector3 TransformDirection(Vector3 direction) const { return Rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const;

    // Moves by `offset` in this transform's own axes, or in world axes when `inWorldSpace`.
    void Translate(Vector3 offset, bool inWorldSpace = false);
    // Turns by Euler angles, about its own axes or the world's.
    void Rotate(Vector3 degrees, bool inWorldSpace = false);

    // The parent's transform; null for a root.
    Transform* Parent() const;
    // Moves this object under `parent` (null: to the roots of its scene). With `worldPositionStays` the
    // world position, rotation and (as far as it can be) scale are kept and the local values change;
    // without it the local values are kept. Refuses a parent below this object.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const;
    // The child at `index` in sibling order; refuses an index out of range.
    Transform* GetChild(int index) const;
    // A descendant by relative path ("Child/Grandchild"), inactive ones included; null when absent.
    Transform* Find(std::string_view path) const;
    // True for this transform itself and for any transform below `parent`.
    bool IsChildOf(const Transform* parent) const;

    // The place among the parent's children (or the scene's roots); a later sibling draws over an earlier
    // one in the interface. An index out of range moves to the nearest end.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Counts every change of any transform's placement and of the hierarchy, so that whoever caches world
    // placements (the interface's draw lists) can tell cheaply whether anything moved.
    static uint64_t ChangeCount() { return s_changeCount; }

  protected:
    friend class GameObject;

    // Rectangle transforms derive the local position from their layout; reading it brings it up to date.
    virtual void SyncLayout() const {}
    // Called after the scene object moved under another parent.
    virtual void OnParentChanged() {}
    // Takes over the placement of the transform this one replaces.
    virtual void AdoptPlacement(const Transform& previous);
    static void NoteChange() { ++s_changeCount; }

    // Mutable: a rectangle transform refreshes it from its layout when it is read.
    mutable Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};

  private:
    static inline uint64_t s_changeCount = 0;
};

}  // namespace Platform
