#pragma once

class QNetworkReply;

namespace sonorell::ResponseStatusCodeExtension {

// True exactly for the status codes 200 to 299.
bool isSuccess(int statusCode);
// The reply's HTTP status; a reply without one (a transport error) is no success.
bool isSuccess(const QNetworkReply& reply);

} // namespace sonorell::ResponseStatusCodeExtension
