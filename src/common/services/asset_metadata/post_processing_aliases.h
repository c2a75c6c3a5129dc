#pragma once

#include "common/services/asset_metadata/orrin_catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sonorell {

// The checks and collections over the linked aliases of one catalogue update: the tag keys in
// use, the universes, and the music aliases that cannot be used.
class PostProcessingAliases {
public:
    static constexpr const char* kNoProductionCodeHeader
        = "Following music assets have no alias production code:\n";

    explicit PostProcessingAliases(const OrrinAliasMap& aliases);

    // Collects, logs and reports the invalid aliases once, then disables them.
    void execute();

    // Each sorted, without repeats.
    QStringList knownTagKeys;
    QStringList unknownTagKeys;
    QStringList presetUniverses;
    QStringList otherUniverses;

    QList<qint64> aliasIdsToDisable;
    bool hasInvalidMusicAlias = false;
    QString logText;
    QString reportText;

private:
    const OrrinAliasMap& m_aliases;
};

} // namespace sonorell
