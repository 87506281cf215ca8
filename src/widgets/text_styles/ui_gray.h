// Greys out a subtree: images and raw images draw with the grey material, rich texts switch to the grey
// variant of their text style (the first id of the style's block of 1000), and everything returns when
// greying ends. Graphics under a transform listed in `ignores` keep their look; a rich text whose grey
// variant is not loaded is left as it is, with a warning. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"

namespace Zub::UI {

class UIGray : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    bool IsGray() const { return isGray_; }
    void SetIsGray(bool on) { isGray_ = on; }
    void SetGray(bool on);

    void Awake() override;

    // Empty: every image and raw image of the subtree, found when first needed.
    std::vector<Platform::Ref<Platform::UI::Graphic>> targets;
    std::vector<Platform::Ref<Platform::Transform>> ignores;
    Platform::Ref<Platform::Material> grayMaterial;
    bool grayOnStart = false;

  private:
    void EnsureTargets();
    void Apply();
    void Restore();
    bool IsIgnored(const Platform::UI::Graphic& graphic) const;
    void GrayText(Platform::UI::RichText& text);

    bool isGray_ = false;
    // What greying replaced, to put back: a graphic's material, a rich text's style id.
    std::vector<std::pair<Platform::Ref<Platform::UI::Graphic>, Platform::Ref<Platform::Material>>> swapped_;
    std::vector<std::pair<Platform::Ref<Platform::UI::RichText>, int>> tinted_;
};

}  // namespace Zub::UI
