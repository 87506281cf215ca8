/*
 * Builds an encrypted compact token in one pass: GenerateToken fills the claims, loads the key and
 * draws an IV, then Seal joins the encoded parts with dots. The helpers in the unnamed namespace
 * supply byte views, the key and the time. Nothing is kept between calls, so a changed key setting
 * takes effect at the next token.
 */
#include "compliance/kyc.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/exceptions.h"
#include "compliance/aes_gcm_pure.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/secret_bytes.h"
#include "platform/crypto/secure_random.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/device_uuid.h"
#include "platform/engine/time.h"

namespace Framework {
namespace {

using Platform::Crypto::Base64;
using Platform::Crypto::SecretBytes;

// The span borrows the string's storage: the string must outlive it and stay unchanged meanwhile.
std::span<const uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

SecretBytes LoadKey() {
    std::optional<std::string> text = Platform::DeploySettings::Get(Kyc::KEY_SETTING);
    if (!text || text->empty()) {
        throw System::InvalidOperationException(std::string("Kyc: the deployment setting ") +
                                                Kyc::KEY_SETTING + " is missing");
    }
    std::optional<std::vector<uint8_t>> decoded = Base64::Decode(*text);
    std::fill(text->begin(), text->end(), '\0');
    // Text that does not decode becomes an empty key here; the optional still counts as set after
    // the move, so testing it below stays valid.
    SecretBytes key(decoded ? std::move(*decoded) : std::vector<uint8_t>());
    // A key of another length would give AES-192 or AES-256 under an "A128GCM" header: a token that
    // every peer refuses.
    if (!decoded || key.Size() != Kyc::KEY_SIZE) {
        throw System::InvalidOperationException(std::string("Kyc: the deployment setting ") +
                                                Kyc::KEY_SETTING + " is not 16 bytes of Base64");
    }
    return key;
}

int64_t NowSeconds() {
    const int64_t millis = Platform::Time::UtcNowMilliseconds();
    // Rounds down before 1970 too, where plain division would round towards zero: -1500 ms gives
    // -(2499 / 1000) = -2, not -1.
    return millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
}

}  // namespace

std::string Kyc::Claims::ToJson() const {
    nlohmann::ordered_json claims;
    claims["game_id"] = game_id;
    claims["user_id"] = user_id ? nlohmann::ordered_json(*user_id) : nlohmann::ordered_json(nullptr);
    claims["iat"] = iat;
    claims["exp"] = exp;
    claims["nonce"] = nonce;
    claims["intent"] = intent;
    // The assignments above accept any bytes; dump is what throws type_error on text that is not
    // UTF-8.
    try {
        return claims.dump();
    } catch (const nlohmann::json::type_error&) {
        throw System::ArgumentException("userId is not valid UTF-8");
    }
}

std::string Kyc::ProtectedHeader() {
    nlohmann::ordered_json header;
    header["alg"] = "dir";
    header["enc"] = "A128GCM";
    header["kid"] = GAME_ID;
    return header.dump();
}

std::string Kyc::Seal(const Claims& claims, std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    const std::string header = Base64::EncodeUrl(AsBytes(ProtectedHeader()));
    std::string json = claims.ToJson();
    // The additional data is the encoded header as sent, so that a changed header fails the tag.
    const std::vector<uint8_t> sealed = AesGcmPure::Encrypt(key, iv, AsBytes(json), AsBytes(header));
    std::fill(json.begin(), json.end(), '\0');
    const std::span<const uint8_t> all(sealed);
    // Encrypt's output ends with the tag, which the compact form carries as a part of its own.
    const size_t textSize = all.size() - AesGcmPure::TAG_SIZE;
    // The two adjacent dots enclose the encrypted-key part, empty because "dir" uses the shared
    // key itself.
    return header + ".." + Base64::EncodeUrl(iv) + "." + Base64::EncodeUrl(all.first(textSize)) + "." +
           Base64::EncodeUrl(all.subspan(textSize));
}

std::string Kyc::GenerateToken(const std::optional<std::string>& userId) {
    Claims claims;
    claims.user_id = userId;
    claims.iat = NowSeconds();
    claims.exp = claims.iat + TTL_SECONDS;
    claims.nonce = Platform::DeviceUuid::Generate();
    const SecretBytes key = LoadKey();
    // GCM must not meet the same IV twice under one key, so each token draws its own.
    const std::vector<uint8_t> iv = Platform::Crypto::SecureRandom::Bytes(AesGcmPure::IV_SIZE);
    return Seal(claims, key.View(), iv);
}

}  // namespace Framework
