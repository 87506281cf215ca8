/*
 * Builds RSA private keys from XML, from PEM or by generation, and uses them for PKCS#1 v1.5
 * decryption and encryption and for export. The three factories each end in Checked, so they
 * return a key only after its type, size and number consistency have passed. One table,
 * XML_ELEMENTS, drives both directions of the XML form: reading goes from element text through
 * Base64 to a big number, and writing goes the opposite way. The key object is the only state, and
 * decryption and encryption each make their own context from it.
 */
#include "platform/crypto/rsa_private_key.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <array>
#include <utility>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_exception.h"

namespace Platform::Crypto {

namespace {

// Element name, OpenSSL parameter name, and the width the XML form pads it to (0: as short as possible,
// 1: the modulus length, 2: half of it).
struct XmlElement {
    const char* Name;
    const char* Param;
    // For a 2048-bit key with exponent 65537, ToXml turns 0 into 3 bytes, 1 into 256 and 2 into
    // 128.
    int Width;
};

// ToXml writes the elements in this order, while FromXml looks each up by name and so accepts them
// in any order. Both go through the whole table, so a new row changes what is required on reading
// as well as what is written.
constexpr std::array<XmlElement, 8> XML_ELEMENTS{{
    {"Modulus", OSSL_PKEY_PARAM_RSA_N, 1},
    {"Exponent", OSSL_PKEY_PARAM_RSA_E, 0},
    {"P", OSSL_PKEY_PARAM_RSA_FACTOR1, 2},
    {"Q", OSSL_PKEY_PARAM_RSA_FACTOR2, 2},
    {"DP", OSSL_PKEY_PARAM_RSA_EXPONENT1, 2},
    {"DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2, 2},
    {"InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1, 2},
    {"D", OSSL_PKEY_PARAM_RSA_D, 1},
}};

// Overwrites decoded key bytes when they go out of scope.
class WipedBytes {
  public:
    explicit WipedBytes(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}
    ~WipedBytes() { OPENSSL_cleanse(_bytes.data(), _bytes.size()); }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
    const std::vector<uint8_t>& Bytes() const { return _bytes; }

  private:
    std::vector<uint8_t> _bytes;
};

// Returns a view into xml, which must outlive the result. The search is plain text matching on the
// exact tag, so "<D>" does not match "<DP>", and an opening tag with attributes counts as missing.
std::string_view ElementText(std::string_view xml, std::string_view name) {
    std::string open = "<" + std::string(name) + ">";
    std::string close = "</" + std::string(name) + ">";
    size_t start = xml.find(open);
    if (start == std::string_view::npos) {
        throw CryptoException("RSA key XML lacks the element " + std::string(name));
    }
    start += open.size();
    size_t end = xml.find(close, start);
    if (end == std::string_view::npos) {
        throw CryptoException("RSA key XML element " + std::string(name) + " is not closed");
    }
    // Searching on from the closing tag finds a second element of the same name, which would leave
    // it unclear which number is meant.
    if (xml.find(open, end) != std::string_view::npos) {
        throw CryptoException("RSA key XML repeats the element " + std::string(name));
    }
    return xml.substr(start, end - start);
}

BignumPtr ElementNumber(std::string_view xml, std::string_view name) {
    std::optional<std::vector<uint8_t>> decoded = Base64::Decode(ElementText(xml, name));
    // An element that decodes to no bytes is refused too, since it would otherwise become the
    // number zero.
    if (!decoded || decoded->empty()) {
        throw CryptoException("RSA key XML element " + std::string(name) + " is not Base64");
    }
    WipedBytes bytes(std::move(*decoded));
    BignumPtr number(BN_secure_new());
    // BN_bin2bn reads the bytes as big-endian, so 01 00 01 becomes 65537, and leading zero bytes
    // do not change the value.
    if (!number || !BN_bin2bn(bytes.Bytes().data(), static_cast<int>(bytes.Bytes().size()), number.get())) {
        throw CryptoException::FromOpenSsl("RSA key XML element " + std::string(name) + " is unusable");
    }
    return number;
}

EvpPkeyCtxPtr NewRsaContext() {
    EvpPkeyCtxPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    if (!context) {
        throw CryptoException::FromOpenSsl("RSA is not available");
    }
    return context;
}

EvpPkeyCtxPtr NewKeyContext(EVP_PKEY* key) {
    EvpPkeyCtxPtr context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!context) {
        throw CryptoException::FromOpenSsl("RSA context could not be made");
    }
    return context;
}

BignumPtr KeyNumber(const EVP_PKEY* key, const char* param) {
    BIGNUM* raw = nullptr;
    // With raw null, OpenSSL allocates the number and the caller owns it, hence the handle around
    // the result.
    if (!EVP_PKEY_get_bn_param(key, param, &raw)) {
        throw CryptoException::FromOpenSsl("RSA key number is unavailable");
    }
    return BignumPtr(raw);
}

// Copies by length, because the BIO owns the data and does not end it with a NUL.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(length));
}

}  // namespace

RsaPrivateKey::RsaPrivateKey(EvpPkeyPtr key) : _key(std::move(key)) {}

// Takes ownership, so a refused key is freed as the exception leaves. The type is tested first
// because the size limit and the messages after it are meant for RSA keys.
RsaPrivateKey RsaPrivateKey::Checked(EvpPkeyPtr key) {
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        throw CryptoException("the key is not an RSA key");
    }
    RsaPrivateKey result(std::move(key));
    if (result.Bits() < MIN_BITS) {
        throw CryptoException("the RSA key has " + std::to_string(result.Bits()) + " bits, fewer than " +
                              std::to_string(MIN_BITS));
    }
    // A key whose numbers do not belong together would decrypt every frame to garbage; refuse it here.
    EvpPkeyCtxPtr context = NewKeyContext(result._key.get());
    if (EVP_PKEY_pairwise_check(context.get()) != 1) {
        throw CryptoException::FromOpenSsl("the RSA key's numbers are inconsistent");
    }
    return result;
}

