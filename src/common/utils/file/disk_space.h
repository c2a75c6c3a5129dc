#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace sonorell {

// The bytes free for this user on the volume that holds `folder`; none when the platform cannot
// tell. Safe to call from any thread.
std::optional<qint64> availableDiskBytes(const QString& folder);

} // namespace sonorell
