#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/global_alias.h"
#include "common/models/alias/local_alias.h"
#include "common/models/alias/music_alias.h"
#include "common/models/alias/sound_alias.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The installed aliases for state holders, screens, installers and services. Database errors
// reach the caller unchanged.
class IAliasRepository {
public:
    static constexpr const char* kTypeName = "IAliasRepository";

    virtual ~IAliasRepository() = default;

    // The aliases with a variant, by alias production code.
    virtual QCoro::Task<std::vector<Alias>> getAllAliases() = 0;
    // The production codes of those aliases, in stored order, without reading them whole.
    virtual QCoro::Task<QStringList> getAllAliasProductionCodes() = 0;
    virtual QCoro::Task<std::optional<Alias>> getAlias(QString aliasProductionCode) = 0;
    // Adds the alias or replaces the one with its production code.
    virtual QCoro::Task<void> saveAlias(Alias alias) = 0;
    // Nothing happens without an alias of that code.
    virtual QCoro::Task<void> deleteAlias(QString aliasProductionCode) = 0;
    // In one write transaction.
    virtual QCoro::Task<void> bulkDelete(QStringList aliasProductionCodes) = 0;
    // The aliases without a variant, in stored order.
    virtual std::vector<Alias> getUnlinkedAliases() = 0;

    // The aliases linked to a variant of the kind, in stored order. The location and sound lists
    // also replace the kind's cache, once the whole new list is there.
    virtual QCoro::Task<std::vector<LocalAlias>> getAllLocalAliases() = 0;
    virtual QCoro::Task<std::vector<SoundAlias>> getAllSoundAliases() = 0;
    virtual QCoro::Task<std::vector<MusicAlias>> getAllMusicAliases() = 0;
    virtual QCoro::Task<std::vector<GlobalAlias>> getAllGlobalAliases() = 0;
    // The caches as the last list call left them; empty before the first. A view stays valid for
    // the repository's life and shows the cache's current content.
    virtual const std::vector<LocalAlias>& localAliases() const = 0;
    virtual const std::vector<SoundAlias>& soundAliases() const = 0;

    // The aliases with a variant whose back-end id is one of these, in the order of getAllAliases;
    // found by the ids, without reading every alias.
    virtual QCoro::Task<std::vector<Alias>> getAliasesByAssetVariantIds(QList<qint64> orrinAssetVariantIds)
        = 0;
    // The model of the first alias, by production code, whose variant has the back-end id.
    virtual QCoro::Task<std::optional<AliasModel>> getAliasModelByAssetVariantId(qint64 orrinAssetVariantId)
        = 0;
    // The back-end id of the variant of the first alias, by production code, that names this
    // variant production code; none when that alias's variant has no back-end id.
    virtual QCoro::Task<std::optional<qint64>> getAssetVariantId(QString assetVariantProductionCode) = 0;
    // The given codes that name installed music aliases, in the given order, repeats kept.
    virtual QCoro::Task<QStringList> filterOutNotExistMusicAliasProductionCodes(
        QStringList aliasProductionCodes)
        = 0;
};

} // namespace sonorell
