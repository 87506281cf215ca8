#include "platform/crypto/crypto_library.h"

#include <openssl/crypto.h>

namespace Platform::Crypto {
namespace {

// Only the first initialisation's options count, so it has to be this one.
const bool g_initialized = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

}  // namespace

void CryptoLibrary::EnsureInitialized() {
    if (!g_initialized) {
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    }
}

}  // namespace Platform::Crypto
