#include "network/socket_crypto.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "base/exceptions.h"
#include "platform/crypto/aes_cbc.h"
#include "platform/crypto/crypto_exception.h"
#include "platform/crypto/rsa_private_key.h"
#include "platform/device/deploy_settings.h"
#include "util/logger.h"

namespace Framework::Network {

using Platform::Crypto::AesCbc;
using Platform::Crypto::CryptoException;
using Platform::Crypto::RsaPrivateKey;

class SocketCrypto::Key {
  public:
    Key(std::span<const uint8_t> key, std::span<const uint8_t> iv) : Cipher(key, iv) {}
    AesCbc Cipher;
};

namespace {

constexpr size_t IV_LENGTH = 16;

std::atomic<bool> g_disable{false};

// Text that is wiped when it goes, for the decrypted key text.
class WipedText {
  public:
    explicit WipedText(std::string text) : _text(std::move(text)) {}
    ~WipedText() { OPENSSL_cleanse(_text.data(), _text.size()); }
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;
    const std::string& Text() const { return _text; }

  private:
    std::string _text;
};

// The deployment's private key, parsed once per distinct setting text and shared by every connection.
// A problem with a setting is logged once until it changes, so that reconnecting does not flood the log.
class DeploymentSecrets {
  public:
    std::shared_ptr<const RsaPrivateKey> PrivateKey() {
        std::optional<std::string> xml = Platform::DeploySettings::Get(SocketCrypto::PRIVATE_KEY_SETTING);
        std::lock_guard lock(_mutex);
        if (!xml || xml->empty()) {
            Fail(SocketCrypto::PRIVATE_KEY_SETTING, "is not set");
        }
        if (!_key || *xml != _keyXml) {
            try {
                _key = std::make_shared<const RsaPrivateKey>(RsaPrivateKey::FromXml(*xml));
            } catch (const CryptoException& e) {
                _key.reset();
                Fail(SocketCrypto::PRIVATE_KEY_SETTING, std::string("is malformed (") + e.what() + ")");
            }
            _keyXml = std::move(*xml);
        }
        _reported.erase(SocketCrypto::PRIVATE_KEY_SETTING);
        return _key;
    }

    std::string Iv() {
        std::optional<std::string> iv = Platform::DeploySettings::Get(SocketCrypto::IV_SETTING);
        std::lock_guard lock(_mutex);
        if (!iv || iv->empty()) {
            Fail(SocketCrypto::IV_SETTING, "is not set");
        }
        bool digits = std::all_of(iv->begin(), iv->end(), [](char c) { return c >= '0' && c <= '9'; });
        if (iv->size() != IV_LENGTH || !digits) {
            Fail(SocketCrypto::IV_SETTING, "is malformed (it must be 16 decimal digits)");
        }
        _reported.erase(SocketCrypto::IV_SETTING);
        return std::move(*iv);
    }

  private:
    // Never includes the value: the settings are secrets.
    [[noreturn]] void Fail(const std::string& name, const std::string& problem) {
        std::string message = "deployment setting \"" + name + "\" " + problem;
        auto [it, inserted] = _reported.try_emplace(name, message);
        if (inserted || it->second != message) {
            it->second = message;
            Logger::LogError("[SocketCrypto] " + message);
        }
        throw CryptoException(message);
    }

