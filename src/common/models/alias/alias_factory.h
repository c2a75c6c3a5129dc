#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/alias_model.h"
#include "common/models/asset_variant/asset_variant_type.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IGlobalAssetDataProvider;
class ILocalAssetDataProvider;
class ISoundAssetDataProvider;
class IMusicAssetDataProvider;
class DbPresetDataDataprovider;
class ISkinAssetDataProvider;
class ILocSitMusicMapAssetDataProvider;
class IUniverseDataProvider;
class IConfigurationDataProvider;

// Joins an alias record to its installed variant, looked up in the providers of every kind.
class AliasFactory {
public:
    static constexpr const char* kTypeName = "AliasFactory";

    struct Providers {
        std::shared_ptr<IGlobalAssetDataProvider> global;
        std::shared_ptr<ILocalAssetDataProvider> local;
        std::shared_ptr<ISoundAssetDataProvider> sound;
        std::shared_ptr<IMusicAssetDataProvider> music;
        std::shared_ptr<DbPresetDataDataprovider> preset;
        std::shared_ptr<ISkinAssetDataProvider> skin;
        std::shared_ptr<ILocSitMusicMapAssetDataProvider> map;
        std::shared_ptr<IUniverseDataProvider> universe;
        std::shared_ptr<IConfigurationDataProvider> configuration;
    };

    explicit AliasFactory(Providers providers);

    // The data providers of every kind, for those that work on all kinds' records.
    const Providers& providers() const { return m_providers; }

    // The alias with the variant of the model's back-end variant id and the type text of the kind
    // that holds it; without that id, or without a variant of it, an alias without variant.
    QCoro::Task<Alias> fromOrrinAssetVariantId(AliasModel model);
    // The alias with the variant of the model's variant production code, a private variant before
    // public ones. Configurations and universes are never found so. Without a variant:
    // NoAssetVariantByProductionCodeException.
    QCoro::Task<Alias> fromOrrinAssetVariantProductionCode(AliasModel model);

private:
    struct Found {
        std::optional<AssetVariantType> type;
        std::shared_ptr<const AssetVariant> variant;
    };
    using Lookup = std::function<QCoro::Task<std::shared_ptr<const AssetVariant>>(AssetVariantType)>;

    // The first kind of `order` whose lookup finds a variant, with the variant; nothing when none does.
    static QCoro::Task<Found> firstFound(std::span<const AssetVariantType> order, const Lookup& lookup);
    // The type text of the first kind holding the model's back-end variant id; none without one.
    QCoro::Task<std::optional<QString>> determineAssetType(const AliasModel& model);
    QCoro::Task<std::shared_ptr<const AssetVariant>> getByOrrinAssetVariantId(qint64 orrinAssetVariantId);
    QCoro::Task<std::shared_ptr<const AssetVariant>> getByOrrinAssetVariantProductionCode(
        QString productionCode);
    // The one kind's variant; none when the kind does not hold it.
    QCoro::Task<std::shared_ptr<const AssetVariant>> findById(
        AssetVariantType type, qint64 orrinAssetVariantId);
    QCoro::Task<std::shared_ptr<const AssetVariant>> findByProductionCode(
        AssetVariantType type, QString productionCode);

    Providers m_providers;
};

} // namespace sonorell
