// A growable array whose elements never move: storage comes in chunks of 1,024 elements, so a reference
// stays good while the array grows. The tween stores rely on that: a callback may start new tweens while the
// tween that called it is still being worked on, and a running callback must not be moved.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Platform::Motion {

template <typename T>
class StableArray {
  public:
    static constexpr size_t CHUNK_SHIFT = 10;
    static constexpr size_t CHUNK_SIZE = size_t{1} << CHUNK_SHIFT;

    T& operator[](size_t index) { return chunks_[index >> CHUNK_SHIFT][index & (CHUNK_SIZE - 1)]; }
    const T& operator[](size_t index) const {
        return chunks_[index >> CHUNK_SHIFT][index & (CHUNK_SIZE - 1)];
    }
    size_t Size() const { return size_; }

    // Appends a default element and returns its index.
    size_t Grow() {
        if (size_ == chunks_.size() * CHUNK_SIZE) {
            chunks_.push_back(std::make_unique<T[]>(CHUNK_SIZE));
        }
        return size_++;
    }

    void Clear() {
        chunks_.clear();
        size_ = 0;
    }

  private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

}  // namespace Platform::Motion
