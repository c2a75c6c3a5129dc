#pragma once

#include <QByteArray>

namespace sonorell {

// The database encryption key as byte values: empty until the service-locator start-up fills it
// from the protected settings; the database opening passes it as the raw key. Never logged.
QByteArray dbKey();
void setDbKey(QByteArray key);

} // namespace sonorell
