// Feeds hostile bytes to everything a game server (or someone in its place) can make the client decrypt:
// key frames, payloads, and the key text forms read from settings.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/exceptions.h"
#include "network/socket_crypto.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/rsa_private_key.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"

namespace {

using Framework::Network::SocketCrypto;
using Platform::Crypto::Base64;
using Platform::Crypto::RsaPrivateKey;

struct Fixture {
    Fixture() : key(RsaPrivateKey::Generate(2048)) {
        nlohmann::json settings = {{SocketCrypto::PRIVATE_KEY_SETTING, key.ToXml()},
                                   {SocketCrypto::IV_SETTING, "3141592653589793"}};
        Platform::DeploySettings::LoadFromText(settings.dump());
        std::string keyText = "fuzz-session-key";
        keyed.SetKey(
            key.EncryptPkcs1(std::span(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size())));
    }
    RsaPrivateKey key;
    SocketCrypto keyed;
};

Fixture& State() {
    static Fixture fixture;
    return fixture;
}

void KeyFrame(std::span<const uint8_t> data) {
    // Most random frames have the wrong length; shaping some to the key size reaches the padding check.
    std::vector<uint8_t> frame(data.begin(), data.end());
    if (!frame.empty() && (frame[0] & 1)) {
        frame.resize(static_cast<size_t>(State().key.SizeBytes()));
    }
    SocketCrypto crypto;
    try {
        crypto.SetKey(frame);
    } catch (const System::Exception&) {
        if (crypto.HasKey()) {
            std::abort();
        }
        return;
    }
    // A key that was taken is a usable key.
    if (crypto.Decrypt(crypto.Encrypt(data)) != std::vector<uint8_t>(data.begin(), data.end())) {
        std::abort();
    }
}

void Payload(std::span<const uint8_t> data) {
    std::vector<uint8_t> plaintext;
    try {
        plaintext = State().keyed.Decrypt(data);
    } catch (const System::Exception&) {
        return;
    }
    // With a fixed IV and canonical padding, a payload that decrypts is exactly what its plaintext
    // encrypts to.
    if (State().keyed.Encrypt(plaintext) != std::vector<uint8_t>(data.begin(), data.end())) {
        std::abort();
    }
}

void KeyXml(std::span<const uint8_t> data) {
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    try {
        RsaPrivateKey key = RsaPrivateKey::FromXml(text);
        if (RsaPrivateKey::FromXml(key.ToXml()).ToXml() != key.ToXml()) {
            std::abort();
        }
    } catch (const System::Exception&) {
    }
}

void Base64Text(std::span<const uint8_t> data) {
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::optional<std::vector<uint8_t>> decoded = Base64::Decode(text);
    if (decoded && Base64::Decode(Base64::Encode(*decoded)) != decoded) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Platform::Debug::SetConsoleEnabled(false);
    State();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            KeyFrame(rest);
            break;
        case 1:
            Payload(rest);
            break;
        case 2:
            KeyXml(rest);
            break;
        default:
            Base64Text(rest);
            break;
    }
    return 0;
}
