/*
 * Fills buffers with random bytes from OpenSSL, and a piece that fails ends the request with an
 * exception.
 */
#include "platform/crypto/secure_random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "platform/crypto/crypto_exception.h"

namespace Platform::Crypto {

void SecureRandom::Fill(std::span<uint8_t> bytes) {
    // RAND_bytes counts in int; larger requests are served in pieces.
    while (!bytes.empty()) {
        size_t piece = std::min(bytes.size(), static_cast<size_t>(INT_MAX));
        if (RAND_bytes(bytes.data(), static_cast<int>(piece)) != 1) {
            throw CryptoException::FromOpenSsl("the secure random generator failed");
        }
        // With a 32-bit int, 3000000000 bytes take two rounds: 2147483647, then 852516353.
        bytes = bytes.subspan(piece);
    }
}

// A count of zero gives an empty vector without asking the generator.
std::vector<uint8_t> SecureRandom::Bytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    Fill(bytes);
    return bytes;
}

}  // namespace Platform::Crypto
