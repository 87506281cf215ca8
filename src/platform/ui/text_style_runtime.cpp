/*
 * Applies numbered text styles to rich texts. SetTextStyleConfig copies the table into a map by id
 * and restyles the enabled texts that name a style; Apply sets a text's colour and gradient and
 * picks its material. Styles without an outline or underlay draw with the font's material, while
 * the others share one copy of it per style and base material. The maps of styles, materials and
 * font materials are state shared by all callers, so a new table must drop the styled copies made
 * from the old one.
 */
#include "platform/ui/text_style_runtime.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_effect_copies.h"

namespace Platform::UI {
namespace {

constexpr float EFFECT_THRESHOLD = 0.005f;
constexpr float ALPHA_TOLERANCE = 0.001f;

// An outline needs a visible px or width; a dilate or colour alone does not count, so such a style
// stays on the font's own material.
bool HasOutline(const TextStyle& style) {
    return style.outline && (style.outline->px > EFFECT_THRESHOLD || style.outline->width > EFFECT_THRESHOLD);
}

// Offsets and dilate count with either sign, softness only when above zero. A colour alone is no
// underlay, since nothing would show beyond the face.
bool HasUnderlay(const TextStyle& style) {
    if (!style.underlay) {
        return false;
    }
    const UnderlayStyle& u = *style.underlay;
    return u.offsetX != 0 || u.offsetY != 0 || u.softness > 0 || u.dilate != 0;
}

}  // namespace

// Integer division drops the remainder, giving the first id of the block: with blocks of 10, 37
// would give 30.
int TextStyleRuntime::GrayTextIdOf(int id) {
    return id / GRAY_BLOCK * GRAY_BLOCK;
}

const TextStyle* TextStyleRuntime::TryGetStyle(int id) {
    if (id < 1) {
        return nullptr;
    }
    const auto found = styles_.find(id);
    return found == styles_.end() ? nullptr : &found->second;
}

void TextStyleRuntime::SetTextStyleConfig(const TextStyleConfig* config) {
    styles_.clear();
    if (config != nullptr) {
        for (const TextStyle& style : config->styles) {
            if (style.textId >= 1) {
                // When an id is listed twice, the later entry wins. The style is copied, so the
                // configuration need not outlive this call.
                styles_[style.textId] = style;
            }
        }
    }
    // Must come before the texts are restyled: the key holds only the ids, so an old copy would be
    // found again and show the old outline.
    materials_.clear();
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) {
        return;
    }
    std::vector<Ref<RichText>> texts;
    for (const auto& scene : engine->Scenes()) {
        for (const auto& root : scene->RootObjects()) {
            for (RichText* text : root->GetComponentsInChildren<RichText>()) {
                texts.emplace_back(text);
            }
        }
    }
    // Applying may run code of the texts' objects; a text gone by its turn is skipped.
    for (const Ref<RichText>& ref : texts) {
        RichText* text = ref.Get();
        if (text != nullptr && text->IsActiveAndEnabled() && text->TextId() >= 1) {
            Apply(*text, text->TextId());
        }
    }
}

void TextStyleRuntime::Apply(RichText& target, int id) {
    const TextStyle* style = TryGetStyle(id);
    if (style == nullptr) {
        Debug::LogWarning(
            fmt::format("[TextStyleRuntime] 未登记 textId={} 已装载档位数={}", id, styles_.size()));
        return;
    }
    const Color current = target.GetColor();
    // Keeps an alpha that was set on the text itself: a text faded to 0.5 stays at 0.5 under a
    // style with alpha 1. Differences up to the tolerance count as equal and take the style's
    // alpha.
    const float alpha = std::abs(current.a - style->color.a) > ALPHA_TOLERANCE ? current.a : style->color.a;
    target.SetColor({style->color.r, style->color.g, style->color.b, alpha});
    target.SetEnableVertexGradient(style->useGradient);
    if (style->useGradient) {
        target.SetColorGradient(
            {style->gradientTop, style->gradientTop, style->gradientBottom, style->gradientBottom});
    }
    const bool outline = HasOutline(*style);
    const bool underlay = HasUnderlay(*style);
    Material* own = FontMaterial(target.Font());
    if (!outline && !underlay) {
        // No material of its own draws with the font's.
        if (target.GetMaterial() != nullptr && target.GetMaterial() != own) {
            target.SetMaterial(own);
        }
        return;
    }
    // The font's material is preferred to the text's current one, which may be a copy from an
    // earlier style; starting from that would carry its effects into the new one.
    const Material* base = own != nullptr ? own : target.GetMaterial();
    if (base == nullptr) {
        return;
    }
    target.SetMaterial(GetSharedMaterial(id, *style, *base, outline, underlay));
}

// The id fills the upper half and the instance id the lower: id 2 on instance 5 gives
// 0x0000000200000005. Casting to unsigned first keeps a negative instance id from spreading ones
// over the upper half.
uint64_t TextStyleRuntime::MaterialKey(int id, const Material& base) {
    // Widened before the shift: a 32-bit id shifted by 32 would lose the id altogether.
    return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) |
           static_cast<uint64_t>(static_cast<uint32_t>(base.InstanceId()));
}

Material* TextStyleRuntime::GetSharedMaterial(int id, const TextStyle& style, const Material& base,
                                              bool hasOutline, bool hasUnderlay) {
    const uint64_t key = MaterialKey(id, base);
    if (const auto cached = materials_.find(key); cached != materials_.end()) {
        // A cached reference may no longer lead to a material; the code then makes a new copy and
        // overwrites the entry.
        if (Material* material = cached->second.Get()) {
            return material;
        }
    }
    // Adopted by the engine's asset store: a run-time object that nothing saves and no sweep of unused
    // assets takes, kept until the engine stops.
    Material* copy = Material::Copy(base);
    copy->SetName(fmt::format("{} (text style {})", base.Name(), id));
    // Effects the style lacks are not written, so the copy keeps the base's values for them.
    if (hasOutline && style.outline) {
        copy->SetFloat(TextEffectCopies::OutlineWidth, style.outline->width);
        copy->SetColor(TextEffectCopies::OutlineColor, style.outline->color);
        copy->SetFloat(TextEffectCopies::FaceDilate, style.outline->dilate);
    }
    if (hasUnderlay && style.underlay) {
        copy->SetColor(TextEffectCopies::UnderlayColor, style.underlay->color);
        copy->SetFloat(TextEffectCopies::UnderlayOffsetX, style.underlay->offsetX);
        copy->SetFloat(TextEffectCopies::UnderlayOffsetY, style.underlay->offsetY);
        copy->SetFloat(TextEffectCopies::UnderlaySoftness, style.underlay->softness);
        copy->SetFloat(TextEffectCopies::UnderlayDilate, style.underlay->dilate);
    }
    materials_[key] = Ref<Material>(copy);
    return copy;
}

Material* TextStyleRuntime::FontMaterial(const std::string& font) {
    if (Engine::CurrentOrNull() == nullptr) {
        return nullptr;
    }
    // Creates an empty slot for a font seen for the first time, filled below. These slots survive
    // a change of table, so a font keeps its base material, and with it the same keys.
    Ref<Material>& slot = fontMaterials_[font];
    if (Material* material = slot.Get()) {
        return material;
    }
    Material* material = Material::Create(nullptr);
    material->SetName((font.empty() ? std::string("Default") : font) + " Material");
    slot.Reset(material);
    return material;
}

// Empties the shared maps, so that one test's styles and materials do not reach the next.
void TextStyleRuntime::ResetForTests() {
    styles_.clear();
    materials_.clear();
    fontMaterials_.clear();
}

}  // namespace Platform::UI
