/*
 * Finds fonts by name, loading through source_ on first use and keeping the outcome in loaded_,
 * failures included. A name ending in .json becomes a bitmap font with its sheet in a .png of the
 * same name; other names are read as font faces. For a loaded bitmap font a Bitmap with only its
 * size filled in stands for the sheet in TextureCache. The source must be set before the first
 * lookup, because a failed name is not tried again unless Add replaces it.
 */
#include "platform/display/font_library.h"

#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "platform/display/texture_cache.h"
#include "platform/engine/debug.h"
#include "platform/render/bitmap_font.h"
#include "platform/render/font_face.h"
#include "platform/render/image_codec.h"

namespace Platform::Display {

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() {
    for (const auto& [name, entry] : loaded_) {
        if (entry && entry->sheetStandIn) {
            TextureCache::Unbind(entry->sheetStandIn.get());
        }
    }
}

void FontLibrary::SetSource(Source source) {
    source_ = std::move(source);
}

void FontLibrary::SetDefaultName(std::string name) {
    defaultName_ = std::move(name);
}

void FontLibrary::Add(std::string name, std::shared_ptr<Render::Font> font) {
    loaded_[std::move(name)] = Entry{std::move(font), nullptr};
}

const FontLibrary::Entry* FontLibrary::Find(std::string_view name) {
    // An empty name means the default font, which is stored under its real name.
    const std::string key(name.empty() ? std::string_view(defaultName_) : name);
    auto found = loaded_.find(key);
    if (found == loaded_.end()) {
        // An empty result is stored as well, so a missing font is loaded and logged once instead
        // of at each lookup.
        found = loaded_.emplace(key, Load(key)).first;
    }
    return found->second ? &*found->second : nullptr;
}

const FontLibrary::Entry* FontLibrary::FindOrDefault(std::string_view name) {
    if (const Entry* entry = Find(name)) {
        return entry;
    }
    // For an empty name Find has already tried the default, so there is nothing further to fall
    // back on.
    return name.empty() ? nullptr : Find("");
}

const FontLibrary::Entry* FontLibrary::FindBySheet(const void* sheet) const {
    for (const auto& [name, entry] : loaded_) {
        // The cast below is unchecked: it relies on each font that is not dynamic being a
        // BitmapFont, those given to Add included.
        if (!entry || entry->font->IsDynamic()) {
            continue;
        }
        if (&static_cast<const Render::BitmapFont&>(*entry->font).Sheet() == sheet) {
            return &*entry;
        }
    }
    return nullptr;
}

std::optional<std::vector<uint8_t>> FontLibrary::Bytes(const std::string& name) {
    if (!source_) {
        return std::nullopt;
    }
    try {
        // An exception from the source is logged and then treated like a font that does not exist,
        // so callers handle one kind of failure.
        return source_(name);
    } catch (const std::exception& e) {
        Debug::LogError(fmt::format("Font '{}': {}", name, e.what()));
        return std::nullopt;
    }
}

std::optional<FontLibrary::Entry> FontLibrary::Load(const std::string& name) {
    std::optional<std::vector<uint8_t>> bytes = Bytes(name);
    if (!bytes) {
        Debug::LogError(fmt::format("Font '{}': no such font asset", name));
        return std::nullopt;
    }
    if (name.ends_with(".json")) {
        return LoadBitmapFont(name, std::move(*bytes));
    }
    Render::FontResult<Render::FontFace> face = Render::FontFace::Load(std::move(*bytes), name);
    if (!face) {
        Debug::LogError("Font refused: " + face.message);
        return std::nullopt;
    }
    return Entry{std::move(face.font), nullptr};
}

std::optional<FontLibrary::Entry> FontLibrary::LoadBitmapFont(const std::string& name,
                                                              std::vector<uint8_t> table) {
    // Cuts the five characters of ".json": "menu.json" looks for "menu.png".
    const std::string sheetName = name.substr(0, name.size() - 5) + ".png";
    const std::optional<std::vector<uint8_t>> encoded = Bytes(sheetName);
    if (!encoded) {
        Debug::LogError(fmt::format("Font '{}': no sheet picture '{}'", name, sheetName));
        return std::nullopt;
    }
    Render::ImageResult<Render::Bitmap> sheet = Render::ImageCodec::Decode(*encoded, sheetName);
    if (!sheet) {
        Debug::LogError(fmt::format("Font '{}': its sheet is refused: {}", name, sheet.message));
        return std::nullopt;
    }
    // The view points into table without copying, so table has to outlive the parsing.
    const std::string_view json(reinterpret_cast<const char*>(table.data()), table.size());
    Render::FontResult<Render::BitmapFont> font = Render::BitmapFont::Parse(json, sheet.value, name);
    if (!font) {
        Debug::LogError("Font refused: " + font.message);
        return std::nullopt;
    }
    auto standIn = std::make_shared<Render::Bitmap>();
    standIn->width = font.font->Sheet().Width();
    standIn->height = font.font->Sheet().Height();
    // Binding before the move below is fine: the move passes on ownership, while the font and its
    // sheet stay at the same address.
    TextureCache::Bind(standIn.get(), &font.font->Sheet());
    return Entry{std::move(font.font), std::move(standIn)};
}

}  // namespace Platform::Display
