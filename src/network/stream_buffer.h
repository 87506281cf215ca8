// A fixed-size byte buffer with a read/write view, as the connection's receive buffer: one large block
// reused across connections through StreamBufferPool, filled by receives and parsed in place.
// Not thread-safe: one thread uses a buffer at a time.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Framework::Network {

class StreamBuffer {
  public:
    // Throws System::ArgumentException "expectedSize must > 0!" for a size of 0 or less.
    explicit StreamBuffer(int expectedSize, bool canWrite = true, bool canRead = true);
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    int Size() const { return size_; }
    const uint8_t* Data() const { return _buffer.get(); }
    bool CanWrite() const { return canWrite; }
    bool CanRead() const { return canRead; }
    void SetAccess(bool write, bool read);

    // The view. Reading and writing throw System::InvalidOperationException "The stream buffer can not
    // read and can not write!" when both flags are off, and System::ArgumentOutOfRangeException past the
    // end.
    int Position() const { return position_; }
    void ResetStream() { position_ = 0; }
    void Read(uint8_t* out, int count);
    void Write(const uint8_t* data, int count);

    // Room for a direct writer (a socket receive) at `offset`; the writer then reports what it wrote
    // with NoteWritten, which keeps ClearBuffer exact.
    uint8_t* WritableAt(int offset) { return _buffer.get() + offset; }
    void NoteWritten(int end);
    // Moves `length` bytes starting at `start` to the front.
    void MoveToFront(int start, int length);

    // Sets every byte to 0. Only the bytes ever written can be non-zero, so only those are touched: a
    // large buffer that saw little traffic costs little and its untouched pages stay unmapped.
    void ClearBuffer();
    // A pooled copy of `length` bytes from `start` (StreamBufferPool::GetBuffer); empty for 0.
    std::vector<uint8_t> ToArray(int start, int length) const;

  private:
    struct FreeDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };

    void CheckView() const;
    void CheckRange(int start, int length) const;

    std::unique_ptr<uint8_t[], FreeDeleter> _buffer;
    int size_ = 0;
    bool canWrite = true;
    bool canRead = true;
    int position_ = 0;
    // One past the last byte ever written since the last clear.
    int written_ = 0;
};

}  // namespace Framework::Network
