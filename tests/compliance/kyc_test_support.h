// Reading KYC tokens back in tests, with OpenSSL's AES-GCM as the decryptor (not the code under test).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace KycTest {

// The five parts of a compact token, split at its dots.
std::vector<std::string> Parts(const std::string& token);
// RFC 4648 section 5 without padding; nothing for a character outside that alphabet or for padding.
std::optional<std::vector<uint8_t>> DecodeUrl(const std::string& text);
// The claims text, or nothing when the tag does not verify under `key` with the header as additional data.
std::optional<std::string> Open(const std::string& token, const std::vector<uint8_t>& key);
// 16 random bytes and their standard Base64, for the key setting.
std::vector<uint8_t> RandomKey();
std::string Base64Of(const std::vector<uint8_t>& bytes);

}  // namespace KycTest
