/*
 * Keeps shaped runs in a list ordered by use, with a hash map from key to list position. Find
 * moves a hit to the front, Insert adds there, and eviction takes from the back until the byte
 * total fits the budget. Both containers and the total must change together.
 */
#include "platform/render/shaped_run_cache.h"

#include <functional>

namespace Platform::Render {

size_t ShapedRunCache::Hash::operator()(const Key& k) const {
    size_t h = std::hash<std::u32string_view>{}(k.text);
    h ^= (static_cast<size_t>(k.font) * 0x9e3779b97f4a7c15ull) ^ (static_cast<size_t>(k.size) << 8 | k.style);
    return h;
}

// An estimate with a flat allowance per entry: 10 glyphs of 20 bytes and 10 characters count as
// 200 + 80 + 160 = 440 bytes.
size_t ShapedRunCache::BytesOf(const Stored& key, const Run& run) {
    // The glyphs, the key's characters (twice: in the map and the order list) and the bookkeeping.
    return run.size() * sizeof(ShapedGlyph) + 2 * key.text.size() * sizeof(char32_t) + 160;
}

std::shared_ptr<const ShapedRunCache::Run> ShapedRunCache::Find(const Key& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        ++misses_;
        return nullptr;
    }
    ++hits_;
    // Splicing relinks the node without moving it, so the iterator stored in the map stays valid.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->run;
}

void ShapedRunCache::Insert(const Key& key, std::shared_ptr<const Run> run) {
    if (run == nullptr) {
        return;
    }
    Stored stored{key.font, key.size, key.style, std::u32string(key.text)};
    const size_t bytes = BytesOf(stored, *run);
    if (bytes > budget_) {
        return;
    }
    if (const auto it = entries_.find(key); it != entries_.end()) {
        bytes_ -= it->second->bytes;
        order_.erase(it->second);
        entries_.erase(it);
    }
    // The key is copied here and moved into the map afterwards; the order matters.
    order_.push_front(Entry{stored, std::move(run), bytes});
    entries_.emplace(std::move(stored), order_.begin());
    bytes_ += bytes;
    EvictOverBudget();
}

void ShapedRunCache::EvictOverBudget() {
    while (bytes_ > budget_ && !order_.empty()) {
        const Entry& last = order_.back();
        bytes_ -= last.bytes;
        // Must come before pop_back, because last.key lives in the node being removed.
        entries_.erase(last.key);
        order_.pop_back();
        ++evictions_;
    }
}

void ShapedRunCache::Clear() {
    entries_.clear();
    order_.clear();
    bytes_ = 0;
}

}  // namespace Platform::Render
