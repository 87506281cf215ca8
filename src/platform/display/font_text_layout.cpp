/*
 * Converts a text's UI settings to the generator's, lets the generator shape and place the glyphs,
 * and copies the result back as UI vertices divided by the pixels per unit. Populate and the two
 * measuring methods look up the font first and hand over to boxes_ when there is none, then share
 * Convert, so measured and drawn sizes rest on the same settings. All texts draw on one atlas and
 * one cache of shaped runs. The atlas's generation number ties them together: once it moves,
 * NoteAtlas has the texts rebuilt.
 */
#include "platform/display/font_text_layout.h"

#include <cmath>

#include "platform/display/texture_cache.h"
#include "platform/engine/debug.h"
#include "platform/ui/text_graphic.h"

namespace Platform::Display {
namespace {

// Positions are divided by this value, so zero, negative, infinite and NaN scales all become 1.
float SaneScale(float scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

// With 1.5 pixels per unit, a vertex at x = 30 lands at 20 local units. The UVs are positions in
// the texture and are not scaled.
UI::UIVertex ToUiVertex(const Render::Vertex& v, float pixelsPerUnit) {
    UI::UIVertex out;
    out.position = {v.position.x / pixelsPerUnit, v.position.y / pixelsPerUnit, 0};
    out.color = v.color;
    out.uv0 = {v.uv.x, v.uv.y, 0, 0};
    return out;
}

}  // namespace

FontTextLayout::FontTextLayout(std::shared_ptr<FontLibrary> fonts)
    : fonts_(std::move(fonts)), atlasStandIn_(std::make_shared<Render::Bitmap>()) {
    atlasStandIn_->width = atlas_.GetTexture().Width();
    atlasStandIn_->height = atlas_.GetTexture().Height();
    atlasGeneration_ = atlas_.Generation();
    TextureCache::Bind(atlasStandIn_.get(), &atlas_.GetTexture());
}

FontTextLayout::~FontTextLayout() {
    // The destructor's body runs before the members are destroyed, so the binding goes while both
    // the bitmap and the atlas still exist.
    TextureCache::Unbind(atlasStandIn_.get());
}

// Asks Find rather than FindOrDefault, so that a name that was not found can be told from one that
// was: the first value returned is false when the default font stands in.
UI::FontInfo FontTextLayout::Font(std::string_view name) {
    const FontLibrary::Entry* entry = fonts_->Find(name);
    if (entry == nullptr) {
        // The default font stands in; without one, the boxes do.
        const FontLibrary::Entry* fallback = fonts_->Find("");
        if (fallback == nullptr) {
            return {name.empty(), true, 0};
        }
        return {false, fallback->font->IsDynamic(), fallback->font->NativeSize()};
    }
    return {true, entry->font->IsDynamic(), entry->font->IsDynamic() ? 0 : entry->font->NativeSize()};
}

// Fills the generator's settings from the UI's and fixes the divisor that brings its positions
// back to local units. Callers must divide by the returned pixelsPerUnit, not by the raw
// scaleFactor, which may have been replaced by 1.
FontTextLayout::Converted FontTextLayout::Convert(const UI::TextGenerationSettings& in,
                                                  const FontLibrary::Entry& font) const {
    Converted out;
    Render::TextSettings& s = out.settings;
    out.pixelsPerUnit = SaneScale(in.scaleFactor);
    const bool dynamic = font.font->IsDynamic();
    s.font = font.font;
    s.fontSize = in.fontSize;
    // Only the two low bits of the style are kept, so the result stays within 0 to 3: a value of 5
    // becomes 1.
    s.fontStyle = static_cast<Render::FontStyle>(static_cast<int>(in.fontStyle) & 3);
    s.lineSpacing = in.lineSpacing;
    s.richText = in.richText;
    // The cast carries the number over, so both anchor enums must list their values in the same
    // order.
    s.alignment = static_cast<Render::TextAnchor>(static_cast<int>(in.textAnchor));
    // An extent of 0 does not limit.
    const bool wraps = in.horizontalOverflow == UI::HorizontalWrapMode::Wrap && in.generationExtents.x > 0;
    const bool truncates =
        in.verticalOverflow == UI::VerticalWrapMode::Truncate && in.generationExtents.y > 0;
    s.horizontalOverflow = wraps ? Render::HorizontalWrapMode::Wrap : Render::HorizontalWrapMode::Overflow;
    s.verticalOverflow = truncates ? Render::VerticalWrapMode::Truncate : Render::VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = in.resizeTextForBestFit;
    s.resizeTextMinSize = in.resizeTextMinSize;
    s.resizeTextMaxSize = in.resizeTextMaxSize;
    s.color = Color32::FromColor(in.color);
    s.pivot = {in.pivot.x, in.pivot.y};
    // Dynamic fonts are drawn at the size times the pixels per unit; bitmap fonts keep their own size in a
    // rectangle scaled by it, so that they come back at the size asked for.
    s.scaleFactor = dynamic ? out.pixelsPerUnit : 1.0f;
    // At 2 pixels per unit, a bitmap font's 100 x 30 rectangle is laid out as 200 x 60 at scale 1.
    // A dynamic font keeps 100 x 30 and passes the 2 on as scaleFactor.
    const float extentScale = dynamic ? 1.0f : out.pixelsPerUnit;
    s.generationExtents = {in.generationExtents.x * extentScale, in.generationExtents.y * extentScale};
    return out;
}

// The first batch decides which texture the whole text is drawn from, and `out.atlas` is set to
// the bitmap that stands for it. With no batches the result is null and `out.atlas` is left as it
// was.
const Render::Texture* FontTextLayout::MainTexture(const Render::TextLayout& layout,
                                                   UI::TextLayoutResult& out) const {
    if (layout.Batches().empty()) {
        return nullptr;
    }
    const Render::Texture* texture = layout.Batches().front().texture;
    if (texture == &atlas_.GetTexture()) {
        out.atlas = atlasStandIn_;
    } else if (const FontLibrary::Entry* entry = fonts_->FindBySheet(texture)) {
        out.atlas = entry->sheetStandIn;
    }
    return texture;
}

// Walks characters and quads side by side, so the quads' owners must come in ascending order. With
// three characters and owners {0, 2}, characters 0 and 2 get their glyph quads and character 1 an
// empty one, 12 vertices in all.
void FontTextLayout::Emit(const Render::TextLayout& layout, float pixelsPerUnit,
                          UI::TextLayoutResult& out) const {
    const Render::Texture* main = MainTexture(layout, out);
    // Quads in character order; a text drawn from two textures (a fallback of the other kind) keeps the
    // first one's.
    std::vector<const Render::Texture*> quadTextures(static_cast<size_t>(layout.QuadCount()), nullptr);
    // Batches hold ranges of quads; spreading them into one texture per quad lets the walk below
    // test each quad directly. The second bound keeps a range from running past the array.
    for (const Render::TextBatch& batch : layout.Batches()) {
        for (int q = batch.firstQuad; q < batch.firstQuad + batch.quadCount && q < layout.QuadCount(); ++q) {
            quadTextures[static_cast<size_t>(q)] = batch.texture;
        }
    }
    const std::span<const Render::Vertex> vertices = layout.Vertices();
    const std::span<const int> owners = layout.QuadCharacters();
    const std::span<const Render::TextCharacter> characters = layout.Characters();
    size_t quad = 0;
    for (int c = 0; c < static_cast<int>(characters.size()); ++c) {
        bool emitted = false;
        for (; quad < owners.size() && owners[quad] <= c; ++quad) {
            // A quad from another texture is passed over. If its character has no other quad, it
            // gets the empty one below and still keeps its place in the vertex order.
            if (owners[quad] != c || quadTextures[quad] != main) {
                continue;
            }
            // Each quad has four vertices, so quad 2 starts at vertex 8.
            const Render::Vertex* v = vertices.data() + quad * 4;
            // The layout's corners go top left, top right, bottom right, bottom left.
            for (const int corner : {3, 0, 1, 2}) {
                // Corners go out as bottom left, top left, top right, bottom right.
                out.vertices.push_back(ToUiVertex(v[corner], pixelsPerUnit));
            }
            emitted = true;
        }
        if (!emitted) {
            // All four corners fall on the cursor position with alpha 0, so the quad has no area
            // and shows nothing.
            const Render::Vertex at{characters[static_cast<size_t>(c)].cursorPos, {255, 255, 255, 0}, {}};
            for (int corner = 0; corner < 4; ++corner) {
                out.vertices.push_back(ToUiVertex(at, pixelsPerUnit));
            }
        }
    }
    for (const Render::TextLink& link : layout.Links()) {
        UI::TextLinkInfo info{link.id, {}};
        for (const Rect& box : link.boxes) {
            info.boxes.push_back({box.x / pixelsPerUnit, box.y / pixelsPerUnit, box.width / pixelsPerUnit,
                                  box.height / pixelsPerUnit});
        }
        out.links.push_back(std::move(info));
    }
}

void FontTextLayout::Populate(std::string_view text, const UI::TextGenerationSettings& settings,
                              UI::TextLayoutResult& out) {
    const FontLibrary::Entry* font = fonts_->FindOrDefault(settings.font);
    if (font == nullptr) {
        // Logged once per layout object, because this branch is taken for each text while no font
        // loads.
        if (!noFontLogged_) {
            noFontLogged_ = true;
            Debug::LogError("Text: no font can be loaded (not even the default '" + fonts_->DefaultName() +
                            "'); texts are drawn as boxes");
        }
        boxes_.Populate(text, settings, out);
        return;
    }
    out.Clear();
    const Converted converted = Convert(settings, *font);
    const Render::TextLayout layout = generator_.Populate(text, converted.settings);
    out.characterCountVisible = layout.VisibleCharacterCount();
    out.lineCount = static_cast<int>(layout.Lines().size());
    out.fontSizeUsed = layout.FontSizeUsed();
    Emit(layout, converted.pixelsPerUnit, out);
    // Comes after the generator has run, since placing new glyphs is what can move the atlas's
    // generation.
    NoteAtlas();
}

// The generator measures in pixels: 150 at 1.5 pixels per unit gives 100 local units.
float FontTextLayout::PreferredWidth(std::string_view text, const UI::TextGenerationSettings& settings) {
    const FontLibrary::Entry* font = fonts_->FindOrDefault(settings.font);
    if (font == nullptr) {
        return boxes_.PreferredWidth(text, settings);
    }
    const Converted converted = Convert(settings, *font);
    return generator_.PreferredWidth(text, converted.settings) / converted.pixelsPerUnit;
}

float FontTextLayout::PreferredHeight(std::string_view text, const UI::TextGenerationSettings& settings) {
    const FontLibrary::Entry* font = fonts_->FindOrDefault(settings.font);
    if (font == nullptr) {
        return boxes_.PreferredHeight(text, settings);
    }
    const Converted converted = Convert(settings, *font);
    return generator_.PreferredHeight(text, converted.settings) / converted.pixelsPerUnit;
}

// Compares with the generation last seen, so a change made between two calls is still noticed at
// the next one.
void FontTextLayout::NoteAtlas() {
    if (atlas_.Generation() == atlasGeneration_) {
        return;
    }
    // Stored before RebuildAll, so that a Populate reached from there finds the numbers equal and
    // does not start another rebuild for the same change.
    atlasGeneration_ = atlas_.Generation();
    atlasStandIn_->width = atlas_.GetTexture().Width();
    atlasStandIn_->height = atlas_.GetTexture().Height();
    UI::TextGraphic::RebuildAll();
}

}  // namespace Platform::Display
