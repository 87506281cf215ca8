// The payload cipher of one game-server connection: the key step that turns the server's RSA-encrypted
// first frame into an AES-CBC key, and the per-message encryption and decryption after it.
//
// Each connection owns one SocketCrypto, so several keyed connections can run at once. The key schedule
// is made once per key step and reused by every message. Threading: SetKey and Decrypt run on the
// connection's worker while Encrypt runs on the main thread (and large sends are sealed on the worker);
// every operation takes its own snapshot of the current key and a cipher context no other operation holds,
// so all of them may overlap, and a key step only affects operations that start after it. The RSA private key
// ("socket_rsa_private_key_xml") and the IV ("socket_aes_iv") are deployment settings shared by every
// connection; their values are never logged.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Framework::Network {

class SocketCrypto {
  public:
    static constexpr const char* PRIVATE_KEY_SETTING = "socket_rsa_private_key_xml";
    static constexpr const char* IV_SETTING = "socket_aes_iv";

    SocketCrypto();
    ~SocketCrypto();
    SocketCrypto(const SocketCrypto&) = delete;
    SocketCrypto& operator=(const SocketCrypto&) = delete;

    // When true, connections run the plaintext variant and never call this class. Read by each connection
    // when its TCP connection comes up; default false.
    static bool Disable();
    static void SetDisable(bool disable);

    // Decrypts with the deployment's private key (PKCS#1 v1.5, not OAEP) and reads the result as UTF-8.
    // Throws Platform::Crypto::CryptoException when the key setting is missing or malformed (logged once,
    // without its value) or the bytes do not decrypt.
    static std::string RSADecrypt(std::span<const uint8_t> bytes);

    // The key step: forgets the current key, decrypts the key text with RSADecrypt and keys AES-CBC with
    // its UTF-8 bytes and the IV setting's UTF-8 bytes. Throws CryptoException when the frame does not
    // decrypt, the key text is not 16, 24 or 32 bytes, or the IV setting is missing or not 16 bytes; the
    // connection then stays without a key.
    void SetKey(std::span<const uint8_t> encryptedKeyBytes);
    bool HasKey() const;
    // Forgets the key (the next connection's key step sets a new one).
    void ClearKey();

    // One complete AES-CBC/PKCS#7 encryption of the whole array: P bytes give 16 * (P / 16 + 1) bytes.
    // Throws System::InvalidOperationException without a key.
    std::vector<uint8_t> Encrypt(std::span<const uint8_t> originBytes) const;
    // One complete decryption. Throws CryptoException when the length is not a positive multiple of 16 or
    // the padding is bad, System::InvalidOperationException without a key.
    std::vector<uint8_t> Decrypt(std::span<const uint8_t> originBytes) const;
    // The same into `out`, whose memory is reused: it ends holding the plaintext.
    void DecryptTo(std::span<const uint8_t> originBytes, std::vector<uint8_t>& out) const;

    // The wire frame of a script frame: drops its first 4 bytes (the script's own header, whatever they
    // hold), encrypts the rest and prefixes the ciphertext length as 4 bytes big-endian. Throws
    // System::ArgumentException for a frame shorter than 4 bytes.
    // `storage` is an array whose memory (not its contents) the frame may use.
    std::vector<uint8_t> EncryptWithHeadLength(std::span<const uint8_t> originBytes,
                                               std::vector<uint8_t> storage = {}) const;
    // EncryptWithHeadLength in two steps, so that the copy and the encryption may run on different
    // threads: the script frame copied with room for the ciphertext (its header then holds the body's
    // length), and the encryption of such a frame in place into the wire frame.
    static std::vector<uint8_t> FrameForSealing(std::span<const uint8_t> originBytes,
                                                std::vector<uint8_t> storage = {});
    void SealFrame(std::vector<uint8_t>& frame) const;

  private:
    class Key;
    std::shared_ptr<const Key> CurrentKey() const;
    // Throws System::InvalidOperationException without a key.
    std::shared_ptr<const Key> RequireKey() const;

    mutable std::mutex _keyLock;
    std::shared_ptr<const Key> _aes;
};

}  // namespace Framework::Network
