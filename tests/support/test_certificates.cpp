/*
 * Builds a self-signed P-256 authority and a server certificate signed by it with OpenSSL, then
 * writes both certificates and the server's key as PEM. The constructor drives the helpers: for
 * each certificate it generates a key, fills in the common fields, sets the issuer, adds
 * extensions and signs last, because the signature covers everything set before it. OpenSSL
 * objects are held in smart pointers, so an exception thrown by Check releases them. The
 * authority's private key is never written out and is gone when the constructor returns.
 */
#include "support/test_certificates.h"

#include <arpa/inet.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace TestSupport {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
// Closing also flushes, so the PEM data reaches the file when the FilePtr leaves the writing
// function.
struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertificatePtr = std::unique_ptr<X509, CertificateFree>;
using FilePtr = std::unique_ptr<FILE, FileClose>;

void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("TestCertificates: ") + what + " failed");
    }
}

KeyPtr NewKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

// `value` uses OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. The context names subject and issuer because "hash" is computed from the subject's key
// and "keyid" is copied from the issuer's key identifier.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    Check(extension != nullptr, "certificate extension");
    const int added = X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one is freed here, before Check can throw.
    X509_EXTENSION_free(extension);
    Check(added == 1, "adding an extension");
}

CertificatePtr NewCertificate(EVP_PKEY* key, const std::string& commonName) {
    CertificatePtr certificate(X509_new());
    Check(certificate != nullptr, "X509_new");
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    unsigned char serial[16];
    Check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // With the top bit clear the serial's DER integer fits in 16 bytes; otherwise a leading zero
    // byte would be needed to keep it positive. 0x9A, for example, becomes 0x1A.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    // Starting an hour in the past tolerates small clock differences; the end is 24 hours from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key);
    // The name still belongs to the certificate, so it is edited in place and not freed. The
    // issuer is left for the caller to set.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return certificate;
}

bool IsIpAddress(const std::string& text) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

std::string AlternativeNames(const std::vector<std::string>& hostNames) {
    std::string out;
    for (const auto& host : hostNames) {
        if (!out.empty()) {
            out += ",";
        }
        out += (IsIpAddress(host) ? "IP:" : "DNS:") + host;
    }
    return out;
}

FilePtr OpenForWriting(const std::filesystem::path& path) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    Check(file != nullptr, "opening a PEM file");
    return file;
}

void WriteCertificate(const std::filesystem::path& path, X509* certificate) {
    const FilePtr file = OpenForWriting(path);
    Check(PEM_write_X509(file.get(), certificate) == 1, "writing a certificate");
}

void WriteKey(const std::filesystem::path& path, EVP_PKEY* key) {
    const FilePtr file = OpenForWriting(path);
    // The null cipher leaves the key unencrypted, so it loads without a passphrase.
    Check(PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "writing a key");
}

}  // namespace

TestCertificates::TestCertificates(const std::filesystem::path& directory,
                                   const std::vector<std::string>& hostNames)
    : caFile_(directory / "ca.pem"),
      certificateFile_(directory / "server.pem"),
      keyFile_(directory / "server.key") {
    const KeyPtr caKey = NewKey();
    const CertificatePtr ca = NewCertificate(caKey.get(), "reelshell test CA");
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must be added before the server's authority key identifier, which is copied from it.
    AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    // X509_sign returns the signature's length, or 0 on failure.
    Check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "signing the CA");

    const KeyPtr serverKey = NewKey();
    const CertificatePtr server =
        NewCertificate(serverKey.get(), hostNames.empty() ? std::string("server") : hostNames.front());
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    // Without host names the certificate has the common name "server" and no alternative names.
    if (!hostNames.empty()) {
        AddExtension(server.get(), ca.get(), NID_subject_alt_name, AlternativeNames(hostNames));
    }
    Check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "signing the server certificate");

    WriteCertificate(caFile_, ca.get());
    WriteCertificate(certificateFile_, server.get());
    WriteKey(keyFile_, serverKey.get());
}

}  // namespace TestSupport
