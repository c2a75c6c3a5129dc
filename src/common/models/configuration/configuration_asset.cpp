/*
 * Turns a configuration into and out of its JSON and text forms and builds changed copies of it.
 * Reading unwraps the "config" object, takes each part through a checking getter and hands one
 * complete set of fields to the constructor, so no half-read asset exists. The written form is not
 * the one that is read: toJson adds no wrapper and writes the lengths as integers, while fromJson
 * needs the wrapper and takes the lengths from texts. The back-end values come in through copyWith
 * or the constructor and appear in toString, but not in the JSON.
 */
#include "common/models/configuration/configuration_asset.h"

#include "common/extensions/string_extension.h"
#include "common/utils/text_forms.h"
#include "common/utils/uuid_v1.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kConfigurationAssetBlock = "config";

// A length is written into the document as text; a text that holds no integer literal is no length.
std::optional<qint64> lengthField(const Json& config, std::string_view fieldName)
{
    // An absent field and an unreadable text end the same way: "25" gives 25, while "abc" or no
    // field at all gives no length, without an error.
    const std::optional<QString> text
        = getJsonOptionalField<QString>(config, fieldName, kConfigurationAssetBlock);
    return text ? StringExtension::tryParseIntLiteral(*text) : std::nullopt;
}

QString textOrNull(const std::optional<QString>& text)
{
    // In the printed line an absent text cannot be told from a stored text "null"; this form is
    // for reading by people, not for parsing back.
    return text.value_or(QStringLiteral("null"));
}

QString numberOrNull(const std::optional<qint64>& number)
{
    return number ? QString::number(*number) : QStringLiteral("null");
}

Json numberOrJsonNull(const std::optional<qint64>& number)
{
    // Both branches are spelled out as Json because an integer and nullptr have no common type for
    // the conditional.
    return number ? Json(*number) : Json(nullptr);
}

} // namespace

ConfigurationAsset::ConfigurationAsset(Fields fields)
    : m_fields(std::move(fields))
{
}

ConfigurationAsset ConfigurationAsset::fromJson(const Json& document)
{
    const Json config = getJsonDocumentObject(document, "config", kTypeName);
    UuidValue id = getJsonUuidField(config, "id", kConfigurationAssetBlock);
    std::optional<AppPlaybackConfig> playback;
    // The test asks for the key, not for a usable value: only a missing "playback" leads to the
    // defaults, while a null is still handed to getJsonObjectField. The target curves have no such
    // fallback.
    if (config.contains("playback")) {
        playback
            = AppPlaybackConfig::fromJson(getJsonObjectField(config, "playback", kConfigurationAssetBlock));
    }
    TargetCurves targetCurves
        = TargetCurves::fromJson(getJsonObjectField(config, "targetCurves", kConfigurationAssetBlock));
    const std::optional<qint64> musicHistoryLength = lengthField(config, "musicHistoryLength");
    const std::optional<qint64> playlistLength = lengthField(config, "playlistLength");
    // The back-end fields are not named here, so their initialisers leave them absent until
    // copyWith sets them.
    return ConfigurationAsset({ .id = std::move(id),
        .playback = playback ? std::move(*playback) : AppPlaybackConfig::defaults(),
        .targetCurves = std::move(targetCurves),
        .musicHistoryLength = musicHistoryLength,
        .playlistLength = playlistLength });
}

ConfigurationAsset ConfigurationAsset::defaults()
{
    const MusicPlaylistValues& lengths = musicPlaylistValues();
    // The id is new on each call, and equality includes it, so two default assets compare unequal
    // even with the same content. The lengths are copied now; a later change of the process-wide
    // values does not reach this asset.
    return ConfigurationAsset({ .id = UuidValue(createUuidV1Text()),
        .playback = AppPlaybackConfig::defaults(),
        .targetCurves = TargetCurves::defaults(),
        .musicHistoryLength = lengths.musicHistoryLength,
        .playlistLength = lengths.playlistLength });
}

ConfigurationAsset ConfigurationAsset::copyWith(std::optional<QString> orrinAssetVariantHash,
    std::optional<qint64> orrinAssetVariantId, std::optional<QString> orrinAssetVariantProductionCode) const
{
    // An argument left out means "keep", so this method cannot clear a field. For example,
    // copyWith(std::nullopt, 7) sets the variant id to 7 and leaves hash and production code as
    // they were.
    Fields fields = m_fields;
    if (orrinAssetVariantHash) {
        fields.orrinAssetVariantHash = std::move(orrinAssetVariantHash);
    }
    if (orrinAssetVariantId) {
        fields.orrinAssetVariantId = orrinAssetVariantId;
    }
    if (orrinAssetVariantProductionCode) {
        fields.orrinAssetVariantProductionCode = std::move(orrinAssetVariantProductionCode);
    }
    // Set even when no argument is given. A freshly read asset holds no kind, so its plain
    // copyWith() copy compares unequal to it.
    fields.orrinAssetVariantType = AssetVariantType::srconfig;
    return ConfigurationAsset(std::move(fields));
}

Json ConfigurationAsset::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonString(m_fields.id.uuid());
    json["playback"] = m_fields.playback.toJson();
    json["targetCurves"] = m_fields.targetCurves.toJson();
    // An absent length is written as null and its key stays, so a reader finds both length keys
    // every time.
    json["musicHistoryLength"] = numberOrJsonNull(m_fields.musicHistoryLength);
    json["playlistLength"] = numberOrJsonNull(m_fields.playlistLength);
    return json;
}

QString ConfigurationAsset::toString() const
{
    const AppPlaybackConfig& playback = m_fields.playback;
    // Absent values print as null, for example "musicHistoryLength:null, playlistLength:50". The
    // stored kind is not printed, so assets that differ only in it give the same text.
    const QStringList lines {
        QStringLiteral("uuid:") + m_fields.id.uuid() + QStringLiteral(", musicHistoryLength:")
            + numberOrNull(m_fields.musicHistoryLength) + QStringLiteral(", playlistLength:")
            + numberOrNull(m_fields.playlistLength),
        QStringLiteral("orrinHash:") + textOrNull(m_fields.orrinAssetVariantHash) + QStringLiteral(", AVId:")
            + numberOrNull(m_fields.orrinAssetVariantId) + QStringLiteral(", PC:")
            + textOrNull(m_fields.orrinAssetVariantProductionCode),
        QStringLiteral("Playback: decisiveTransitions:") + formatJson(playback.decisiveTransitions().toJson())
            + QStringLiteral(", indecisiveTransitions:")
            + formatJson(playback.indecisiveTransitions().toJson()) + QStringLiteral(", shuffle:")
            + formatJson(playback.shuffle().toJson()) + QStringLiteral(", smoothing:")
            + formatJson(playback.smoothing().toJson()) + QStringLiteral(", stackVolume:")
            + formatJson(playback.stackVolume().toJson()) + QStringLiteral(", maxAmount:")
            + formatJson(playback.maxAmount().toJson()),
        QStringLiteral("Target curves: ") + formatJson(m_fields.targetCurves.toJson()),
    };
    return lines.join(QLatin1Char('\n'));
}

} // namespace sonorell
