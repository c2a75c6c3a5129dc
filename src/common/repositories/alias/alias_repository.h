/*
 * Declares the alias repository that forwards to a shared data provider and caches two of its
 * typed lists. Fetching the local or sound list fills the matching cache, which the synchronous
 * accessors then expose without a query, so a fetch has to come first.
 */
#pragma once

#include "common/models/asset_variant/asset_variant_type.h"
#include "common/repositories/alias/i_alias_repository.h"

#include <memory>

namespace sonorell {

class IAliasDataProvider;

// Sits on the alias data provider and keeps the last location and sound lists for the edit
// mode's catalogues. Announces its test connector when constructed.
class AliasRepository : public IAliasRepository {
public:
    static constexpr const char* kTypeName = "AliasRepository";

    explicit AliasRepository(std::shared_ptr<IAliasDataProvider> dataProvider);

    QCoro::Task<std::vector<Alias>> getAllAliases() override;
    QCoro::Task<QStringList> getAllAliasProductionCodes() override;
    QCoro::Task<std::optional<Alias>> getAlias(QString aliasProductionCode) override;
    QCoro::Task<void> saveAlias(Alias alias) override;
    QCoro::Task<void> deleteAlias(QString aliasProductionCode) override;
    QCoro::Task<void> bulkDelete(QStringList aliasProductionCodes) override;
    std::vector<Alias> getUnlinkedAliases() override;

    QCoro::Task<std::vector<LocalAlias>> getAllLocalAliases() override;
    QCoro::Task<std::vector<SoundAlias>> getAllSoundAliases() override;
    QCoro::Task<std::vector<MusicAlias>> getAllMusicAliases() override;
    QCoro::Task<std::vector<GlobalAlias>> getAllGlobalAliases() override;
    // Returns the member itself, not a copy. The next fetch assigns over it, so iterators and
    // element references must not be kept across one.
    const std::vector<LocalAlias>& localAliases() const override { return m_localAliases; }
    const std::vector<SoundAlias>& soundAliases() const override { return m_soundAliases; }

    // Arguments are taken by value because a coroutine can suspend and outlast the caller's own
    // objects.
    QCoro::Task<std::vector<Alias>> getAliasesByAssetVariantIds(QList<qint64> orrinAssetVariantIds) override;
    QCoro::Task<std::optional<AliasModel>> getAliasModelByAssetVariantId(qint64 orrinAssetVariantId) override;
    QCoro::Task<std::optional<qint64>> getAssetVariantId(QString assetVariantProductionCode) override;
    QCoro::Task<QStringList> filterOutNotExistMusicAliasProductionCodes(
        QStringList aliasProductionCodes) override;

private:
    // Defined in the .cpp, so it can only be instantiated there.
    template <typename Typed> QCoro::Task<std::vector<Typed>> linkedAliases(AssetVariantType type);

    // Must not be null, as the methods use it unchecked.
    std::shared_ptr<IAliasDataProvider> m_dataProvider;
    // Replaced whole by getAllSoundAliases, never edited in place.
    std::vector<SoundAlias> m_soundAliases;
    std::vector<LocalAlias> m_localAliases;
};

} // namespace sonorell
