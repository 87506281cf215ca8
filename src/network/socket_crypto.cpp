/*
 * Turns an RSA-encrypted key text into AES-CBC contexts and uses them to encrypt, decrypt and
 * frame messages. SetKey builds a complete, immutable Key before publishing its pointer under
 * _keyLock. Message operations copy that pointer and then borrow a cipher context through
 * Key::With, so _keyLock is not held during cipher work and a replaced Key lives until its last
 * user finishes. The parsed private key and the record of logged problems are shared process-wide
 * behind a separate mutex. SealFrame depends on the length that FrameForSealing leaves in the
 * header.
 */
#include "network/socket_crypto.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "base/exceptions.h"
#include "platform/crypto/aes_cbc.h"
#include "platform/crypto/aes_cbc_context.h"
#include "platform/crypto/crypto_exception.h"
#include "platform/crypto/rsa_private_key.h"
#include "platform/device/deploy_settings.h"
#include "util/logger.h"

namespace Framework::Network {

using Platform::Crypto::AesCbc;
using Platform::Crypto::AesCbcContext;
using Platform::Crypto::CryptoException;
using Platform::Crypto::RsaPrivateKey;

namespace {

constexpr size_t IV_LENGTH = 16;
constexpr size_t HEADER = 4;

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
        // A missing setting leaves the parsed key and its text in place, so restoring the same
        // text needs no new parse.
        if (!xml || xml->empty()) {
            Fail(SocketCrypto::PRIVATE_KEY_SETTING, "is not set");
        }
        if (!_key || *xml != _keyXml) {
            try {
                _key = std::make_shared<const RsaPrivateKey>(RsaPrivateKey::FromXml(*xml));
            } catch (const CryptoException& e) {
                // Dropping the key forces a parse on the next call, even if the setting returns to
                // the text still held in _keyXml, which is replaced only after a successful parse.
                _key.reset();
                Fail(SocketCrypto::PRIVATE_KEY_SETTING, std::string("is malformed (") + e.what() + ")");
            }
            _keyXml = std::move(*xml);
        }
        // Forgetting the recorded problem means that the same problem is logged again if it
        // returns after a good read.
        _reported.erase(SocketCrypto::PRIVATE_KEY_SETTING);
        return _key;
    }

