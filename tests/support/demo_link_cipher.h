#pragma once

#include "support/test_protected_settings.h"

#include <QByteArray>
#include <QString>

#include <memory>

#include <openssl/evp.h>

namespace sonorell::tests {

// The tests' own demo-link key and IV (32 and 16 characters), never the deployment's.
inline const QString kTestDemoLinkKey = QStringLiteral("test-demo-link-key-0123456789ABC");
inline const QString kTestDemoLinkIv = QStringLiteral("test-demo-iv-012");

// Protected settings with the test key and IV and the given production content host.
inline nlohmann::json demoLinkSettings(const QString& productionHost = QStringLiteral("content.example.test"))
{
    nlohmann::json values = TestProtectedSettings::defaults();
    values["DemoLinkKey"] = kTestDemoLinkKey.toStdString();
    values["DemoLinkIv"] = kTestDemoLinkIv.toStdString();
    if (!productionHost.isEmpty()) {
        values["OrrinProductionAssetUri"] = productionHost.toStdString();
    }
    return values;
}

// A password as a link producer writes it: AES-256-CBC with the given key and IV (the test's
// unless named), in Base64. Without padding the bytes must fill whole blocks.
inline QString encryptDemoPassword(const QByteArray& plain, bool pkcs7Padding = true,
    const QString& keyText = kTestDemoLinkKey, const QString& ivText = kTestDemoLinkIv)
{
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const QByteArray key = keyText.toUtf8();
    const QByteArray iv = ivText.toUtf8();
    EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
        reinterpret_cast<const unsigned char*>(key.constData()),
        reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_CIPHER_CTX_set_padding(context.get(), pkcs7Padding ? 1 : 0);
    QByteArray cipher(plain.size() + 16, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(plain.constData()),
        static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten);
    cipher.truncate(written + finalWritten);
    return QString::fromLatin1(cipher.toBase64());
}

} // namespace sonorell::tests
