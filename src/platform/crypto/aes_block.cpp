#include "platform/crypto/aes_block.h"

#include <cstdint>
#include <string>

#include "platform/crypto/crypto_exception.h"

namespace Platform::Crypto {

namespace {

// Called before the context is made, so a key of the wrong length throws before OpenSSL reads key
// bytes by the cipher's own length.
const EVP_CIPHER* EcbCipher(size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_ecb();
        case 24:
            return EVP_aes_192_ecb();
        case 32:
            return EVP_aes_256_ecb();
        default:
            throw CryptoException("AES key has " + std::to_string(keySize) + " bytes, not 16, 24 or 32");
    }
}

// Padding must be off: with it on, decryption would hold back the last block and Transform's
// length check would fail.
EvpCipherCtxPtr NewContext(const EVP_CIPHER* cipher, std::span<const uint8_t> key, int encrypt) {
    EvpCipherCtxPtr context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), nullptr, encrypt) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        throw CryptoException::FromOpenSsl("AES block context could not be made");
    }
    return context;
}

}  // namespace

AesBlock::AesBlock(std::span<const uint8_t> key, Use use)
    : _encrypt(NewContext(EcbCipher(key.size()), key, 1)),
      _decrypt(use == Use::EncryptAndDecrypt ? NewContext(EcbCipher(key.size()), key, 0) : nullptr) {}

void AesBlock::Encrypt(std::span<const uint8_t> input, std::span<uint8_t> output) {
    Transform(_encrypt.get(), input, output);
}

void AesBlock::Decrypt(std::span<const uint8_t> input, std::span<uint8_t> output) {
    if (!_decrypt) {
        throw CryptoException("this AES block cipher was made to encrypt only");
    }
    Transform(_decrypt.get(), input, output);
}

void AesBlock::Transform(EVP_CIPHER_CTX* context, std::span<const uint8_t> input, std::span<uint8_t> output) {
    // The upper bound keeps the length within the int that OpenSSL takes.
    if (input.size() != output.size() || input.size() % BLOCK_SIZE != 0 ||
        input.size() > static_cast<size_t>(INT32_MAX - BLOCK_SIZE)) {
        throw CryptoException("AES block input of " + std::to_string(input.size()) + " bytes into " +
                              std::to_string(output.size()) + " is not whole blocks of equal length");
    }
    // Compared with the input length after the call. No final call is needed, because whole blocks
    // without padding leave nothing buffered.
    int written = 0;
    // ECB without padding keeps no state between calls, so the context is reused as it is.
    if (EVP_CipherUpdate(context, output.data(), &written, input.data(), static_cast<int>(input.size())) !=
            1 ||
        static_cast<size_t>(written) != input.size()) {
        throw CryptoException::FromOpenSsl("AES block transform failed");
    }
}

}  // namespace Platform::Crypto
