// Byte arrays that go round between a connection's main thread and its worker: a payload or a wire frame
// is copied into an array taken here (filled by copying, never zero-filled first) and the array comes
// back when its bytes have been sent or handed to the scripts, so a steady flow of messages reuses its
// memory instead of mapping fresh pages for every message. Bounded in count and bytes. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Framework::Network {

class ByteArrayRecycler {
  public:
    static constexpr size_t MAX_ARRAYS = 32;
    static constexpr size_t MAX_BYTES = 8u * 1024 * 1024;

    ByteArrayRecycler() = default;
    ByteArrayRecycler(const ByteArrayRecycler&) = delete;
    ByteArrayRecycler& operator=(const ByteArrayRecycler&) = delete;

    // An empty array with room for `capacity` bytes when one is kept, otherwise an empty array (its
    // first fill allocates).
    std::vector<uint8_t> Take(size_t capacity);
    // A copy of `bytes` in a taken array.
    std::vector<uint8_t> Copy(const uint8_t* bytes, size_t size);
    // Keeps the array for a later Take while the bounds allow; otherwise lets it go.
    void Give(std::vector<uint8_t>&& array);

    size_t Count() const;
    size_t Bytes() const;

  private:
    mutable std::mutex _lock;
    std::vector<std::vector<uint8_t>> _arrays;
    size_t _bytes = 0;
};

}  // namespace Framework::Network
