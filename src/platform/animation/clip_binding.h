// What one curve of a clip animates: an object below the animated one (by relative path, "" for itself)
// and one of these properties of it:
//   localPosition.x|y|z, localScale.x|y|z, localEulerAngles.x|y|z   the transform
//   anchoredPosition.x|y, sizeDelta.x|y                              the rectangle transform
//   color.r|g|b|a                                                    the first graphic
//   alpha                                                            the canvas group
//   active                                                           the object itself (on at 0.5 and above)
// Reading and writing a property of an object that lacks the component does nothing. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class GameObject;

enum class ClipProperty : unsigned char {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    AnchoredPositionX,
    AnchoredPositionY,
    SizeDeltaX,
    SizeDeltaY,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Alpha,
    Active,
};

class ClipBinding {
  public:
    ClipBinding() = delete;

    // Nothing for a name not in the list above.
    static std::optional<ClipProperty> Parse(std::string_view name);
    static const char* Name(ClipProperty property);
    // The property's value on `target`; nothing when the target lacks what it animates.
    static std::optional<float> Read(const GameObject& target, ClipProperty property);
    static void Write(GameObject& target, ClipProperty property, float value);
};

}  // namespace Platform
