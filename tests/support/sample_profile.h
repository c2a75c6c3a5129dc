#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace sonorell::tests {

// Fills a profile folder as the sample profile of a developer run: the sample catalogue installed
// as the program's first start installs it (against the loopback back end, through the real
// queue), the terms accepted, and no user left signed in. The database is encrypted with `dbKey`.
// `more`, when given, runs after the installation while the program's database is still open and
// registered, to add to the library. True once the content installed.
bool prepareSampleProfile(
    const QString& folder, const QByteArray& dbKey, const std::function<void()>& more = nullptr);

} // namespace sonorell::tests
