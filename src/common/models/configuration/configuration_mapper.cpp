/*
 * Translates a configuration between the asset the program works with and the row the database
 * stores, leaving the playback block and the curves to their own mappers. The two sides differ in
 * strictness: the row may lack playback or curves, the asset may not, so only the direction
 * towards the asset has to check for them. Lengths and back-end values pass through unchanged,
 * absent ones included.
 */
#include "common/models/configuration/configuration_mapper.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

namespace sonorell {

ConfigurationAsset ConfigurationMapper::mapToA(const ConfigurationSchema& schema) const
{
    // Throws on each call and so never returns; the dereferences of playback and curves below
    // depend on that. Playback is tested first, so a row lacking both is reported for its
    // playback.
    const auto refuse = [&](const char* what) {
        throw ArgumentError(QStringLiteral("Stored configuration ") + schema.id() + QStringLiteral(" has no ")
            + QLatin1String(what));
    };
    if (!schema.playback()) {
        refuse("playback");
    }
    if (!schema.targetCurves()) {
        refuse("targetCurves");
    }
    const std::optional<QString>& type = schema.orrinAssetVariantType();
    return ConfigurationAsset({ .id = UuidValue(idFromStored(schema.id())),
        .playback = m_appPlaybackConfigMapper.mapToA(*schema.playback()),
        .targetCurves = m_targetCurvesMapper.mapToA(*schema.targetCurves()),
        .musicHistoryLength = schema.musicHistoryLength(),
        .playlistLength = schema.playlistLength(),
        .orrinAssetVariantHash = schema.orrinAssetVariantHash(),
        .orrinAssetVariantId = schema.orrinAssetVariantId(),
        .orrinAssetVariantProductionCode = schema.orrinAssetVariantProductionCode(),
        .orrinAssetVariantType = type ? AssetVariantTypes::tryParse(*type) : std::nullopt });
}

ConfigurationSchema ConfigurationMapper::mapToB(const ConfigurationAsset& asset) const
{
    // An absent kind is stored as absent, not filled in with srconfig, so that reading the row
    // back gives an asset equal in this field.
    const std::optional<AssetVariantType>& type = asset.orrinAssetVariantType();
    return ConfigurationSchema({ .id = asset.uuid().uuid(),
        .playback = m_appPlaybackConfigMapper.mapToB(asset.playback()),
        .targetCurves = m_targetCurvesMapper.mapToB(asset.targetCurves()),
        .musicHistoryLength = asset.musicHistoryLength(),
        .playlistLength = asset.playlistLength(),
        .orrinAssetVariantHash = asset.orrinAssetVariantHash(),
        .orrinAssetVariantId = asset.orrinAssetVariantId(),
        .orrinAssetVariantProductionCode = asset.orrinAssetVariantProductionCode(),
        .orrinAssetVariantType
        = type ? std::optional<QString>(AssetVariantTypes::displayName(*type)) : std::nullopt });
}

} // namespace sonorell
