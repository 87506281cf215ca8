/*
 * Encrypts and decrypts whole messages with a key and IV that the constructor has checked and
 * copied. Each call makes its own context, starts it from the stored IV, passes the message
 * through one update and one final step, and trims the output to the bytes really written.
 * Failures are thrown as CryptoException, so no partial output reaches the caller.
 */
#include "platform/crypto/aes_cbc.h"

#include <openssl/crypto.h>
#include <openssl/err.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/crypto/crypto_exception.h"
#include "platform/crypto/openssl_handles.h"

namespace Platform::Crypto {

namespace {

// Relies on the constructor having refused other lengths, so the default case means 32 bytes.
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

EvpCipherCtxPtr NewContext() {
    EvpCipherCtxPtr context(EVP_CIPHER_CTX_new());
    if (!context) {
        throw CryptoException::FromOpenSsl("AES context could not be made");
    }
    return context;
}

}  // namespace

AesCbc::AesCbc(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (!IsValidKeySize(key.size())) {
        throw CryptoException("AES key has " + std::to_string(key.size()) + " bytes, not 16, 24 or 32");
    }
    if (iv.size() != BLOCK_SIZE) {
        throw CryptoException("AES IV has " + std::to_string(iv.size()) + " bytes, not 16");
    }
    // A shorter key fills only the front of the 32-byte array; the cipher chosen from _keySize
    // reads just its own key length.
    std::copy(key.begin(), key.end(), _key.begin());
    _keySize = key.size();
    std::copy(iv.begin(), iv.end(), _iv.begin());
}

AesCbc::~AesCbc() {
    // OPENSSL_cleanse is used because the compiler may drop a plain memset on memory about to be
    // freed. The whole array is wiped, whatever the key length.
    OPENSSL_cleanse(_key.data(), _key.size());
}

std::vector<uint8_t> AesCbc::Encrypt(std::span<const uint8_t> plaintext) const {
    EvpCipherCtxPtr context = NewContext();
    if (EVP_EncryptInit_ex(context.get(), CbcCipher(_keySize), nullptr, _key.data(), _iv.data()) != 1) {
        throw CryptoException::FromOpenSsl("AES encryption could not start");
    }
    // Sized for the padding as well: 20 bytes need 32, and 16 bytes also need 32, since a full
    // block of padding follows a message that ends on a block boundary.
    std::vector<uint8_t> ciphertext(CiphertextSize(plaintext.size()));
    int written = 0;
    // OpenSSL counts in int; a message beyond that is not something a frame can carry.
    if (plaintext.size() > static_cast<size_t>(INT32_MAX - BLOCK_SIZE) ||
        EVP_EncryptUpdate(context.get(), ciphertext.data(), &written, plaintext.data(),
                          static_cast<int>(plaintext.size())) != 1) {
        throw CryptoException::FromOpenSsl("AES encryption failed");
    }
    // The update wrote only complete blocks; this step pads the remainder and appends it. For 20
    // bytes that is 16 from the update and 16 from here.
    int last = 0;
    if (EVP_EncryptFinal_ex(context.get(), ciphertext.data() + written, &last) != 1) {
        throw CryptoException::FromOpenSsl("AES encryption failed");
    }
    ciphertext.resize(static_cast<size_t>(written + last));
    return ciphertext;
}

std::vector<uint8_t> AesCbc::Decrypt(std::span<const uint8_t> ciphertext) const {
    // Even an empty message encrypts to one block, so empty ciphertext is refused. With the length
    // settled here, a failure in the final step points to the padding.
    if (ciphertext.empty() || ciphertext.size() % BLOCK_SIZE != 0 ||
        ciphertext.size() > static_cast<size_t>(INT32_MAX - BLOCK_SIZE)) {
        throw CryptoException("AES ciphertext of " + std::to_string(ciphertext.size()) +
                              " bytes is not a whole number of blocks");
    }
    EvpCipherCtxPtr context = NewContext();
    if (EVP_DecryptInit_ex(context.get(), CbcCipher(_keySize), nullptr, _key.data(), _iv.data()) != 1) {
        throw CryptoException::FromOpenSsl("AES decryption could not start");
    }
    // The spare block gives OpenSSL the output room it asks for when decrypting with padding; the
    // resize at the end removes what was not used.
    std::vector<uint8_t> plaintext(ciphertext.size() + BLOCK_SIZE);
    int written = 0;
    if (EVP_DecryptUpdate(context.get(), plaintext.data(), &written, ciphertext.data(),
                          static_cast<int>(ciphertext.size())) != 1) {
        throw CryptoException::FromOpenSsl("AES decryption failed");
    }
    // The update holds back the last block until its padding can be checked here. For 32 bytes
    // carrying a 20-byte message, it gives 16 and this step the other 4.
    int last = 0;
    if (EVP_DecryptFinal_ex(context.get(), plaintext.data() + written, &last) != 1) {
        // The reason adds nothing for a peer's frame, and a padding oracle should learn as little as
        // possible from the text; the queue is dropped.
        ERR_clear_error();
        throw CryptoException("AES padding is invalid");
    }
    plaintext.resize(static_cast<size_t>(written + last));
    return plaintext;
}

}  // namespace Platform::Crypto
