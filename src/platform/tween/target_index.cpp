/*
 * Keeps a hash table with linear probing whose buckets hold the first slot of each object's list,
 * while the list itself runs through links_, indexed by slot. Objects are only hashed and compared
 * by address, never dereferenced.
 */
#include "platform/tween/target_index.h"

#include <bit>

namespace Platform::Motion {

// The table size must be a power of two and not zero, because the mask is size - 1.
size_t TargetIndex::Home(const Object* object) const {
    const uint64_t h = (reinterpret_cast<uintptr_t>(object) >> 4) * 0x9e3779b97f4a7c15ull;
    return static_cast<size_t>(h >> 32) & (table_.size() - 1);
}

// Ends only because Add keeps at least half of the buckets empty.
size_t TargetIndex::Find(const Object* object) const {
    size_t i = Home(object);
    while (table_[i].key != nullptr && table_[i].key != object) {
        i = (i + 1) & (table_.size() - 1);
    }
    return i;
}

void TargetIndex::Grow() {
    std::vector<Bucket> old;
    old.swap(table_);
    table_.assign(old.empty() ? 64 : old.size() * 2, Bucket{});
    for (const Bucket& b : old) {
        if (b.key != nullptr) {
            // Only buckets move; the lists refer to slot numbers and stay valid.
            table_[Find(b.key)] = b;
        }
    }
}

void TargetIndex::Add(const Object* object, uint32_t slot) {
    if (object == nullptr) {
        return;
    }
    Remove(slot);
    if (links_.size() <= slot) {
        links_.resize(std::bit_ceil(static_cast<size_t>(slot) + 1));
    }
    // With 64 buckets, the 33rd object gives 66 > 64 and doubles the table first, so the reference
    // taken below stays good.
    if ((used_ + 1) * 2 > table_.size()) {
        Grow();
    }
    Bucket& bucket = table_[Find(object)];
    if (bucket.key == nullptr) {
        bucket.key = object;
        ++used_;
    }
    Link& link = links_[slot];
    link.object = object;
    link.prev = -1;
    link.next = bucket.head;
    if (bucket.head >= 0) {
        links_[static_cast<size_t>(bucket.head)].prev = static_cast<int32_t>(slot);
    }
    bucket.head = static_cast<int32_t>(slot);
}

void TargetIndex::Remove(uint32_t slot) {
    if (slot >= links_.size() || links_[slot].object == nullptr) {
        return;
    }
    Link& link = links_[slot];
    if (link.prev >= 0) {
        links_[static_cast<size_t>(link.prev)].next = link.next;
    } else {
        // No predecessor means this slot is the list's head, so the bucket must change, or go when
        // the list is empty.
        const size_t at = Find(link.object);
        table_[at].head = link.next;
        if (link.next < 0) {
            EraseBucket(at);
        }
    }
    if (link.next >= 0) {
        links_[static_cast<size_t>(link.next)].prev = link.prev;
    }
    link = Link{};
}

// Backward-shift deletion: later entries of the probe run move up, so lookups never need tombstones.
void TargetIndex::EraseBucket(size_t index) {
    const size_t mask = table_.size() - 1;
    size_t hole = index;
    size_t next = (hole + 1) & mask;
    while (table_[next].key != nullptr) {
        // With the hole at 5 and an entry at 7, a home of 5 moves it (2 >= 2), while a home of 6
        // keeps it (1 < 2).
        const size_t home = Home(table_[next].key);
        // The entry may fill the hole when its home is not between the hole and its current place.
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            table_[hole] = table_[next];
            hole = next;
        }
        next = (next + 1) & mask;
    }
    table_[hole] = Bucket{};
    --used_;
}

void TargetIndex::Collect(const Object* object, std::vector<uint32_t>& out) const {
    out.clear();
    if (object == nullptr || used_ == 0) {
        return;
    }
    const Bucket& bucket = table_[Find(object)];
    // Find may return an empty bucket, hence the key check.
    for (int32_t s = bucket.key == object ? bucket.head : -1; s >= 0;
         s = links_[static_cast<size_t>(s)].next) {
        out.push_back(static_cast<uint32_t>(s));
    }
}

void TargetIndex::Clear() {
    table_.clear();
    links_.clear();
    used_ = 0;
}

}  // namespace Platform::Motion
