/*
 * Implements a fixed block of bytes with a cursor for Read and Write and a separate high-water
 * mark for clearing. Checked operations validate their range before touching memory or moving the
 * cursor, so a refused call changes nothing. Direct writers bypass the cursor and must report
 * through NoteWritten, or ClearBuffer leaves their bytes behind.
 */
#include "network/stream_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/exceptions.h"
#include "network/stream_buffer_pool.h"

namespace Framework::Network {

StreamBuffer::StreamBuffer(int expectedSize, bool write, bool read) : canWrite(write), canRead(read) {
    if (expectedSize <= 0) {
        throw System::ArgumentException("expectedSize must > 0!");
    }
    // calloc hands large blocks out as fresh zero pages without touching them, so an idle connection's
    // receive buffer costs address space, not memory.
    _buffer.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(expectedSize), 1)));
    if (!_buffer) {
        throw std::bad_alloc();
    }
    size_ = expectedSize;
}

void StreamBuffer::SetAccess(bool write, bool read) {
    canWrite = write;
    canRead = read;
}

void StreamBuffer::CheckView() const {
    if (!canWrite && !canRead) {
        throw System::InvalidOperationException("The stream buffer can not read and can not write!");
    }
}

void StreamBuffer::CheckRange(int start, int length) const {
    // Comparing with size_ - length avoids the overflow that start + length could cause. In a
    // 10-byte buffer a length of 4 allows start 6 but not 7.
    if (start < 0 || length < 0 || start > size_ - length) {
        throw System::ArgumentOutOfRangeException("range outside the stream buffer");
    }
}

void StreamBuffer::Read(uint8_t* out, int count) {
    CheckView();
    if (!canRead) {
        throw System::NotSupportedException("Stream does not support reading.");
    }
    CheckRange(position_, count);
    std::memcpy(out, _buffer.get() + position_, static_cast<size_t>(count));
    position_ += count;
}

void StreamBuffer::Write(const uint8_t* data, int count) {
    CheckView();
    if (!canWrite) {
        throw System::NotSupportedException("Stream does not support writing.");
    }
    CheckRange(position_, count);
    std::memcpy(_buffer.get() + position_, data, static_cast<size_t>(count));
    position_ += count;
    NoteWritten(position_);
}

void StreamBuffer::NoteWritten(int end) {
    // The mark only rises, and is clamped to the buffer so that the memset in ClearBuffer stays
    // inside it.
    written_ = std::max(written_, std::clamp(end, 0, size_));
}

void StreamBuffer::MoveToFront(int start, int length) {
    CheckRange(start, length);
    if (start != 0 && length > 0) {
        // The two ranges may overlap, which memcpy does not allow.
        std::memmove(_buffer.get(), _buffer.get() + start, static_cast<size_t>(length));
    }
}

// Leaves the cursor where it is; ResetStream rewinds it.
void StreamBuffer::ClearBuffer() {
    std::memset(_buffer.get(), 0, static_cast<size_t>(written_));
    written_ = 0;
}

std::vector<uint8_t> StreamBuffer::ToArray(int start, int length) const {
    CheckRange(start, length);
    if (length == 0) {
        return {};  // an empty payload is a message too; the pool holds no empty arrays
    }
    return StreamBufferPool::GetBuffer(*this, start, length);
}

}  // namespace Framework::Network
