#include "network/byte_array_recycler.h"

#include <utility>

namespace Framework::Network {

std::vector<uint8_t> ByteArrayRecycler::Fitting(size_t capacity) {
    std::lock_guard guard(_lock);
    // The smallest kept array that is large enough, so that large ones stay for large messages.
    size_t best = _arrays.size();
    for (size_t i = 0; i < _arrays.size(); ++i) {
        const size_t room = _arrays[i].capacity();
        if (room >= capacity && (best == _arrays.size() || room < _arrays[best].capacity())) {
            best = i;
        }
    }
    if (best == _arrays.size()) {
        return {};
    }
    std::vector<uint8_t> array = std::move(_arrays[best]);
    _arrays[best] = std::move(_arrays.back());
    _arrays.pop_back();
    _bytes -= array.capacity();
    return array;
}

std::vector<uint8_t> ByteArrayRecycler::Take(size_t size) {
    std::vector<uint8_t> array = Fitting(size);
    array.resize(size);
    return array;
}

std::vector<uint8_t> ByteArrayRecycler::Copy(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> array = Fitting(size);
    // assign copies over the old bytes and never fills first.
    array.assign(bytes, bytes + size);
    return array;
}

void ByteArrayRecycler::Give(std::vector<uint8_t>&& array) {
    const size_t room = array.capacity();
    if (room == 0) {
        return;
    }
    std::vector<uint8_t> dropped;
    std::lock_guard guard(_lock);
    if (_arrays.size() >= MAX_ARRAYS || _bytes + room > MAX_BYTES) {
        dropped = std::move(array);  // freed once the lock is released
        return;
    }
    _bytes += room;
    _arrays.push_back(std::move(array));
}

size_t ByteArrayRecycler::Count() const {
    std::lock_guard guard(_lock);
    return _arrays.size();
}

size_t ByteArrayRecycler::Bytes() const {
    std::lock_guard guard(_lock);
    return _bytes;
}

}  // namespace Framework::Network
