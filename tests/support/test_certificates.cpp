/*
 * Makes two separate certificate chains in memory, each a self-signed authority and a server
 * certificate signed by it. Keys and certificates are built with OpenSSL, written out as PEM text
 * and read back as Qt types. Each chain is made on first use and kept for the life of the process.
 * Only the first authority can be added to Qt's default configuration here, so a server using the
 * second chain fails verification against it.
 */
#include "support/test_certificates.h"

#include <QSslConfiguration>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace sonorell::tests {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

KeyPtr makeKey()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr) {
        throw std::runtime_error("EC key generation failed");
    }
    return KeyPtr(key, EVP_PKEY_free);
}

// `value` uses OpenSSL's configuration syntax, such as "critical,CA:TRUE".
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    // The context starts uninitialised; this clears its configuration database, as the values come
    // from the string alone.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) {
        throw std::runtime_error("certificate extension failed");
    }
    // -1 appends at the end. The certificate stores its own copy, so `ext` is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A null `issuer` and `issuerKey` give a self-signed certificate; otherwise pass both, belonging
// together.
CertPtr makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial,
                        bool authority)
{
    CertPtr cert(X509_new(), X509_free);
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, which absorbs small clock differences, until 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 30);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    // The subject must be filled in by now, or a self-signed certificate would copy an empty
    // issuer name.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (authority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        // Clients match the host against these entries, and an address needs an IP entry of its
        // own.
        addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers every field set above; a later change would
    // invalidate it.
    if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0) {
        throw std::runtime_error("certificate signing failed");
    }
    return cert;
}

QByteArray certificatePem(X509* cert)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(bio.get(), cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // `data` points into the BIO's buffer, so the bytes are copied before the BIO is freed.
    return QByteArray(data, static_cast<int>(size));
}

QByteArray keyPem(EVP_PKEY* key)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // No cipher is given, so the key is written unencrypted and needs no passphrase to read.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, static_cast<int>(size));
}

// Serials 1 and 2 keep the two certificates of one issuer distinct. The authority's key is dropped
// on return, so its chain cannot be extended later.
TestCertificates make(const char* authorityName)
{
    KeyPtr caKey = makeKey();
    CertPtr ca = makeCertificate(caKey.get(), authorityName, nullptr, nullptr, 1, true);
    KeyPtr serverKey = makeKey();
    CertPtr server = makeCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2, false);
    TestCertificates result;
    result.caCertificate = QSslCertificate(certificatePem(ca.get()), QSsl::Pem);
    result.serverCertificate = QSslCertificate(certificatePem(server.get()), QSsl::Pem);
    result.serverKey = QSslKey(keyPem(serverKey.get()), QSsl::Ec, QSsl::Pem);
    return result;
}

} // namespace

const TestCertificates& TestCertificates::instance()
{
    // If making the chain throws, the static stays unset and the next call tries again.
    static const TestCertificates certificates = make("Sonorell Test CA");
    return certificates;
}

const TestCertificates& TestCertificates::untrusted()
{
    static const TestCertificates certificates = make("Untrusted Test CA");
    return certificates;
}

void TestCertificates::trustInThisProcess()
{
    // This is a copy, so changes count only once it is set back. Repeated calls find the authority
    // present and change nothing.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const QSslCertificate& ca = instance().caCertificate;
    QList<QSslCertificate> authorities = config.caCertificates();
    if (!authorities.contains(ca)) {
        authorities << ca;
        config.setCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(config);
    }
}

} // namespace sonorell::tests
