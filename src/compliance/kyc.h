// The identity-verification (KYC) token: a short-lived claims object naming the game, the player and the
// intent, encrypted for the KYC service as a JWE compact serialization with direct key agreement ("dir")
// and "A128GCM". The 16-byte key shared with the service is the deployment setting KEY_SETTING (standard
// Base64); it is read at each call and never logged. Safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Framework {

class Kyc {
  public:
    Kyc() = delete;

    static constexpr const char* KEY_SETTING = "kyc_key_b64";
    static constexpr const char* GAME_ID = "nubos";
    static constexpr int64_t TTL_SECONDS = 3600;
    static constexpr const char* INTENT = "kyc.submit";
    static constexpr size_t KEY_SIZE = 16;

    struct Claims {
        std::string game_id = GAME_ID;
        // Written as JSON null when absent.
        std::optional<std::string> user_id;
        int64_t iat = 0;
        int64_t exp = 0;
        std::string nonce;
        std::string intent = INTENT;

        // Compact JSON, members in the order above. Throws System::ArgumentException when the user id is
        // not valid UTF-8 (a peer could not read it back as the same text).
        std::string ToJson() const;
    };

    // A token for the player, issued now (engine clock) and valid for TTL_SECONDS, with a fresh nonce and
    // a fresh random IV. Throws System::InvalidOperationException when the key setting is missing or is not
    // 16 bytes of Base64 (the message names the setting, never its value), and System::ArgumentException
    // for a user id that is not valid UTF-8.
    static std::string GenerateToken(const std::optional<std::string>& userId);

    // The protected header: {"alg":"dir","enc":"A128GCM","kid":"nubos"}.
    static std::string ProtectedHeader();
    // The compact token of these claims under this key and IV (16 and 12 bytes); what GenerateToken
    // returns once it has chosen them.
    static std::string Seal(const Claims& claims, std::span<const uint8_t> key, std::span<const uint8_t> iv);
};

}  // namespace Framework
