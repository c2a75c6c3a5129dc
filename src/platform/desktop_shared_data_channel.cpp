/*
 * Answers each request for a name or for bytes with nothing, at once and without looking at the
 * uri.
 */
#include "platform/desktop_shared_data_channel.h"

namespace sonorell {

QCoro::Task<std::optional<QString>> DesktopSharedDataChannel::getFileName(QString uri)
{
    static_cast<void>(uri);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> DesktopSharedDataChannel::getFileData(QString uri)
{
    static_cast<void>(uri);
    co_return std::nullopt;
}

} // namespace sonorell
