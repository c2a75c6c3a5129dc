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
    // The text "defaultDisplayName" of the file's "preset" object; none when the file is no JSON
    // object, has no "preset" object or the name is missing or not a text. Whatever its name ends
    // with, a file without a readable name is no preset the queue could install.
    static std::optional<QString> loadName(const QString& file);

private:
    QCoro::Task<QByteArray> readContentUriBytes(QString location);

    std::shared_ptr<ISharedDataChannel> m_channel;
};

} // namespace sonorell
