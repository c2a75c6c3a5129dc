#pragma once

#include "platform/i_shared_data_channel.h"

#include <QString>
#include <QTemporaryFile>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The file steps of the shared preset page: the name of a handed-in location, the check that it
// is a preset, its copy in the program's cache folder and the name inside it. Locations are file
// paths, "file://" or "content://" locations (the latter through the shared-data channel).
class PresetFileHelper {
public:
    static constexpr const char* kUnknownName = "Unknown";

    explicit PresetFileHelper(std::shared_ptr<ISharedDataChannel> channel);

    // The last non-empty piece of the location's path, percent-decoded when it decodes.
    QCoro::Task<std::optional<QString>> resolveFileName(QString location);
    // A fresh copy, removed with the returned file. Only a regular file (or shared bytes) no
    // larger than the install queue reads is copied; anything else raises.
    QCoro::Task<std::unique_ptr<QTemporaryFile>> copyToTemp(QString location);
    // The name the file is offered under: the text "defaultDisplayName" of its "preset" object,
    // "Unknown" when it holds none (the install names the preset as the user chooses anyway).
    // None when the file is no preset the install queue takes, whatever the file is called: no
    // JSON object, no "preset" object, or one the preset reader refuses.
    static QCoro::Task<std::optional<QString>> loadName(QString file);

private:
    QCoro::Task<QByteArray> readContentUriBytes(QString location);

    std::shared_ptr<ISharedDataChannel> m_channel;
};

} // namespace sonorell
