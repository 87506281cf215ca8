// The identity token: Kyc::GenerateToken whole (claims, random nonce and IV, encryption, encoding), and its
// encryption alone with the self-contained AesGcmPure, each beside OpenSSL's EVP AES-128-GCM encrypting the
// same claims under the same additional data in the same run. The run ends with the times per operation
// and the ratios to OpenSSL.
#include <openssl/evp.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compliance/aes_gcm_pure.h"
#include "compliance/kyc.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/secure_random.h"
#include "platform/device/deploy_settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What one token encrypts: claims of a typical user id, under the encoded header.
struct Material {
    Bytes key = Platform::Crypto::SecureRandom::Bytes(16);
    Bytes iv = Platform::Crypto::SecureRandom::Bytes(12);
    std::string claims;
    std::string header;

    Material() {
        const std::string text = Framework::Kyc::ProtectedHeader();
        header = Platform::Crypto::Base64::EncodeUrl(std::vector<uint8_t>(text.begin(), text.end()));
        Framework::Kyc::Claims c;
        c.user_id = "player-1234567890";
        c.iat = 1767225600;
        c.exp = c.iat + Framework::Kyc::TTL_SECONDS;
        c.nonce = "3f2b8c1e-6a4d-4e8f-9b7a-0c1d2e3f4a5b";
        claims = c.ToJson();
    }
    std::span<const uint8_t> Claims() const {
        return {reinterpret_cast<const uint8_t*>(claims.data()), claims.size()};
    }
    std::span<const uint8_t> Aad() const {
        return {reinterpret_cast<const uint8_t*>(header.data()), header.size()};
    }
};

const Material& TheMaterial() {
    static const Material material;
    return material;
}

void GenerateToken(benchmark::State& state) {
    const Bytes key = Platform::Crypto::SecureRandom::Bytes(16);
    Platform::DeploySettings::LoadFromText(
        nlohmann::json{{Framework::Kyc::KEY_SETTING, Platform::Crypto::Base64::Encode(key)}}.dump());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Framework::Kyc::GenerateToken("player-1234567890"));
    }
    Platform::DeploySettings::Clear();
    state.SetLabel("GenerateToken");
}
BENCHMARK(GenerateToken);

void AesGcmPureEncrypt(benchmark::State& state) {
    const Material& m = TheMaterial();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Framework::AesGcmPure::Encrypt(m.key, m.iv, m.Claims(), m.Aad()));
    }
    state.SetLabel("AesGcmPure");
}
BENCHMARK(AesGcmPureEncrypt);

// The peer: a fresh context per token, as a token generator holds none between tokens.
void OpenSslAes128Gcm(benchmark::State& state) {
    const Material& m = TheMaterial();
    for (auto _ : state) {
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                &EVP_CIPHER_CTX_free);
        Bytes out(m.claims.size() + 16);
        int written = 0;
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_gcm(), nullptr, m.key.data(), m.iv.data());
        EVP_EncryptUpdate(context.get(), nullptr, &written, m.Aad().data(),
                          static_cast<int>(m.header.size()));
        EVP_EncryptUpdate(context.get(), out.data(), &written, m.Claims().data(),
                          static_cast<int>(m.claims.size()));
        EVP_EncryptFinal_ex(context.get(), out.data() + m.claims.size(), &written);
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, out.data() + m.claims.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("OpenSSL AES-128-GCM");
}
BENCHMARK(OpenSslAes128Gcm);

// Prints the runs as usual, then ns per operation and the ratios to OpenSSL (the fastest of repeated runs).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) {
                continue;
            }
            const double ns = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            const auto [at, fresh] = results_.try_emplace(run.report_label, ns);
            if (!fresh) {
                at->second = std::min(at->second, ns);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto peer = results_.find("OpenSSL AES-128-GCM");
        if (peer == results_.end()) {
            return;
        }
        auto& out = GetOutputStream();
        out << fmt::format("\nns per operation and ratio to {} ({:.0f} ns):\n", peer->first, peer->second);
        for (const char* name : {"GenerateToken", "AesGcmPure"}) {
            const auto found = results_.find(name);
            if (found != results_.end()) {
                out << fmt::format("  {:<14} {:9.0f} ns   ratio {:6.1f}\n", name, found->second,
                                   found->second / peer->second);
            }
        }
    }

  private:
    std::map<std::string, double> results_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