    std::mutex _mutex;
    std::string _keyXml;
    std::shared_ptr<const RsaPrivateKey> _key;
    std::map<std::string, std::string> _reported;
};

DeploymentSecrets& Secrets() {
    static DeploymentSecrets secrets;
    return secrets;
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<uint8_t>(text[i]);
        size_t length = byte < 0x80           ? 1
                        : (byte >> 5) == 0x6  ? 2
                        : (byte >> 4) == 0xE  ? 3
                        : (byte >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<uint8_t>(text[i + k]);
            if ((next >> 6) != 0x2) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not text.
        static constexpr uint32_t MIN_CODE[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < MIN_CODE[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

SocketCrypto::SocketCrypto() = default;

SocketCrypto::~SocketCrypto() = default;

bool SocketCrypto::Disable() {
    return g_disable.load();
}

void SocketCrypto::SetDisable(bool disable) {
    g_disable.store(disable);
}

std::string SocketCrypto::RSADecrypt(std::span<const uint8_t> bytes) {
    std::shared_ptr<const RsaPrivateKey> key = Secrets().PrivateKey();
    std::vector<uint8_t> plaintext = key->DecryptPkcs1(bytes);
    std::string text(plaintext.begin(), plaintext.end());
    OPENSSL_cleanse(plaintext.data(), plaintext.size());
    if (!IsValidUtf8(text)) {
        OPENSSL_cleanse(text.data(), text.size());
        throw CryptoException("the decrypted key is not UTF-8 text");
    }
    return text;
}

void SocketCrypto::SetKey(std::span<const uint8_t> encryptedKeyBytes) {
    ClearKey();
    WipedText keyText(RSADecrypt(encryptedKeyBytes));
    if (!AesCbc::IsValidKeySize(keyText.Text().size())) {
        throw CryptoException("the connection key has " + std::to_string(keyText.Text().size()) +
                              " bytes, not 16, 24 or 32");
    }
    std::string iv = Secrets().Iv();
    auto key = std::make_shared<const Key>(Bytes(keyText.Text()), Bytes(iv));
    std::lock_guard lock(_keyLock);
    _aes = std::move(key);
}

bool SocketCrypto::HasKey() const {
    return CurrentKey() != nullptr;
}

void SocketCrypto::ClearKey() {
    std::shared_ptr<const Key> old;
    std::lock_guard lock(_keyLock);
    old = std::exchange(_aes, nullptr);
}

std::shared_ptr<const SocketCrypto::Key> SocketCrypto::CurrentKey() const {
    std::lock_guard lock(_keyLock);
    return _aes;
}

std::vector<uint8_t> SocketCrypto::Encrypt(std::span<const uint8_t> originBytes) const {
    std::shared_ptr<const Key> key = CurrentKey();
    if (!key) {
        throw System::InvalidOperationException("the connection has no key yet");
    }
    return key->Cipher.Encrypt(originBytes);
}

std::vector<uint8_t> SocketCrypto::Decrypt(std::span<const uint8_t> originBytes) const {
    std::shared_ptr<const Key> key = CurrentKey();
    if (!key) {
        throw System::InvalidOperationException("the connection has no key yet");
    }
    return key->Cipher.Decrypt(originBytes);
}

std::vector<uint8_t> SocketCrypto::EncryptWithHeadLength(std::span<const uint8_t> originBytes) const {
    constexpr size_t HEADER = 4;
    if (originBytes.size() < HEADER) {
        throw System::ArgumentException("a message frame needs its 4-byte header, got " +
                                        std::to_string(originBytes.size()) + " bytes");
    }
    std::shared_ptr<const Key> key = CurrentKey();
    if (!key) {
        throw System::InvalidOperationException("the connection has no key yet");
    }
    std::span<const uint8_t> body = originBytes.subspan(HEADER);
    std::vector<uint8_t> frame(HEADER + AesCbc::CiphertextSize(body.size()));
    std::vector<uint8_t> ciphertext = key->Cipher.Encrypt(body);
    auto length = static_cast<uint32_t>(ciphertext.size());
    frame[0] = static_cast<uint8_t>(length >> 24);
    frame[1] = static_cast<uint8_t>(length >> 16);
    frame[2] = static_cast<uint8_t>(length >> 8);
    frame[3] = static_cast<uint8_t>(length);
    std::copy(ciphertext.begin(), ciphertext.end(), frame.begin() + HEADER);
    return frame;
}

}  // namespace Framework::Network
