// The base of the interface's components: a behaviour that hears about its rectangle (its size or pivot
// changed, seen by the layout pass) and about its object moving under another parent. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/type_info.h"

namespace Platform::UI {

class RectTransform;

class UIBehaviour : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // Enabled with its object active in the hierarchy.
    bool IsActive() const { return IsActiveAndEnabled(); }
    // The object's rectangle transform, or null while it has a plain one.
    RectTransform* GetRectTransform() const;

    // The rectangle's size or position against its pivot changed, as the layout pass found it.
    virtual void OnRectTransformDimensionsChange() {}
    // The object, or one above it, moved under another parent.
    virtual void OnTransformParentChanged() {}
};

}  // namespace Platform::UI