RsaPrivateKey RsaPrivateKey::FromXml(std::string_view xml) {
    ParamBuildPtr builder(OSSL_PARAM_BLD_new());
    if (!builder) {
        throw CryptoException::FromOpenSsl("RSA key parameters could not be made");
    }
    // The builder refers to the numbers until the parameters are made, so they live in this scope.
    std::array<BignumPtr, XML_ELEMENTS.size()> numbers;
    for (size_t i = 0; i < XML_ELEMENTS.size(); ++i) {
        numbers[i] = ElementNumber(xml, XML_ELEMENTS[i].Name);
        if (!OSSL_PARAM_BLD_push_BN(builder.get(), XML_ELEMENTS[i].Param, numbers[i].get())) {
            throw CryptoException::FromOpenSsl("RSA key parameters could not be made");
        }
    }
    ParamsPtr params(OSSL_PARAM_BLD_to_param(builder.get()));
    if (!params) {
        throw CryptoException::FromOpenSsl("RSA key parameters could not be made");
    }
    EvpPkeyCtxPtr context = NewRsaContext();
    EVP_PKEY* raw = nullptr;
    if (EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &raw, EVP_PKEY_KEYPAIR, params.get()) != 1) {
        throw CryptoException::FromOpenSsl("RSA key XML does not form a key");
    }
    return Checked(EvpPkeyPtr(raw));
}

RsaPrivateKey RsaPrivateKey::FromPem(std::string_view pem) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) {
        throw CryptoException::FromOpenSsl("PEM buffer could not be made");
    }
    EVP_PKEY* raw = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
    if (!raw) {
        throw CryptoException::FromOpenSsl("PEM text holds no private key");
    }
    return Checked(EvpPkeyPtr(raw));
}

RsaPrivateKey RsaPrivateKey::Generate(int bits) {
    EvpPkeyCtxPtr context = NewRsaContext();
    EVP_PKEY* raw = nullptr;
    if (EVP_PKEY_keygen_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), bits) != 1 ||
        EVP_PKEY_generate(context.get(), &raw) != 1) {
        throw CryptoException::FromOpenSsl("RSA key generation failed");
    }
    // A size below MIN_BITS that OpenSSL is willing to generate is still refused here, just as a
    // key read from text would be.
    return Checked(EvpPkeyPtr(raw));
}

int RsaPrivateKey::Bits() const {
    return EVP_PKEY_get_bits(_key.get());
}

