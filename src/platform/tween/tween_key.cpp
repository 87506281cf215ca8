#include "platform/tween/tween_key.h"

#include <bit>
#include <cmath>

namespace Platform::Motion {
namespace {

// FNV-1a over the bytes, then a final mix so that short texts spread over all 64 bits.
uint64_t HashText(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

}  // namespace

TweenKey TweenKey::Number(double value) {
    if (std::trunc(value) == value && std::abs(value) < 9.2e18) {
        return Integer(static_cast<int64_t>(value));
    }
    return {Kind::Real, std::bit_cast<uint64_t>(value)};
}

TweenKey TweenKey::Text(std::string_view text) {
    return {Kind::Text, HashText(text)};
}

TweenKey TweenKey::Of(const Object* object) {
    if (object == nullptr) {
        return {};
    }
    return {Kind::EngineObject, reinterpret_cast<uintptr_t>(object)};
}

TweenKey TweenKey::OfHost(const void* object) {
    if (object == nullptr) {
        return {};
    }
    return {Kind::HostObject, reinterpret_cast<uintptr_t>(object)};
}

const Object* TweenKey::EngineObject() const {
    return kind_ == Kind::EngineObject ? reinterpret_cast<const Object*>(bits_) : nullptr;
}

}  // namespace Platform::Motion
