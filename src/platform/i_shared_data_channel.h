#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The platform channel "app.channel.shared.data" that names and reads the files other programs
// share as "content://" locations ("getFileName" and "getFileData", each with {"uri": location}).
class ISharedDataChannel {
public:
    static constexpr const char* kTypeName = "ISharedDataChannel";
    static constexpr const char* kChannelName = "app.channel.shared.data";

    virtual ~ISharedDataChannel() = default;

    // The shared file's name; none when the platform has none.
    virtual QCoro::Task<std::optional<QString>> getFileName(QString uri) = 0;
    // The shared file's bytes; none when the platform cannot read them.
    virtual QCoro::Task<std::optional<QByteArray>> getFileData(QString uri) = 0;
};

} // namespace sonorell
