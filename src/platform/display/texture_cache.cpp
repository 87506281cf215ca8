/*
 * Turns bitmaps into textures on first use and hands back the same texture while the bitmap lives.
 * Get looks at the static bindings shared by all caches first, then at its own entries.
 */
#include "platform/display/texture_cache.h"

namespace Platform::Display {
namespace {

std::unordered_map<const Render::Bitmap*, const Render::Texture*>& Bindings() {
    static std::unordered_map<const Render::Bitmap*, const Render::Texture*> bindings;
    return bindings;
}

}  // namespace

void TextureCache::Bind(const Render::Bitmap* standIn, const Render::Texture* texture) {
    Bindings()[standIn] = texture;
}

void TextureCache::Unbind(const Render::Bitmap* standIn) {
    Bindings().erase(standIn);
}

const Render::Texture* TextureCache::Bound(const Render::Bitmap* standIn) {
    const auto found = Bindings().find(standIn);
    return found == Bindings().end() ? nullptr : found->second;
}

const Render::Texture* TextureCache::Get(const std::shared_ptr<const Render::Bitmap>& bitmap) {
    if (!bitmap) {
        return nullptr;
    }
    if (const Render::Texture* bound = Bound(bitmap.get())) {
        return bound;
    }
    // Creates an empty entry for an unseen address; its null texture makes the check below fail
    // and the texture is built.
    Entry& entry = entries_[bitmap.get()];
    // A bitmap freed and another made at the same address is a different picture.
    const bool current =
        entry.texture && !entry.bitmap.owner_before(bitmap) && !bitmap.owner_before(entry.bitmap);
    if (!current) {
        entry.bitmap = bitmap;
        entry.texture = std::make_unique<Render::Texture>(*bitmap);
    }
    return entry.texture.get();
}

void TextureCache::Sweep() {
    // Entries hold weak pointers, so the cache itself never keeps a bitmap alive.
    std::erase_if(entries_, [](const auto& item) { return item.second.bitmap.expired(); });
}

}  // namespace Platform::Display
