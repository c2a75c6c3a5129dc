#pragma once

#include <QHashFunctions>
#include <QString>

namespace sonorell {

class LocSitMusicMap;

// The key of one location and situation pair of the music map.
struct LocSitIndex {
    QString locationAliasProductionCode;
    QString situation;

    static LocSitIndex of(const LocSitMusicMap& entry);

    QString toString() const;

    bool operator==(const LocSitIndex&) const = default;
};

// Callers collect the distinct pairs of a set of entries.
size_t qHash(const LocSitIndex& index, size_t seed = 0) noexcept;

} // namespace sonorell
