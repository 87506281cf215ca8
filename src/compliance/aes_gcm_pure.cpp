#include "compliance/aes_gcm_pure.h"

#include <algorithm>
#include <array>

#include "base/exceptions.h"
#include "platform/crypto/aes_block.h"

namespace Framework {
namespace {

using Block = std::array<uint8_t, 16>;

// A block of GF(2^128) as two big-endian halves: bit 0 of the field element is the top bit of `hi`.
struct FieldElement {
    uint64_t hi = 0;
    uint64_t lo = 0;
};

uint64_t LoadBigEndian(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

void StoreBigEndian(uint64_t value, uint8_t* bytes) {
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

FieldElement FromBytes(const uint8_t* bytes) {
    return {LoadBigEndian(bytes), LoadBigEndian(bytes + 8)};
}

// X · Y in GF(2^128) with the reduction polynomial of GCM, bit by bit. Masks instead of branches, so that
// the time taken does not depend on the bits of H, which is secret.
FieldElement Multiply(FieldElement x, FieldElement y) {
    FieldElement z;
    FieldElement v = y;
    for (int i = 0; i < 128; ++i) {
        const uint64_t word = i < 64 ? x.hi : x.lo;
        const uint64_t bit = (word >> (63 - (i & 63))) & 1;
        const uint64_t take = 0 - bit;
        z.hi ^= v.hi & take;
        z.lo ^= v.lo & take;
        const uint64_t carry = 0 - (v.lo & 1);
        v.lo = (v.lo >> 1) | (v.hi << 63);
        v.hi = (v.hi >> 1) ^ ((uint64_t{0xE1} << 56) & carry);
    }
    return z;
}

class Ghash {
  public:
    explicit Ghash(FieldElement h) : h_(h) {}

    // The data in 16-byte blocks, the last one padded with zeros.
    void Absorb(std::span<const uint8_t> data) {
        for (size_t at = 0; at < data.size(); at += 16) {
            Block block{};
            const size_t take = std::min<size_t>(16, data.size() - at);
            std::copy_n(data.begin() + static_cast<ptrdiff_t>(at), take, block.begin());
            AbsorbBlock(FromBytes(block.data()));
        }
    }

    void AbsorbLengths(uint64_t aadBytes, uint64_t ciphertextBytes) {
        AbsorbBlock({aadBytes * 8, ciphertextBytes * 8});
    }

    FieldElement Value() const { return y_; }

  private:
    void AbsorbBlock(FieldElement block) {
        y_.hi ^= block.hi;
        y_.lo ^= block.lo;
        y_ = Multiply(y_, h_);
    }

    FieldElement h_;
    FieldElement y_;
};

// inc32: the last four bytes as a big-endian counter, wrapping; the first twelve never change.
void Increment(Block& counter) {
    for (int i = 15; i >= 12; --i) {
        if (++counter[static_cast<size_t>(i)] != 0) {
            return;
        }
    }
}

// Counter mode from the block after J0: keystream blocks made a run at a time, so that the cipher is set
// up once per run rather than once per block.
void CounterMode(Platform::Crypto::AesBlock& aes, const Block& j0, std::span<const uint8_t> in,
                 std::span<uint8_t> out) {
    constexpr size_t RUN_BLOCKS = 64;
    std::array<uint8_t, RUN_BLOCKS * 16> keystream{};
    Block counter = j0;
    for (size_t at = 0; at < in.size(); at += keystream.size()) {
        const size_t length = std::min(keystream.size(), in.size() - at);
        const size_t blocks = (length + 15) / 16;
        for (size_t b = 0; b < blocks; ++b) {
            Increment(counter);
            std::copy(counter.begin(), counter.end(), keystream.begin() + static_cast<ptrdiff_t>(b * 16));
        }
        const std::span<uint8_t> run(keystream.data(), blocks * 16);
        aes.Encrypt(run, run);
        for (size_t i = 0; i < length; ++i) {
            out[at + i] = in[at + i] ^ keystream[i];
        }
    }
}

void CheckKeyAndIv(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
        throw System::ArgumentException("key must be 16/24/32 bytes");
    }
    if (iv.size() != AesGcmPure::IV_SIZE) {
        throw System::ArgumentException("iv must be 12 bytes");
    }
}

}  // namespace

std::vector<uint8_t> AesGcmPure::Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                         std::span<const uint8_t> plaintext, std::span<const uint8_t> aad) {
    CheckKeyAndIv(key, iv);
    if (plaintext.size() > MAX_PLAINTEXT_BYTES) {
        throw System::ArgumentException("plaintext is too long for one IV");
    }
    Platform::Crypto::AesBlock aes(key, Platform::Crypto::AesBlock::Use::EncryptOnly);

    Block h{};
    aes.Encrypt(h, h);
    Block j0{};
    std::copy(iv.begin(), iv.end(), j0.begin());
    j0[15] = 1;

    std::vector<uint8_t> result(plaintext.size() + TAG_SIZE);
    const std::span<uint8_t> ciphertext(result.data(), plaintext.size());
    CounterMode(aes, j0, plaintext, ciphertext);

    Ghash ghash(FromBytes(h.data()));
    ghash.Absorb(aad);
    ghash.Absorb(ciphertext);
    ghash.AbsorbLengths(aad.size(), ciphertext.size());

    Block tag = j0;
    aes.Encrypt(tag, tag);
    const FieldElement s = ghash.Value();
    Block sBytes{};
    StoreBigEndian(s.hi, sBytes.data());
    StoreBigEndian(s.lo, sBytes.data() + 8);
    for (size_t i = 0; i < TAG_SIZE; ++i) {
        result[plaintext.size() + i] = tag[i] ^ sBytes[i];
    }
    return result;
}

std::vector<uint8_t> AesGcmPure::Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                         std::nullptr_t /*plaintext*/, std::span<const uint8_t> /*aad*/) {
    CheckKeyAndIv(key, iv);
    throw System::ArgumentNullException("plaintext is null");
}

}  // namespace Framework
