// Byte arrays that go round between a connection's main thread and its worker: a payload or a wire frame
// is written into an array taken here (by copying or by the cipher, never zero-filled first) and the
// array comes back when its bytes have been sent or handed to the scripts, so a steady flow of messages
// reuses its memory instead of mapping fresh pages for every message. Bounded in count and bytes.
// Thread-safe.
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

    // An array of `size` bytes for a caller that overwrites all of them: its bytes are left as they are
    // (a kept array's old contents; zeros only where it has to grow).
    std::vector<uint8_t> Take(size_t size);
    // A copy of `bytes` in a kept array.
    std::vector<uint8_t> Copy(const uint8_t* bytes, size_t size);
    // Keeps the array for a later Take while the bounds allow; otherwise lets it go.
    void Give(std::vector<uint8_t>&& array);

    size_t Count() const;
    size_t Bytes() const;

  private:
    // The smallest kept array with room for `capacity` bytes, as it was given back; empty when none.
    std::vector<uint8_t> Fitting(size_t capacity);

    mutable std::mutex _lock;
    std::vector<std::vector<uint8_t>> _arrays;
    size_t _bytes = 0;
};

}  // namespace Framework::Network
