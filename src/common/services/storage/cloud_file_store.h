#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace sonorell {

// The cloud file store that receives log files: anonymous sign-in, upload to a reference,
// download address of a reference.
class ICloudFileStore {
public:
    virtual ~ICloudFileStore() = default;
    virtual bool isConfigured() const = 0;
    virtual QCoro::Task<void> signInAnonymously() = 0;
    virtual QCoro::Task<void> upload(const QString& reference, const QByteArray& content) = 0;
    // Empty when the store gives none.
    virtual QCoro::Task<QString> downloadUrl(const QString& reference) = 0;
};

// Where the store lives; supplied with the deployment's protected settings, never built in.
struct CloudFileStoreSettings {
    QUrl endpoint;
    QString apiKey;
};

// Our client of the store over HTTPS, certificate checks on:
//   POST <endpoint>/auth/anonymous (header X-Api-Key) -> {"idToken": "..."}
//   POST <endpoint>/files?name=<reference> (bearer token, the bytes) -> 2xx
//   GET  <endpoint>/files/download-url?name=<reference> (bearer token) -> {"downloadUrl": "..."}
class HttpCloudFileStore final : public ICloudFileStore {
public:
    explicit HttpCloudFileStore(CloudFileStoreSettings settings);
    ~HttpCloudFileStore() override;

    bool isConfigured() const override;
    QCoro::Task<void> signInAnonymously() override;
    QCoro::Task<void> upload(const QString& reference, const QByteArray& content) override;
    QCoro::Task<QString> downloadUrl(const QString& reference) override;

private:
    QUrl url(const QString& path, const QString& reference = {}) const;

    CloudFileStoreSettings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QByteArray m_idToken;
};

} // namespace sonorell