    std::string Iv() {
        std::optional<std::string> iv = Platform::DeploySettings::Get(SocketCrypto::IV_SETTING);
        std::lock_guard lock(_mutex);
        if (!iv || iv->empty()) {
            Fail(SocketCrypto::IV_SETTING, "is not set");
        }
        // Only ASCII digits pass, so the 16 characters are also exactly the 16 bytes that the IV
        // needs.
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

// The function-local static is built on first use, and the language makes that initialization
// thread-safe.
DeploymentSecrets& Secrets() {
    static DeploymentSecrets secrets;
    return secrets;
}

// Decodes each sequence to its code point and checks that, since correct bit patterns alone would
// admit overlong forms. Empty text counts as valid here; SetKey's size check deals with it.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<uint8_t>(text[i]);
        // The lead byte's high bits give the sequence length. Zero marks a stray continuation byte
        // or an impossible lead, and the test below also refuses a sequence cut off by the end of
        // the text.
        size_t length = byte < 0x80           ? 1
                        : (byte >> 5) == 0x6  ? 2
                        : (byte >> 4) == 0xE  ? 3
                        : (byte >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        // The mask strips the length bits from the lead byte. For C3 A9 the length is 2, the mask
        // is 0x1F, and the lead gives 3; the next byte adds 0x29, so the code is (3 << 6) | 0x29 =
        // 0xE9.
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
        // MIN_CODE is indexed by sequence length. C0 80 decodes to 0, below the two-byte minimum
        // of 0x80, so it is refused as overlong.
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

// Big-endian regardless of the host's byte order: a length of 300 is written as 00 00 01 2C.
void WriteHeader(uint8_t* header, size_t length) {
    const auto value = static_cast<uint32_t>(length);
    header[0] = static_cast<uint8_t>(value >> 24);
    header[1] = static_cast<uint8_t>(value >> 16);
    header[2] = static_cast<uint8_t>(value >> 8);
    header[3] = static_cast<uint8_t>(value);
}

// Each byte is widened before its shift, because a top byte of 0x80 or more would otherwise be
// shifted into the sign bit of an int.
size_t ReadHeader(const uint8_t* header) {
    return (static_cast<size_t>(header[0]) << 24) | (static_cast<size_t>(header[1]) << 16) |
           (static_cast<size_t>(header[2]) << 8) | static_cast<size_t>(header[3]);
}

}  // namespace

// One key's cipher contexts. The main thread and the worker each normally find a context free; should
// more operations overlap than there are contexts, the extra one keys a context of its own.
class SocketCrypto::Key {
  public:
    // The key must fit the 32-byte array and the IV its 16 bytes, as the copies do not check;
    // SetKey verifies both sizes first.
    Key(std::span<const uint8_t> key, std::span<const uint8_t> iv) : _keySize(key.size()) {
        std::copy(key.begin(), key.end(), _key.begin());
        std::copy(iv.begin(), iv.end(), _iv.begin());
        for (Slot& slot : _slots) {
            slot.context.emplace(key, iv);
        }
    }
    ~Key() { OPENSSL_cleanse(_key.data(), _key.size()); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // Runs the operation on the first context whose lock it can take, holding that lock until the
    // operation returns. It does not wait for a busy slot, so overlapping messages cost an extra
    // key schedule rather than a delay. The operation must not keep a reference to the context,
    // which may be the local one.
    template <typename Operation>
    auto With(Operation&& operation) const {
        for (Slot& slot : _slots) {
            std::unique_lock lock(slot.lock, std::try_to_lock);
            if (lock.owns_lock()) {
                return operation(*slot.context);
            }
        }
        AesCbcContext extra(std::span(_key.data(), _keySize), _iv);
        return operation(extra);
    }

  private:
    struct Slot {
        std::mutex lock;
        std::optional<AesCbcContext> context;
    };

    // The raw key bytes are kept only so that With can key an extra context, and the destructor
    // wipes them.
    std::array<uint8_t, 32> _key{};
    size_t _keySize;
    std::array<uint8_t, IV_LENGTH> _iv{};
    // Mutable because With is const and the Key is shared as const, while each use locks a slot
    // and works its context.
    mutable std::array<Slot, 2> _slots;
};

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
    // The text is a second copy of the key, so the byte vector is wiped as soon as the copy
    // exists, and the text too if it is refused.
    OPENSSL_cleanse(plaintext.data(), plaintext.size());
    if (!IsValidUtf8(text)) {
        OPENSSL_cleanse(text.data(), text.size());
        throw CryptoException("the decrypted key is not UTF-8 text");
    }
    return text;
}

void SocketCrypto::SetKey(std::span<const uint8_t> encryptedKeyBytes) {
    // Clearing first is what leaves the connection without a key when a later step throws;
    // otherwise messages would go on using the previous one.
    ClearKey();
    WipedText keyText(RSADecrypt(encryptedKeyBytes));
    if (!AesCbc::IsValidKeySize(keyText.Text().size())) {
        throw CryptoException("the connection key has " + std::to_string(keyText.Text().size()) +
                              " bytes, not 16, 24 or 32");
    }
    std::string iv = Secrets().Iv();
    // The key schedules are built before _keyLock is taken, so other threads wait only for a
    // pointer move.
    auto key = std::make_shared<const Key>(Bytes(keyText.Text()), Bytes(iv));
    std::lock_guard lock(_keyLock);
    _aes = std::move(key);
}

bool SocketCrypto::HasKey() const {
    return CurrentKey() != nullptr;
}

void SocketCrypto::ClearKey() {
    // Declared before the lock so that it is destroyed after it: if this was the last reference,
    // the Key is wiped and freed with _keyLock already released.
    std::shared_ptr<const Key> old;
    std::lock_guard lock(_keyLock);
    old = std::exchange(_aes, nullptr);
}

std::shared_ptr<const SocketCrypto::Key> SocketCrypto::CurrentKey() const {
    std::lock_guard lock(_keyLock);
    return _aes;
}

std::shared_ptr<const SocketCrypto::Key> SocketCrypto::RequireKey() const {
    std::shared_ptr<const Key> key = CurrentKey();
    if (!key) {
        throw System::InvalidOperationException("the connection has no key yet");
    }
    return key;
}

std::vector<uint8_t> SocketCrypto::Encrypt(std::span<const uint8_t> originBytes) const {
    std::shared_ptr<const Key> key = RequireKey();
    // Copied, then encrypted in place: only the padding's bytes are ever zero-filled.
    std::vector<uint8_t> ciphertext;
    // Reserving the final size first keeps the resize from reallocating. For 20 bytes the
    // ciphertext size is 32, so the resize adds 12 bytes.
    ciphertext.reserve(AesCbc::CiphertextSize(originBytes.size()));
    ciphertext.assign(originBytes.begin(), originBytes.end());
    ciphertext.resize(AesCbc::CiphertextSize(originBytes.size()));
    key->With([&](AesCbcContext& context) { return context.EncryptInPlace(ciphertext, originBytes.size()); });
    return ciphertext;
}

std::vector<uint8_t> SocketCrypto::Decrypt(std::span<const uint8_t> originBytes) const {
    std::shared_ptr<const Key> key = RequireKey();
    std::vector<uint8_t> plaintext(originBytes.begin(), originBytes.end());
    plaintext.resize(key->With([&](AesCbcContext& context) { return context.DecryptInPlace(plaintext); }));
    return plaintext;
}

// The input must not view `out`, because the first resize may move that memory. The output starts
// at the ciphertext's size, and the second resize cuts it to the plaintext length the cipher
// returns.
void SocketCrypto::DecryptTo(std::span<const uint8_t> originBytes, std::vector<uint8_t>& out) const {
    std::shared_ptr<const Key> key = RequireKey();
    out.resize(originBytes.size());
    out.resize(key->With([&](AesCbcContext& context) { return context.Decrypt(originBytes, out); }));
}

// A 10-byte script frame has a 6-byte body, which needs 16 bytes of ciphertext, so the result is
// 20 bytes long with 6 in its header. The input must not view `storage`, whose contents are
// overwritten.
std::vector<uint8_t> SocketCrypto::FrameForSealing(std::span<const uint8_t> originBytes,
                                                   std::vector<uint8_t> storage) {
    if (originBytes.size() < HEADER) {
        throw System::ArgumentException("a message frame needs its 4-byte header, got " +
                                        std::to_string(originBytes.size()) + " bytes");
    }
    const size_t body = originBytes.size() - HEADER;
    std::vector<uint8_t> frame = std::move(storage);
    frame.reserve(HEADER + AesCbc::CiphertextSize(body));
    frame.assign(originBytes.begin(), originBytes.end());
    frame.resize(HEADER + AesCbc::CiphertextSize(body));
    // The script's own header never reaches the wire; until sealed it holds the body's length.
    WriteHeader(frame.data(), body);
    return frame;
}

void SocketCrypto::SealFrame(std::vector<uint8_t>& frame) const {
    std::shared_ptr<const Key> key = RequireKey();
    // A frame too short to hold a header is read as body length 0, and the size test below then
    // refuses it.
    const size_t body = frame.size() >= HEADER ? ReadHeader(frame.data()) : 0;
    // The stored body length must account for the whole frame: with 6 in the header, 4 + 16 = 20
    // bytes. This also refuses a second sealing, because the header then holds 16, which would
    // call for 36 bytes.
    if (frame.size() < HEADER || frame.size() != HEADER + AesCbc::CiphertextSize(body)) {
        throw System::ArgumentException("not a frame made for sealing");
    }
    const size_t ciphertext = key->With([&](AesCbcContext& context) {
        return context.EncryptInPlace(std::span(frame).subspan(HEADER), body);
    });
    WriteHeader(frame.data(), ciphertext);
}

std::vector<uint8_t> SocketCrypto::EncryptWithHeadLength(std::span<const uint8_t> originBytes,
                                                         std::vector<uint8_t> storage) const {
    if (originBytes.size() < HEADER) {
        throw System::ArgumentException("a message frame needs its 4-byte header, got " +
                                        std::to_string(originBytes.size()) + " bytes");
    }
    std::shared_ptr<const Key> key = RequireKey();
    const std::span<const uint8_t> body = originBytes.subspan(HEADER);
    // Encrypted straight from the script's bytes into the frame: no copy, and no fill of memory that the
    // cipher overwrites.
    std::vector<uint8_t> frame = std::move(storage);
    // A frame of only the 4-byte header is accepted: its empty body still encrypts to one 16-byte
    // padding block, giving 20 bytes.
    frame.resize(HEADER + AesCbc::CiphertextSize(body.size()));
    const size_t ciphertext = key->With(
        [&](AesCbcContext& context) { return context.Encrypt(body, std::span(frame).subspan(HEADER)); });
    WriteHeader(frame.data(), ciphertext);
    return frame;
}

}  // namespace Framework::Network
