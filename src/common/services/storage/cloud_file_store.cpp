/*
 * Talks to a file store over HTTP: it signs in anonymously, uploads content under a reference name
 * and asks for the download address of such a name. Sign-in comes first, because the token it
 * keeps is sent with both later requests. Each request goes through finish, which turns a failure
 * into an SRException, and JSON answers are read through jsonText.
 */
#include "common/services/storage/cloud_file_store.h"

#include "common/exception_handling/base_exception.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <qcoro/qcoronetworkreply.h>

namespace sonorell {

namespace {

// A longer answer is cut at this size; a JSON object cut short no longer parses, so jsonText gives
// an empty text for it.
constexpr qint64 kMaxAnswerBytes = 64 * 1024;

// Takes ownership of the reply and deletes it when the coroutine ends. The description is held by
// reference and used after the wait, so callers await the task in the same expression that creates
// the text. Without any HTTP answer the status reads as 0, which is also refused.
QCoro::Task<QByteArray> finish(QNetworkReply* rawReply, const QString& what)
{
    std::unique_ptr<QNetworkReply> reply(rawReply);
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        throw SRException(QStringLiteral("Cloud file store: ") + what + QStringLiteral(" failed (")
                          + QString::number(status) + QStringLiteral(", ") + reply->errorString() + QLatin1Char(')'));
    }
    co_return reply->read(kMaxAnswerBytes);
}

// Parsing is told not to throw: a broken body, a missing key and a value that is not a string all
// give an empty text.
QString jsonText(const QByteArray& body, const char* key)
{
    const auto json = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_object() && json.contains(key) && json[key].is_string()) {
        return QString::fromStdString(json[key].get<std::string>());
    }
    return {};
}

} // namespace

HttpCloudFileStore::HttpCloudFileStore(CloudFileStoreSettings settings)
    : m_settings(std::move(settings)), m_network(std::make_unique<QNetworkAccessManager>())
{
    // Tokens must never follow a redirect to another host.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

HttpCloudFileStore::~HttpCloudFileStore() = default;

bool HttpCloudFileStore::isConfigured() const
{
    // An empty endpoint is not valid and so counts as not configured.
    return m_settings.endpoint.isValid() && m_settings.endpoint.scheme() == QLatin1String("https");
}

QUrl HttpCloudFileStore::url(const QString& path, const QString& reference) const
{
    QUrl result = m_settings.endpoint;
    QString base = result.path();
    // The paths passed in start with a slash, so an endpoint path "/v1/" with "/files" gives
    // "/v1/files".
    if (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    result.setPath(base + path);
    if (!reference.isEmpty()) {
        QUrlQuery query;
        // Encoded beforehand so that separators in the name cannot split the query: "a&b" is sent
        // as "a%26b".
        query.addQueryItem(QStringLiteral("name"), QString::fromLatin1(QUrl::toPercentEncoding(reference)));
        result.setQuery(query);
    }
    return result;
}

QCoro::Task<void> HttpCloudFileStore::signInAnonymously()
{
    QNetworkRequest request(url(QStringLiteral("/auth/anonymous")));
    request.setRawHeader("X-Api-Key", m_settings.apiKey.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray answer = co_await finish(m_network->post(request, QByteArray("{}")), QStringLiteral("sign-in"));
    m_idToken = jsonText(answer, "idToken").toUtf8();
    // A successful status alone is not enough here; without a token the later requests could not
    // identify themselves.
    if (m_idToken.isEmpty()) {
        throw SRException(QStringLiteral("Cloud file store: sign-in gave no token"));
    }
}

QCoro::Task<void> HttpCloudFileStore::upload(const QString& reference, const QByteArray& content)
{
    QNetworkRequest request(url(QStringLiteral("/files"), reference));
    request.setRawHeader("Authorization", "Bearer " + m_idToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    // The answer's body is not used; success is judged by the status and the reply's error.
    co_await finish(m_network->post(request, content), QStringLiteral("upload"));
}

QCoro::Task<QString> HttpCloudFileStore::downloadUrl(const QString& reference)
{
    QNetworkRequest request(url(QStringLiteral("/files/download-url"), reference));
    request.setRawHeader("Authorization", "Bearer " + m_idToken);
    const QByteArray answer = co_await finish(m_network->get(request), QStringLiteral("download address"));
    // Unlike sign-in, an answer without the address does not raise but gives an empty text, which
    // the caller has to check.
    co_return jsonText(answer, "downloadUrl");
}

} // namespace sonorell
