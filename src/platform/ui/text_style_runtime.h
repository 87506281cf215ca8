// The text styles of the game's rich texts: the table that the text-style loader hands over at game start,
// and the application of a style to a text (face colour keeping the text's own transparency, the vertical
// gradient, and an outline and a drop shadow as a copy of the font's material that every text of the same
// style and font shares). Styles come in blocks of 1000 ids whose first id is the block's grey variant.
// Problems (an id without a style, entries of the configuration that cannot be used) go to the engine log
// as warnings. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/engine/material.h"
#include "platform/engine/ref.h"
#include "platform/ui/text_style_config.h"

namespace Platform::UI {

class RichText;
class TextGraphic;

class TextStyleRuntime {
  public:
    TextStyleRuntime() = delete;

    static constexpr int GRAY_BLOCK = 1000;

    // The grey variant of a style: the id truncated toward zero to a multiple of 1000 (1234 -> 1000).
    static int GrayTextIdOf(int id);
    // The style of `id`, or null for ids below 1 and ids the table does not have.
    static const TextStyle* TryGetStyle(int id);
    static size_t StyleCount() { return styles_.size(); }

    // Replaces the table (null or empty: no styles), forgets the shared materials made so far and applies
    // the new styles to every active rich text in the loaded scenes that names one.
    static void SetTextStyleConfig(const TextStyleConfig* config);
    static void SetTextStyleConfig(const TextStyleConfig& config) { SetTextStyleConfig(&config); }

    // Applies style `id` to `target`; an id without a style logs a warning and changes nothing.
    static void Apply(RichText& target, int id);

    // The shared copy of `base` with the style's effects, made on first use.
    static Material* GetSharedMaterial(int id, const TextStyle& style, const Material& base, bool hasOutline,
                                       bool hasUnderlay);
    // The cache key: the id in the high 32 bits, the base material's instance id in the low ones.
    static uint64_t MaterialKey(int id, const Material& base);

    // The material a text of `font` ("" the default font) draws with when it has none of its own.
    static Material* FontMaterial(const std::string& font);

    // Forgets the table and the materials (a new engine; tests).
    static void ResetForTests();

  private:
    static inline std::map<int, TextStyle> styles_;
    // Held weakly: materials live in the engine's asset store for the rest of the process.
    static inline std::unordered_map<uint64_t, Ref<Material>> materials_;
    static inline std::map<std::string, Ref<Material>> fontMaterials_;
};

}  // namespace Platform::UI
