// A table of values by file name, found in any letter case (ASCII), for the many-thousand-file lookups of an
// update plan: entries lie in one array with their names' hashes, found through an open-addressed slot
// array, so a lookup costs a hash and about one comparison, and filling it allocates nothing per entry
// beyond the names themselves. Names that differ only in letter case are one entry (the first one kept).
// Not thread-safe; its owner guards it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.h"

namespace Platform::Bundles {

// `Name` is std::string, or std::string_view for names that outlive the table.
template <typename V, typename Name = std::string>
class FileNameTable {
  public:
    struct Entry {
        Name name;
        V value;
        uint64_t hash = 0;
    };

    FileNameTable() = default;

    static uint64_t Hash(std::string_view name) {
        // FNV-1a over the lowered bytes.
        uint64_t hash = 14695981039346656037ULL;
        for (const char c : name) {
            hash = (hash ^ static_cast<unsigned char>(Ascii::ToLower(c))) * 1099511628211ULL;
        }
        return hash;
    }

    void Reserve(size_t count) {
        entries_.reserve(count);
        if (slots_.size() < count * 2) {
            Rehash(count * 2);
        }
    }

    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }

    const V* Find(std::string_view name) const { return Find(name, Hash(name)); }
    // With the name's Hash, when the caller has it already.
    const V* Find(std::string_view name, uint64_t hash) const {
        const size_t at = Locate(name, hash);
        return at == NONE ? nullptr : &entries_[at].value;
    }
    // The entry's name as stored (its letter case on disk); null when there is none.
    const Entry* FindEntry(std::string_view name) const { return FindEntry(name, Hash(name)); }
    const Entry* FindEntry(std::string_view name, uint64_t hash) const {
        const size_t at = Locate(name, hash);
        return at == NONE ? nullptr : &entries_[at];
    }
    V* FindMutable(std::string_view name) {
        const size_t at = Locate(name, Hash(name));
        return at == NONE ? nullptr : &entries_[at].value;
    }

    // Adds the name, or, when it is there already, replaces its value (and keeps its stored name).
    void Set(Name name, V value) {
        const uint64_t hash = Hash(name);
        Set(std::move(name), std::move(value), hash);
    }
    void Set(Name name, V value, uint64_t hash) {
        if (const size_t at = Locate(name, hash); at != NONE) {
            entries_[at].value = std::move(value);
            return;
        }
        if ((entries_.size() + 1) * 2 > slots_.size()) {
            Rehash(std::max<size_t>(16, slots_.size() * 2));
        }
        entries_.push_back(Entry{std::move(name), std::move(value), hash});
        Place(entries_.size() - 1);
    }

    // Removes the entry of that name (any letter case); false when there is none.
    bool Erase(std::string_view name) {
        const size_t slot = LocateSlot(name, Hash(name));
        if (slot == NONE) {
            return false;
        }
        const size_t at = slots_[slot];
        FreeSlot(slot);
        // The last entry moves into the hole, and its slot with it.
        const size_t last = entries_.size() - 1;
        if (at != last) {
            slots_[SlotOf(last)] = static_cast<uint32_t>(at);
            entries_[at] = std::move(entries_[last]);
        }
        entries_.pop_back();
        return true;
    }

    void Clear() {
        entries_.clear();
        slots_.assign(slots_.size(), EMPTY);
    }

  private:
    static constexpr uint32_t EMPTY = UINT32_MAX;
    static constexpr size_t NONE = SIZE_MAX;

    static bool SameName(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               (std::memcmp(a.data(), b.data(), a.size()) == 0 || Ascii::EqualsIgnoringCase(a, b));
    }

    size_t LocateSlot(std::string_view name, uint64_t hash) const {
        if (slots_.empty()) {
            return NONE;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint32_t index = slots_[slot];
            if (index == EMPTY) {
                return NONE;
            }
            const Entry& entry = entries_[index];
            if (entry.hash == hash && SameName(entry.name, name)) {
                return slot;
            }
        }
    }

    size_t Locate(std::string_view name, uint64_t hash) const {
        const size_t slot = LocateSlot(name, hash);
        return slot == NONE ? NONE : slots_[slot];
    }

    size_t SlotOf(size_t index) const {
        const size_t mask = slots_.size() - 1;
        size_t slot = entries_[index].hash & mask;
        while (slots_[slot] != index) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    // Empties a slot and moves later entries of its probe run back, so every entry stays reachable from
    // its home slot without gaps.
    void FreeSlot(size_t hole) {
        const size_t mask = slots_.size() - 1;
        for (size_t next = (hole + 1) & mask; slots_[next] != EMPTY; next = (next + 1) & mask) {
            const size_t home = entries_[slots_[next]].hash & mask;
            // Moves back unless its home lies cyclically after the hole, up to where it is.
            const bool homeAfterHole =
                hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (!homeAfterHole) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = EMPTY;
    }

    void Place(size_t index) {
        const size_t mask = slots_.size() - 1;
        size_t slot = entries_[index].hash & mask;
        while (slots_[slot] != EMPTY) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = static_cast<uint32_t>(index);
    }

    void Rehash(size_t wanted) {
        size_t size = 16;
        while (size < wanted) {
            size *= 2;
        }
        slots_.assign(size, EMPTY);
        for (size_t i = 0; i < entries_.size(); ++i) {
            Place(i);
        }
    }

    std::vector<Entry> entries_;
    // Indices into entries_, EMPTY where none; a power of two, at most half full.
    std::vector<uint32_t> slots_;
};

}  // namespace Platform::Bundles
