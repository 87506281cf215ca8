// MD5 digests, in one call or streamed piece by piece (a download verifies its file while it arrives).
// Integrity against accidents only: MD5 resists no deliberate forgery.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/openssl_handles.h"

namespace Platform::Crypto {

class Md5 {
  public:
    static constexpr size_t DIGEST_SIZE = 16;
    using Digest = std::array<uint8_t, DIGEST_SIZE>;

    Md5();
    Md5(Md5&&) noexcept = default;
    Md5& operator=(Md5&&) noexcept = default;

    void Update(std::span<const uint8_t> bytes);
    void Update(std::string_view text);
    // The digest of everything given since construction or the last Final; starts afresh afterwards.
    Digest Final();

    static Digest Hash(std::span<const uint8_t> bytes);
    static Digest Hash(std::string_view text);
    // Lower-case hexadecimal, as file names and manifests write digests.
    static std::string ToHex(std::span<const uint8_t> bytes);

  private:
    void Restart();

    EvpMdPtr _md;
    EvpMdCtxPtr _context;
};

}  // namespace Platform::Crypto
