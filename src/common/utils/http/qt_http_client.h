#pragma once

#include "common/utils/http/i_http_client.h"

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace sonorell {

// The platform client over one QNetworkAccessManager. Certificates are always verified against
// the process's trusted authorities; a transfer ends when no byte moves for the idle limit.
class QtHttpClient final : public IHttpClient {
public:
    static constexpr std::chrono::milliseconds kIdleLimit { 30'000 };

    explicit QtHttpClient(std::chrono::milliseconds idleLimit = kIdleLimit);
    ~QtHttpClient() override;

    QCoro::Task<HttpResponse> send(const HttpRequest& request, qint64 maxBodyBytes = kApiBodyLimit) override;
    QCoro::Task<HttpResponseHead> stream(const HttpRequest& request, HeadSink onHead, ChunkSink onChunk) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::chrono::milliseconds m_idleLimit;
};

} // namespace sonorell
