#pragma once

#include <QString>

namespace sonorell {

class ISRSIH;

// Whether typed credentials are the developer-menu key: an empty user field and the key as the
// password. Without a configured key nothing matches; the comparison takes the same time
// wherever the texts differ, and the key is never logged.
bool isDeveloperMenuKey(const ISRSIH* settings, const QString& user, const QString& password);

} // namespace sonorell
