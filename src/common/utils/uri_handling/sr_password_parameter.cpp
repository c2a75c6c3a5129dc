/*
 * Reads the password of a link and tries to decrypt it. setValue stores the raw text first, then
 * calls decrypt, which wraps decryptBytes and turns its exceptions into a log entry and a failed
 * result; a success overwrites the raw text. decryptBytes decodes Base64, fetches key and IV
 * through setting and runs OpenSSL's AES-256-CBC with PKCS#7 padding. Key and IV are fetched anew
 * for each decryption, so the class keeps no copy of them.
 */
#include "common/utils/uri_handling/sr_password_parameter.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/uri_handling/url_util.h"
#include "utils/logger/logger.h"

#include <memory>

#include <openssl/err.h>
#include <openssl/evp.h>

namespace sonorell {

namespace {

constexpr int kKeyLength = 32;
constexpr int kIvLength = 16;
constexpr int kBlockLength = 16;

// The program's own key and IV, shared with whoever produces demo links so that their links work
// out of the box; a deployment's protected settings may name others.
constexpr const char* kDefaultKey = "Mq7#vbTzh2Wk9pLx4sNd8gRf6jYc3HuA";
constexpr const char* kDefaultIv = "Zk4Wq8Ht2Bn6Vx9P";

// Falls back when settings is null or the configured text is empty; a configured value of the
// wrong size throws instead. OpenSSL gets bare pointers without a length, so the size must be
// checked here, in UTF-8 bytes and not characters, or a short key would be read past its end.
QByteArray setting(
    const std::shared_ptr<ISRSIH>& settings, SRSIKey key, const char* fallback, int length, const char* name)
{
    const QByteArray configured = settings ? settings->getSync(key).toUtf8() : QByteArray();
    const QByteArray bytes = configured.isEmpty() ? QByteArray(fallback) : configured;
    if (bytes.size() != length) {
        // The value itself never goes into the message.
        throw SRException(QStringLiteral("The protected setting %1 is not %2 bytes long.")
                              .arg(QString::fromLatin1(name))
                              .arg(length));
    }
    return bytes;
}

} // namespace

SRPasswordParameter::SRPasswordParameter(std::shared_ptr<ISRSIH> settings, bool required)
    : SRParameter(QString::fromLatin1(kKey), required)
    , m_settings(std::move(settings))
{
}

void SRPasswordParameter::setValue(const QString& value)
{
    // Storing first marks the parameter set, so a required password counts as given even when
    // decryption fails.
    SRParameter::setValue(value);
    const Decrypted decrypted = decrypt(value);
    if (decrypted.success) {
        SRParameter::setValue(decrypted.plaintext);
    }
}

SRPasswordParameter::Decrypted SRPasswordParameter::decrypt(const QString& text) const
{
    try {
        // Malformed UTF-8 becomes U+FFFD rather than a failure.
        return { true, QString::fromUtf8(decryptBytes(text)) };
    } catch (...) {
        Logger().error(LogModule::deeplink,
            QStringLiteral("Parsing the password failed. \n") + errorText(std::current_exception()));
    }
    // The default result has success false, which tells setValue to keep the raw text.
    return {};
}

QByteArray SRPasswordParameter::decryptBytes(const QString& text) const
{
    const QByteArray cipher = UrlUtil::decodeBase64(text);
    if (cipher.isEmpty() || cipher.size() % kBlockLength != 0) {
        throw SRException(QStringLiteral("Invalid ciphertext length %1: not a whole number of AES blocks.")
                              .arg(cipher.size()));
    }
    const QByteArray key = setting(m_settings, SRSIKey::DemoLinkKey, kDefaultKey, kKeyLength, "DemoLinkKey");
    const QByteArray iv = setting(m_settings, SRSIKey::DemoLinkIv, kDefaultIv, kIvLength, "DemoLinkIv");

    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // The extra block leaves OpenSSL room to work. With 32 bytes of ciphertext the buffer is 48:
    // update writes 16 and holds the last block back, final strips its padding and may add 4, and
    // truncate then leaves 20.
    QByteArray plain(cipher.size() + kBlockLength, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    const bool started = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes, ivBytes) == 1
        && EVP_DecryptUpdate(context.get(), out, &written,
               reinterpret_cast<const unsigned char*>(cipher.constData()), static_cast<int>(cipher.size()))
            == 1;
    // Needs a good start, because written is the offset where the last block goes.
    const bool finished = started && EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten) == 1;
    if (!finished) {
        // OpenSSL's queue would otherwise surface in an unrelated TLS error later.
        ERR_clear_error();
        throw SRException(started ? QStringLiteral("Invalid PKCS#7 padding.")
                                  : QStringLiteral("AES decryption could not be started."));
    }
    plain.truncate(written + finalWritten);
    return plain;
}

} // namespace sonorell
