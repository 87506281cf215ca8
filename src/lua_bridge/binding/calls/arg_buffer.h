// The arguments of one host call: on the C stack for the usual handful, on the heap only for long
// parameter lists, so that calls with numbers and booleans allocate nothing. Only the values in use are
// constructed: clearing a whole array of values costs more than a small call itself.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>

#include "platform/engine/value.h"

namespace ZLua {

class ArgBuffer {
  public:
    static constexpr size_t InlineCount = 8;
    // Value alternatives up to double (monostate, bool, int64_t, double).
    static constexpr size_t ScalarIndexMax = 3;

    ArgBuffer() = default;
    ~ArgBuffer() {
        if (heap_) {
            return;  // the heap array destroys its own values
        }
        for (size_t i = 0; i < size_; ++i) {
            // Nothing, booleans and numbers own nothing: their destructor is skipped on the fast path.
            if (data_[i].index() > ScalarIndexMax) {
                std::destroy_at(data_ + i);
            }
        }
    }
    ArgBuffer(const ArgBuffer&) = delete;
    ArgBuffer& operator=(const ArgBuffer&) = delete;

    // Makes `count` empty values; false when the heap part cannot be had. Called once.
    bool Reserve(size_t count) noexcept {
        if (count > InlineCount) {
            try {
                heap_ = std::make_unique<Platform::Value[]>(count);
            } catch (...) {
                return false;
            }
            data_ = heap_.get();
            size_ = count;
            return true;
        }
        data_ = std::launder(reinterpret_cast<Platform::Value*>(storage_));
        for (size_t i = 0; i < count; ++i) {
            new (data_ + i) Platform::Value();
        }
        size_ = count;
        return true;
    }

    Platform::Value& operator[](size_t index) { return data_[index]; }
    std::span<const Platform::Value> View() const { return {data_, size_}; }

  private:
    alignas(Platform::Value) std::byte storage_[InlineCount * sizeof(Platform::Value)];
    std::unique_ptr<Platform::Value[]> heap_;
    Platform::Value* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace ZLua
