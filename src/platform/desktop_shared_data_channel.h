#pragma once

#include "platform/i_shared_data_channel.h"

namespace sonorell {

// Desktop systems hand over files by path: no "content://" location has a name or bytes here.
class DesktopSharedDataChannel final : public ISharedDataChannel {
public:
    QCoro::Task<std::optional<QString>> getFileName(QString uri) override;
    QCoro::Task<std::optional<QByteArray>> getFileData(QString uri) override;
};

} // namespace sonorell
