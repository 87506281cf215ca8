// What a tween's id or target is, for finding tweens again (kill, complete, pause by id or target):
// nothing, a number, a text (kept as a 64-bit hash, so a key never allocates), an engine object by
// address (linked to its lifetime: its tweens die with it), or another host object by address.
#pragma once

#include <cstdint>
#include <string_view>

namespace Platform {
class Object;
}

namespace Platform::Motion {

class TweenKey {
  public:
    enum class Kind : uint8_t { None, Integer, Real, Text, EngineObject, HostObject };

    constexpr TweenKey() = default;
    static TweenKey Integer(int64_t value) { return {Kind::Integer, static_cast<uint64_t>(value)}; }
    // A whole number in int64 range is the same key as that integer (scripts do not tell 3 from 3.0).
    static TweenKey Number(double value);
    static TweenKey Text(std::string_view text);
    // Null gives the empty key.
    static TweenKey Of(const Object* object);
    static TweenKey OfHost(const void* object);

    Kind GetKind() const { return kind_; }
    bool IsNone() const { return kind_ == Kind::None; }
    // The object of an EngineObject key; null for any other kind.
    const Object* EngineObject() const;

    friend bool operator==(const TweenKey&, const TweenKey&) = default;

  private:
    constexpr TweenKey(Kind kind, uint64_t bits) : kind_(kind), bits_(bits) {}

    Kind kind_ = Kind::None;
    uint64_t bits_ = 0;
};

}  // namespace Platform::Motion