int RsaPrivateKey::SizeBytes() const {
    return EVP_PKEY_get_size(_key.get());
}

std::vector<uint8_t> RsaPrivateKey::DecryptPkcs1(std::span<const uint8_t> ciphertext) const {
    // A 2048-bit key takes exactly 256 bytes, so a ciphertext whose leading zero bytes were
    // dropped must be padded back before this call.
    if (ciphertext.size() != static_cast<size_t>(SizeBytes())) {
        throw CryptoException("RSA ciphertext has " + std::to_string(ciphertext.size()) + " bytes, not " +
                              std::to_string(SizeBytes()));
    }
    EvpPkeyCtxPtr context = NewKeyContext(_key.get());
    if (EVP_PKEY_decrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
        throw CryptoException::FromOpenSsl("RSA decryption could not start");
    }
    // The first call, without an output buffer, only reports how much room is needed. The second
    // writes the plaintext and sets length to its true size.
    size_t length = 0;
    if (EVP_PKEY_decrypt(context.get(), nullptr, &length, ciphertext.data(), ciphertext.size()) != 1) {
        throw CryptoException::FromOpenSsl("RSA decryption failed");
    }
    std::vector<uint8_t> plaintext(length);
    if (EVP_PKEY_decrypt(context.get(), plaintext.data(), &length, ciphertext.data(), ciphertext.size()) !=
        1) {
        // Cleared before the throw frees it, so that nothing the failed attempt wrote stays in
        // released memory.
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        throw CryptoException::FromOpenSsl("RSA decryption failed");
    }
    // The padding is gone by now: for a 16-byte message under a 2048-bit key the vector shrinks
    // from 256 bytes to 16.
    plaintext.resize(length);
    return plaintext;
}

// PKCS#1 v1.5 padding takes at least 11 bytes, so a 2048-bit key accepts at most 245 bytes here,
// and longer input throws. The padding is random, so encrypting the same plaintext twice gives
// different ciphertexts.
std::vector<uint8_t> RsaPrivateKey::EncryptPkcs1(std::span<const uint8_t> plaintext) const {
    EvpPkeyCtxPtr context = NewKeyContext(_key.get());
    if (EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
        throw CryptoException::FromOpenSsl("RSA encryption could not start");
    }
    size_t length = 0;
    if (EVP_PKEY_encrypt(context.get(), nullptr, &length, plaintext.data(), plaintext.size()) != 1) {
        throw CryptoException::FromOpenSsl("RSA encryption failed");
    }
    std::vector<uint8_t> ciphertext(length);
    if (EVP_PKEY_encrypt(context.get(), ciphertext.data(), &length, plaintext.data(), plaintext.size()) !=
        1) {
        throw CryptoException::FromOpenSsl("RSA encryption failed");
    }
    ciphertext.resize(length);
    return ciphertext;
}

std::string RsaPrivateKey::ToXml() const {
    int size = SizeBytes();
    std::string xml = "<RSAKeyValue>";
    for (const XmlElement& element : XML_ELEMENTS) {
        BignumPtr number = KeyNumber(_key.get(), element.Param);
        int width = element.Width == 1   ? size
                    : element.Width == 2 ? (size + 1) / 2
                                         : BN_num_bytes(number.get());
        std::vector<uint8_t> bytes(static_cast<size_t>(width));
        // Pads with zeros on the left up to width, and returns -1 when the number needs more
        // bytes, as a factor longer than half the modulus would.
        if (BN_bn2binpad(number.get(), bytes.data(), width) != width) {
            throw CryptoException("RSA key number does not fit the XML form");
        }
        WipedBytes wiped(std::move(bytes));
        xml +=
            "<" + std::string(element.Name) + ">" + Base64::Encode(wiped.Bytes()) + "</" + element.Name + ">";
    }
    xml += "</RSAKeyValue>";
    return xml;
}

// Writes the "BEGIN PUBLIC KEY" form, which carries just the modulus and the public exponent.
std::string RsaPrivateKey::PublicKeyPem() const {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), _key.get()) != 1) {
        throw CryptoException::FromOpenSsl("public key PEM could not be written");
    }
    return BioText(bio.get());
}

}  // namespace Platform::Crypto
