#include "platform/crypto/aes_cbc_context.h"

#include <openssl/err.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/crypto/aes_cbc.h"
#include "platform/crypto/crypto_exception.h"

namespace Platform::Crypto {

namespace {

const EVP_CIPHER* CbcCipher(size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        default:
            return EVP_aes_256_cbc();
    }
}

// A context keyed for one direction; the key schedule of the other direction differs, so each direction
// keeps its own.
EvpCipherCtxPtr KeyedContext(std::span<const uint8_t> key, std::span<const uint8_t> iv, int encrypt) {
    EvpCipherCtxPtr context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), CbcCipher(key.size()), nullptr, key.data(), iv.data(),
                                      encrypt) != 1) {
        throw CryptoException::FromOpenSsl("AES context could not be made");
    }
    return context;
}

// OpenSSL counts in int; a message beyond that is not something a frame can carry.
constexpr size_t MAX_MESSAGE = static_cast<size_t>(INT_MAX) - AesCbcContext::BLOCK_SIZE;

}  // namespace

AesCbcContext::AesCbcContext(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (!AesCbc::IsValidKeySize(key.size())) {
        throw CryptoException("AES key has " + std::to_string(key.size()) + " bytes, not 16, 24 or 32");
    }
    if (iv.size() != BLOCK_SIZE) {
        throw CryptoException("AES IV has " + std::to_string(iv.size()) + " bytes, not 16");
    }
    std::copy(iv.begin(), iv.end(), _iv.begin());
    _encrypt = KeyedContext(key, iv, 1);
    _decrypt = KeyedContext(key, iv, 0);
}

size_t AesCbcContext::Encrypt(std::span<const uint8_t> plaintext, std::span<uint8_t> out) {
    if (plaintext.size() > MAX_MESSAGE || out.size() < AesCbc::CiphertextSize(plaintext.size())) {
        throw CryptoException("AES encryption of " + std::to_string(plaintext.size()) +
                              " bytes has no room in " + std::to_string(out.size()));
    }
    // A new IV alone restarts the chaining and keeps the key schedule.
    int written = 0;
    int last = 0;
    if (EVP_EncryptInit_ex(_encrypt.get(), nullptr, nullptr, nullptr, _iv.data()) != 1 ||
        EVP_EncryptUpdate(_encrypt.get(), out.data(), &written, plaintext.data(),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(_encrypt.get(), out.data() + written, &last) != 1) {
        throw CryptoException::FromOpenSsl("AES encryption failed");
    }
    return static_cast<size_t>(written + last);
}

size_t AesCbcContext::Decrypt(std::span<const uint8_t> ciphertext, std::span<uint8_t> out) {
    if (ciphertext.empty() || ciphertext.size() % BLOCK_SIZE != 0 || ciphertext.size() > MAX_MESSAGE) {
        throw CryptoException("AES ciphertext of " + std::to_string(ciphertext.size()) +
                              " bytes is not a whole number of blocks");
    }
    if (out.size() < ciphertext.size()) {
        throw CryptoException("AES decryption of " + std::to_string(ciphertext.size()) +
                              " bytes has no room in " + std::to_string(out.size()));
    }
    int written = 0;
    if (EVP_DecryptInit_ex(_decrypt.get(), nullptr, nullptr, nullptr, _iv.data()) != 1 ||
        EVP_DecryptUpdate(_decrypt.get(), out.data(), &written, ciphertext.data(),
                          static_cast<int>(ciphertext.size())) != 1) {
        throw CryptoException::FromOpenSsl("AES decryption failed");
    }
    int last = 0;
    if (EVP_DecryptFinal_ex(_decrypt.get(), out.data() + written, &last) != 1) {
        // As AesCbc: a padding oracle should learn as little as possible from the text.
        ERR_clear_error();
        throw CryptoException("AES padding is invalid");
    }
    return static_cast<size_t>(written + last);
}

}  // namespace Platform::Crypto
