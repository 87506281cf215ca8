// A small, fast, seedable random source for effects (particle emission, lightning shapes): the same seed
// gives the same sequence on every machine, so effects drawn in tests are repeatable. A plain value.
#pragma once

#include <cstdint>

namespace Platform::Effects {

class EffectRandom {
  public:
    explicit EffectRandom(uint32_t seed = 1) { Seed(seed); }

    void Seed(uint32_t seed) { state_ = seed != 0 ? seed : 0x9E3779B9u; }
    uint32_t Next() {
        // xorshift32
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float min, float max) { return min + (max - min) * Value(); }

  private:
    uint32_t state_ = 1;
};

}  // namespace Platform::Effects
