#include "certificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace vendorsim {
namespace {

// The free function is a template argument, so the deleter holds no state. It has to return void:
// BIO_free, which returns int, would not fit where BIO_free_all does.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

constexpr long kValiditySeconds = 30L * 24 * 3600;

void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("certificate issue failed: ") + what);
    }
}

KeyPtr NewKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

// The certificate stores its own copy, so the extension is freed here, before the check that may
// throw. The value also serves as the error text.
void AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
    Check(extension != nullptr, value);
    const int added = X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
    Check(added == 1, value);
}

// issuer == nullptr makes a self-signed CA certificate.
CertPtr NewCertificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key) {
    CertPtr cert(X509_new());
    Check(cert != nullptr, "X509_new");
    X509* x = cert.get();
    Check(X509_set_version(x, 2) == 1, "version");

    unsigned char serial_bytes[16];
    Check(RAND_bytes(serial_bytes, sizeof(serial_bytes)) == 1, "serial");
    serial_bytes[0] &= 0x7f;
    BnPtr serial(BN_bin2bn(serial_bytes, sizeof(serial_bytes), nullptr));
    Check(serial && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x)) != nullptr, "serial");

    Check(X509_gmtime_adj(X509_getm_notBefore(x), -3600) != nullptr, "not before");
    Check(X509_gmtime_adj(X509_getm_notAfter(x), kValiditySeconds) != nullptr, "not after");
    Check(X509_set_pubkey(x, key) == 1, "public key");

    X509_NAME* name = X509_get_subject_name(x);
    Check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("vendor-sim"), -1, -1, 0) == 1,
          "organisation");
    Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0) == 1,
          "common name");
    Check(X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name) == 1, "issuer");

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer ? issuer : x, x, nullptr, nullptr, 0);
    AddExtension(x, &ctx, NID_subject_key_identifier, "hash");
    AddExtension(x, &ctx, NID_authority_key_identifier, "keyid:always");
    if (issuer == nullptr) {
        AddExtension(x, &ctx, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        AddExtension(x, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(x, &ctx, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(x, &ctx, NID_key_usage, "critical,digitalSignature");
        AddExtension(x, &ctx, NID_ext_key_usage, "serverAuth");
        const std::string names = std::string("IP:127.0.0.1,DNS:localhost") +
                                  (std::string(common_name) == "127.0.0.1" ? "" : ",IP:" + std::string(common_name));
        AddExtension(x, &ctx, NID_subject_alt_name, names.c_str());
    }
    Check(X509_sign(x, issuer_key ? issuer_key : key, EVP_sha256()) > 0, "signature");
    return cert;
}

std::string ToPem(const std::function<int(BIO*)>& write) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    Check(bio != nullptr && write(bio.get()) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

Certificates IssueLocalCertificates(const std::string& address) {
    KeyPtr ca_key = NewKey();
    CertPtr ca = NewCertificate(ca_key.get(), "vendor-sim local CA", nullptr, nullptr);
    KeyPtr server_key = NewKey();
    CertPtr server = NewCertificate(server_key.get(), address.c_str(), ca.get(), ca_key.get());

    Certificates certificates;
    certificates.ca_cert_pem = ToPem([&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); });
    certificates.server_cert_pem = ToPem([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); });
    certificates.server_key_pem = ToPem([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return certificates;
}

}  // namespace vendorsim
