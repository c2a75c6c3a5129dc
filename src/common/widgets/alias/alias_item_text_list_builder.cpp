/*
 * Turns an alias into the coloured text lines an update page shows, and gives its size and kind on
 * their own. Name and tags come from the model, while size goes through catalogueAlias, as does a
 * kind the model lacks. That looks the back-end id up in the metadata service on each call, so
 * nothing is cached here and a catalogue fetched later counts at once. A missing service, id,
 * catalogue or entry ends in a null alias, which the callers turn into size 0 or an unknown kind.
 */
#include "common/widgets/alias/alias_item_text_list_builder.h"

#include "common/models/alias/alias_model.h"
#include "common/services/asset_metadata/i_orrin_asset_metadata_service.h"
#include "common/services/asset_metadata/orrin_alias.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/asset_metadata/orrin_asset_variant.h"
#include "common/utils/util.h"
#include "utils/service_locator/service_locator.h"

#include <cmath>

namespace sonorell {

namespace {

constexpr qint64 kKiloByte = 1024;
constexpr qint64 kMegaByte = 1024 * 1024;

// Asks isRegistered first, so a program without the service gets a null pointer, which
// catalogueAlias accepts, and get is not called for something that is not there.
std::shared_ptr<IOrrinAssetMetadataService> locatedMetadata()
{
    ServiceLocator& locator = ServiceLocator::instance();
    return locator.isRegistered<IOrrinAssetMetadataService>() ? locator.get<IOrrinAssetMetadataService>()
                                                              : nullptr;
}

// Rounded to two decimals; a second decimal of zero is left out, the first always written.
QString decimalText(double value)
{
    const double rounded = std::round(value * 100) / 100;
    QString text = QString::number(rounded, 'f', 2);
    // With two decimals always written, one chop leaves at least one: 1.00 becomes "1.0", 1.10
    // becomes "1.1" and 1.25 stays as it is.
    if (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    return text;
}

} // namespace

AliasItemTextListBuilder::AliasItemTextListBuilder()
    : AliasItemTextListBuilder(locatedMetadata())
{
}

AliasItemTextListBuilder::AliasItemTextListBuilder(std::shared_ptr<IOrrinAssetMetadataService> metadata)
    : m_metadata(std::move(metadata))
{
}

namespace {

// The catalogue alias of the model's back-end id; none before the first catalogue fetch.
std::shared_ptr<const OrrinAlias> catalogueAlias(
    const std::shared_ptr<IOrrinAssetMetadataService>& metadata, const AliasModel& alias)
{
    if (!metadata || !alias.orrinAliasId()) {
        return nullptr;
    }
    // Held for the whole lookup, so the catalogue stays alive until the entry's shared pointer has
    // been copied out.
    std::shared_ptr<const OrrinAssetQuery> query;
    try {
        query = metadata->query();
    } catch (const std::exception&) {
        // No catalogue fetched yet: the lines show without it.
        return nullptr;
    }
    if (!query) {
        return nullptr;
    }
    const auto found = query->aliasesById().find(*alias.orrinAliasId());
    return found == query->aliasesById().end() ? nullptr : found->second;
}

} // namespace

// Goes from alias to variant and gives 0 when either is missing, so a caller cannot tell "no data"
// from a variant of size 0.
qint64 AliasItemTextListBuilder::sizeOf(const AliasModel& alias) const
{
    const std::shared_ptr<const OrrinAlias> found = catalogueAlias(m_metadata, alias);
    const std::shared_ptr<const OrrinAssetVariant> variant = found ? found->assetVariant() : nullptr;
    return variant ? variant->size() : 0;
}

AssetVariantType AliasItemTextListBuilder::kindOf(const AliasModel& alias) const
{
    // The model's own kind wins without a catalogue lookup; the catalogue only fills in for a
    // model that has none.
    if (alias.assetType()) {
        return *alias.assetType();
    }
    const std::shared_ptr<const OrrinAlias> found = catalogueAlias(m_metadata, alias);
    return found ? found->catalogueAssetType() : AssetVariantType::unknown;
}

QString AliasItemTextListBuilder::sizeText(qint64 bytes)
{
    // Each limit still belongs to the smaller unit: 1024 gives "1024 Bytes" and 1025 gives "1.0
    // KB", while 1048576 gives "1024.0 KB" and one byte more gives "1.0 MB".
    if (bytes <= kKiloByte) {
        return QString::number(bytes) + QStringLiteral(" Bytes");
    }
    if (bytes > kMegaByte) {
        return decimalText(static_cast<double>(bytes) / kMegaByte) + QStringLiteral(" MB");
    }
    return decimalText(static_cast<double>(bytes) / kKiloByte) + QStringLiteral(" KB");
}

QColor AliasItemTextListBuilder::kindColor(AssetVariantType kind)
{
    switch (kind) {
    case AssetVariantType::local:
        return QColor::fromRgba(0xFF4CAF50);
    case AssetVariantType::global:
        return QColor::fromRgba(0xFF2196F3);
    case AssetVariantType::music:
        return QColor::fromRgba(0xFFFF9800);
    case AssetVariantType::sound:
        return QColor::fromRgba(0xFF9C27B0);
    case AssetVariantType::preset:
        return QColor::fromRgba(0xFFE91E63);
    case AssetVariantType::skin:
        return QColor::fromRgba(0xFFFFEB3B);
    // These four share one colour, so only the text from kindText tells them apart.
    case AssetVariantType::meta:
    case AssetVariantType::srmap:
    case AssetVariantType::srconfig:
    case AssetVariantType::universe:
        return QColor::fromRgba(0xFF00BCD4);
    // Covers unknown and any kind without a case of its own, so a new enumerator shows grey until
    // it gets one.
    default:
        return QColor::fromRgba(0xFF9E9E9E);
    }
}

QString AliasItemTextListBuilder::kindText(AssetVariantType kind)
{
    return kind == AssetVariantType::unknown ? QString() : AssetVariantTypes::displayName(kind);
}

QList<AliasTextLine> AliasItemTextListBuilder::getTextList(const AliasModel& alias) const
{
    const AssetVariantType kind = kindOf(alias);
    // An unknown kind keeps its line with an empty text, so the list has two lines, or three for a
    // developer.
    QList<AliasTextLine> lines { { alias.name(), Qt::white, kNameSize },
        { kindText(kind), kindColor(kind), kSmallBodySize } };
    if (Util::isDeveloper()) {
        const QString variantId = alias.orrinAssetVariantId() ? QString::number(*alias.orrinAssetVariantId())
                                                              : QStringLiteral("null");
        QColor faded(Qt::white);
        faded.setAlphaF(0.6F);
        // sizeOf looks the catalogue up again here; without catalogue data the line reads "Size: 0
        // Bytes".
        lines << AliasTextLine { QStringLiteral("[APC: ") + alias.aliasProductionCode()
                + QStringLiteral(", AVId: ") + variantId + QStringLiteral(", Size: ")
                + sizeText(sizeOf(alias)) + QStringLiteral(", Tags:{")
                + alias.tags().join(QStringLiteral(", ")) + QStringLiteral("}]"),
            faded, kSmallBodySize };
    }
    return lines;
}

} // namespace sonorell
