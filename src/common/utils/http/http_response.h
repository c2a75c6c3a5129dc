#pragma once

#include "common/utils/http/request.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace sonorell {

// A whole HTTP answer: status, headers and body, with the request it answers for error texts.
struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray body;
    QByteArray requestMethod;
    QUrl requestUrl;

    std::optional<QByteArray> header(const QByteArray& name) const { return headerValue(headers, name); }
    // "GET https://host/path".
    QString requestText() const;
};

} // namespace sonorell
