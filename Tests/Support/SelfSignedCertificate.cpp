#include "Support/SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace korvessa::testing {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const noexcept { X509_free(certificate); }
};
struct ExtensionDeleter {
    void operator()(X509_EXTENSION* extension) const noexcept { X509_EXTENSION_free(extension); }
};
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

void require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(std::string("cannot make a test certificate: ") + what);
}

// write gets the open file and must return 1, as the PEM writers do on success; the file closes
// when the function returns or throws.
void writePEM(const std::filesystem::path& path, const auto& write) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    require(file != nullptr, "cannot open the output file");
    require(write(file.get()) == 1, "cannot write PEM");
}

}  // namespace

SelfSignedCertificate SelfSignedCertificate::writeInto(const std::filesystem::path& folder) {
    const std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key generation failed");

    const std::unique_ptr<X509, CertificateDeleter> certificate(X509_new());
    require(certificate != nullptr, "X509_new failed");
    X509* const x509 = certificate.get();
    // Version field 2 means X.509 v3, which the subject alternative name extension added below
    // needs.
    require(X509_set_version(x509, 2) == 1, "version");
    require(ASN1_INTEGER_set(X509_get_serialNumber(x509), 1) == 1, "serial number");
    // The start is set 60 seconds in the past so small clock differences do not make the
    // certificate not yet valid; the end is 24 hours from now.
    require(X509_gmtime_adj(X509_getm_notBefore(x509), -60) != nullptr, "start date");
    require(X509_gmtime_adj(X509_getm_notAfter(x509), 24L * 60 * 60) != nullptr, "end date");
    require(X509_set_pubkey(x509, key.get()) == 1, "public key");
    X509_NAME* const name = X509_get_subject_name(x509);
    const auto* commonName = reinterpret_cast<const unsigned char*>("127.0.0.1");
    require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName, -1, -1, 0) == 1, "subject");
    // Issuer equals subject, which is what makes the certificate self-signed.
    require(X509_set_issuer_name(x509, name) == 1, "issuer");

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Both the issuer and the subject certificate are x509 itself; no request, revocation list or
    // configuration database is involved.
    X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
    const std::unique_ptr<X509_EXTENSION, ExtensionDeleter> alternativeNames(
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"));
    require(alternativeNames != nullptr, "subject alternative names");
    require(X509_add_ext(x509, alternativeNames.get(), -1) == 1, "extension");
    require(X509_sign(x509, key.get(), EVP_sha256()) > 0, "signature");

    SelfSignedCertificate files{folder / "certificate.pem", folder / "private-key.pem"};
    writePEM(files.certificateFile, [&](std::FILE* file) { return PEM_write_X509(file, x509); });
    writePEM(files.privateKeyFile, [&](std::FILE* file) {
        return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return files;
}

}  // namespace korvessa::testing
