#include "network/socket_crypto.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/exceptions.h"
#include "platform/crypto/aes_cbc.h"
#include "platform/crypto/rsa_private_key.h"
#include "platform/device/deploy_settings.h"

namespace {

using Framework::Network::SocketCrypto;
using Platform::Crypto::AesCbc;
using Platform::Crypto::RsaPrivateKey;
using Bytes = std::vector<uint8_t>;

const std::string IV = "5550123498761234";

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class SocketCryptoThreadedTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        key_ = std::make_unique<RsaPrivateKey>(RsaPrivateKey::Generate(2048));
        nlohmann::json settings = {{SocketCrypto::PRIVATE_KEY_SETTING, key_->ToXml()},
                                   {SocketCrypto::IV_SETTING, IV}};
        ASSERT_TRUE(Platform::DeploySettings::LoadFromText(settings.dump()));
    }
    static void TearDownTestSuite() {
        Platform::DeploySettings::Clear();
        key_.reset();
    }

    static Bytes KeyFrame(const std::string& keyText) { return key_->EncryptPkcs1(ToBytes(keyText)); }
    static AesCbc Server(const std::string& keyText) { return AesCbc(ToBytes(keyText), ToBytes(IV)); }

    static inline std::unique_ptr<RsaPrivateKey> key_;
};

// Two keyed connections at once: each worker runs its key step and decrypts its server's messages while
// the main-thread side of each encrypts, and nothing of one connection leaks into the other.
TEST_F(SocketCryptoThreadedTest, TwoKeyedConnectionsRunAtOnce) {
    const std::string keys[] = {"first-server-key", "the-second-servers-key-32-bytes!"};
    SocketCrypto connections[2];
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < 2; ++c) {
        // The worker: key step, then decryption of what the server sends.
        threads.emplace_back([&, c] {
            connections[c].SetKey(KeyFrame(keys[c]));
            AesCbc server = Server(keys[c]);
            for (int i = 0; i < 300; ++i) {
                std::string message = "server " + std::to_string(c) + " message " + std::to_string(i);
                if (connections[c].Decrypt(server.Encrypt(ToBytes(message))) != ToBytes(message)) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    threads.clear();
    for (int c = 0; c < 2; ++c) {
        // The senders, one per connection, at the same time.
        threads.emplace_back([&, c] {
            AesCbc server = Server(keys[c]);
            for (int i = 0; i < 300; ++i) {
                std::string message = "client " + std::to_string(c) + " message " + std::to_string(i);
                Bytes wire = connections[c].EncryptWithHeadLength(ToBytes("HEAD" + message));
                if (server.Decrypt(Bytes(wire.begin() + 4, wire.end())) != ToBytes(message)) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
}

// A key step on the worker while the main thread is still encrypting: every message is encrypted whole
// under one key or the other, never a mixture, and nothing races.
TEST_F(SocketCryptoThreadedTest, KeyStepDuringEncryptionUsesOneKeyPerMessage) {
    const std::string oldKey = "old-key-16-bytes";
    const std::string newKey = "new-key-16-bytes";
    SocketCrypto connection;
    connection.SetKey(KeyFrame(oldKey));
    Bytes newFrame = KeyFrame(newKey);
    Bytes oldFrame = KeyFrame(oldKey);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            connection.SetKey(i % 2 == 0 ? newFrame : oldFrame);
        }
        done = true;
    });
    AesCbc oldServer = Server(oldKey);
    AesCbc newServer = Server(newKey);
    Bytes body = ToBytes("a message encrypted while the key changes");
    Bytes underOld = oldServer.Encrypt(body);
    Bytes underNew = newServer.Encrypt(body);
    int mixed = 0;
    while (!done) {
        try {
            Bytes ciphertext = connection.Encrypt(body);
            if (ciphertext != underOld && ciphertext != underNew) {
                ++mixed;
            }
        } catch (const System::InvalidOperationException&) {
            // Between forgetting the old key and installing the new one there is none; the connection
            // is not reported usable then, so nothing would be sent.
        }
    }
    worker.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_TRUE(connection.HasKey());
    EXPECT_EQ(connection.Encrypt(body), underOld);
}

}  // namespace
