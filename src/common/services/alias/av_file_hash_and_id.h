#pragma once

#include <QString>

namespace sonorell {

// A package's file hash with the back-end variant id it was registered for.
struct AVFileHashAndId {
    QString fileHash;
    qint64 assetVariantId = 0;

    bool operator==(const AVFileHashAndId&) const = default;
};

} // namespace sonorell
