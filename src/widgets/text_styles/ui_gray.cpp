/*
 * Swaps materials and text style ids and keeps the old ones, so that greying can be undone.
 * SetGray and, for grayOnStart, Awake set the flag and run Apply, which walks the targets, passes
 * over the ignored ones and records each change in swapped_ or tinted_; Restore plays those two
 * lists back and empties them. Because Restore reads only the records, targets and ignores may
 * change while the subtree is grey. Apply clears the records first, so running it twice without a
 * Restore between would lose the originals.
 */
#include "widgets/text_styles/ui_gray.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text_style_runtime.h"

namespace Zub::UI {

using Platform::UI::Graphic;
using Platform::UI::RichText;
using Platform::UI::TextStyleRuntime;

const Platform::TypeInfo& UIGray::StaticType() {
    using G = UIGray;
    static const Platform::TypeInfo type = Platform::TypeBuilder<G>("Zub.UI.UIGray")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Field("targets", &G::targets)
                                               .Field("ignores", &G::ignores)
                                               .Field("grayMaterial", &G::grayMaterial)
                                               .Field("grayOnStart", &G::grayOnStart)
                                               .Property("IsGray", &G::IsGray, &G::SetIsGray)
                                               .Method("SetGray", &G::SetGray)
                                               .Build();
    return type;
}

const Platform::TypeInfo& UIGray::GetTypeInfo() const {
    return StaticType();
}

void UIGray::Awake() {
    EnsureTargets();
    // If SetGray(true) ran before Awake, Apply must not run again: it would clear the records,
    // then find the images already on the grey material and record nothing to put back.
    if (grayOnStart && !isGray_) {
        isGray_ = true;
        Apply();
    }
}

void UIGray::SetGray(bool on) {
    if (isGray_ == on) {
        return;
    }
    isGray_ = on;
    if (on) {
        Apply();
    } else {
        Restore();
    }
}

void UIGray::EnsureTargets() {
    // A filled list is used as it is. The search stores its finds in targets itself, so once it
    // has found something, graphics added to the subtree later are not picked up. It takes images
    // and raw images only; a rich text is greyed when targets lists it.
    if (!targets.empty()) {
        return;
    }
    for (Graphic* graphic : GetGameObject()->GetComponentsInChildren<Graphic>(true)) {
        if (dynamic_cast<Platform::UI::Image*>(graphic) != nullptr ||
            dynamic_cast<Platform::UI::RawImage*>(graphic) != nullptr) {
            targets.emplace_back(graphic);
        }
    }
}

// Climbs from the graphic towards this component's own transform, which is not compared itself, so
// listing that one in ignores exempts nothing.
bool UIGray::IsIgnored(const Graphic& graphic) const {
    const Platform::Transform* own = GetGameObject()->GetTransform();
    for (const Platform::Transform* t = graphic.GetGameObject()->GetTransform(); t != nullptr && t != own;
         t = t->Parent()) {
        if (std::any_of(ignores.begin(), ignores.end(),
                        [t](const auto& ignored) { return ignored.Get() == t; })) {
            return true;
        }
    }
    return false;
}

void UIGray::Apply() {
    EnsureTargets();
    swapped_.clear();
    tinted_.clear();
    Platform::Material* gray = grayMaterial.Get();
    // Without a grey material nothing changes, rich texts included, and the emptied records leave
    // Restore nothing to do.
    if (gray == nullptr) {
        return;
    }
    for (const auto& target : targets) {
        Graphic* graphic = target.Get();
        if (graphic == nullptr || IsIgnored(*graphic)) {
            continue;
        }
        if (auto* text = dynamic_cast<RichText*>(graphic)) {
            GrayText(*text);
            continue;
        }
        // A graphic listed twice is greyed once, so that its own material is the one put back.
        const bool recorded = std::any_of(swapped_.begin(), swapped_.end(), [graphic](const auto& entry) {
            return entry.first.Get() == graphic;
        });
        if (!recorded && graphic->GetMaterial() != gray) {
            swapped_.emplace_back(graphic, graphic->GetMaterial());
            graphic->SetMaterial(gray);
        }
    }
}

void UIGray::GrayText(RichText& text) {
    if (std::any_of(tinted_.begin(), tinted_.end(),
                    [&text](const auto& entry) { return entry.first.Get() == &text; })) {
        return;
    }
    const int id = text.TextId();
    const int grayId = TextStyleRuntime::GrayTextIdOf(id);
    if (grayId > 0 && TextStyleRuntime::TryGetStyle(grayId) != nullptr) {
        tinted_.emplace_back(&text, id);
        text.SetTextId(grayId);
        return;
    }
    // The message says that the grey base style is not loaded and the text is skipped. Nothing is
    // recorded, so Restore leaves this text alone.
    Platform::Debug::LogWarning(fmt::format("[UIGray] {0} textId={1}:段基灰档 {2} 未装载,文本跳过置灰",
                                            text.GetGameObject()->Name(), id, grayId));
}

void UIGray::Restore() {
    for (const auto& [graphic, material] : swapped_) {
        if (Graphic* g = graphic.Get()) {
            g->SetMaterial(material.Get());
        }
    }
    for (const auto& [text, id] : tinted_) {
        if (RichText* t = text.Get(); t != nullptr && id > 0) {
            t->SetTextId(id);
        }
    }
    swapped_.clear();
    tinted_.clear();
}

}  // namespace Zub::UI
