// Which tweens have which engine object as their target, so that the destruction of an object finds its
// tweens at once: an open-addressing table from object to the first of its tweens and a doubly linked list
// through the tween slots. Both grow by doubling; once they are large enough nothing allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {
class Object;
}

namespace Platform::Motion {

class TargetIndex {
  public:
    // Links `slot` to `object`; a slot that was linked before is moved.
    void Add(const Object* object, uint32_t slot);
    // Unlinks `slot`; harmless when it is not linked.
    void Remove(uint32_t slot);
    // The slots linked to `object`, most recently linked first, into `out` (cleared first).
    void Collect(const Object* object, std::vector<uint32_t>& out) const;
    bool Empty() const { return used_ == 0; }
    void Clear();

  private:
    struct Bucket {
        const Object* key = nullptr;
        int32_t head = -1;
    };
    struct Link {
        const Object* object = nullptr;
        int32_t prev = -1;
        int32_t next = -1;
    };

    size_t Find(const Object* object) const;  // the bucket of `object`, or the empty bucket where it goes
    size_t Home(const Object* object) const;
    void Grow();
    void EraseBucket(size_t index);

    std::vector<Bucket> table_;
    size_t used_ = 0;
    std::vector<Link> links_;
};

}  // namespace Platform::Motion
