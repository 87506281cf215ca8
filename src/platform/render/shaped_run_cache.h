// Shaped runs kept for reuse, least recently used first out, within a budget of bytes: a text that does not
// change is never shaped again, and a changing counter costs one shaping per new value. Keyed by font,
// size, style and the run's characters. Main thread.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/shaped_glyph.h"

namespace Platform::Render {

class ShapedRunCache {
  public:
    using Run = std::vector<ShapedGlyph>;

    // A page of text at a few sizes fits many times over.
    static constexpr size_t DEFAULT_BUDGET = 4u << 20;

    struct Key {
        uint32_t font = 0;
        uint32_t size = 0;  // 1/64 pixel
        uint8_t style = 0;
        std::u32string_view text;
    };

    explicit ShapedRunCache(size_t budgetBytes = DEFAULT_BUDGET) : budget_(budgetBytes) {}

    // Null when absent; a hit becomes the most recently used.
    std::shared_ptr<const Run> Find(const Key& key);
    // A run larger than the whole budget is not kept.
    void Insert(const Key& key, std::shared_ptr<const Run> run);
    void Clear();

    size_t Bytes() const { return bytes_; }
    size_t Count() const { return entries_.size(); }
    uint64_t Hits() const { return hits_; }
    uint64_t Misses() const { return misses_; }
    uint64_t Evictions() const { return evictions_; }

  private:
    struct Stored {
        uint32_t font;
        uint32_t size;
        uint8_t style;
        std::u32string text;
    };
    struct Entry {
        Stored key;
        std::shared_ptr<const Run> run;
        size_t bytes;
    };
    using Order = std::list<Entry>;

    struct Hash {
        using is_transparent = void;
        size_t operator()(const Key& k) const;
        size_t operator()(const Stored& k) const { return (*this)(Key{k.font, k.size, k.style, k.text}); }
    };
    struct Equal {
        using is_transparent = void;
        static Key View(const Key& k) { return k; }
        static Key View(const Stored& k) { return {k.font, k.size, k.style, k.text}; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const Key x = View(a);
            const Key y = View(b);
            return x.font == y.font && x.size == y.size && x.style == y.style && x.text == y.text;
        }
    };

    static size_t BytesOf(const Stored& key, const Run& run);
    void EvictOverBudget();

    size_t budget_;
    size_t bytes_ = 0;
    uint64_t hits_ = 0;
    uint64_t misses_ = 0;
    uint64_t evictions_ = 0;
    Order order_;  // most recently used first
    std::unordered_map<Stored, Order::iterator, Hash, Equal> entries_;
};

}  // namespace Platform::Render
