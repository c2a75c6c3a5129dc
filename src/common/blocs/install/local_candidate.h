#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace sonorell {

// Why a private package is installed.
enum class InstallReason { install };

// One private package: a zip file or an unpacked package folder. Immutable and compared by
// identity, so it is held as a shared pointer.
struct LocalCandidate {
    const QString path;
    const InstallReason reason = InstallReason::install;
};

using LocalCandidates = QList<std::shared_ptr<const LocalCandidate>>;

} // namespace sonorell
