/*
 * Fetches the assets, variants and aliases, turns them into one linked catalogue and publishes it
 * with its query, analysis and lists. updateData() starts the three fetches, which store their
 * lists in the service, and then hands those lists to the static process(), which builds maps by
 * id, sets the links between the records, post-processes the aliases and analyses the result.
 * Records are built from the aliases up, because variants refer to aliases and assets to variants.
 * Only a complete result replaces the members that query() and getStatistics() read.
 */
#include "common/services/asset_metadata/orrin_asset_metadata_service.h"

#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/alias/alias_asset_type_lookup.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/asset_metadata/post_processing_aliases.h"
#include "common/services/backend_client/orrin_api.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <QUrl>

namespace sonorell {

namespace {

// Must be called from inside a catch block, since it picks up the exception being handled; the
// calling loop then goes on with the next record.
void reportSkipped(const QString& message)
{
    SRExceptionHandler::instance().reportError(std::current_exception(), message);
}

void processAliases(const QList<AliasModel>& received, OrrinAliasMap& aliases)
{
    for (const AliasModel& model : received) {
        try {
            if (!model.orrinAliasId()) {
                throw SRException(QStringLiteral("Orrin alias without id"));
            }
            // The right side is evaluated first, so a constructor that throws leaves no empty
            // entry behind. For a repeated id the later record replaces the earlier one.
            aliases[*model.orrinAliasId()] = std::make_shared<OrrinAlias>(model);
        } catch (...) {
            reportSkipped(QStringLiteral("Processing Orrin Alias failed: ") + model.toString());
        }
    }
}

void processVariants(const QList<OrrinAssetVariantReceived>& received, const OrrinAliasMap& aliases,
    const QString& contentHost, OrrinAssetVariantMap& variants)
{
    for (const OrrinAssetVariantReceived& record : received) {
        try {
            auto variant = std::make_shared<OrrinAssetVariant>(record, contentHost);
            for (const qint64 aliasId : record.aliasIds()) {
                const auto alias = aliases.find(aliasId);
                // An alias id that is not in the catalogue is passed over without a report, unlike
                // a missing variant in processAssets(), which costs the asset its place.
                if (alias != aliases.end()) {
                    variant->addLinkedAlias(aliasId, alias->second);
                }
            }
            variants[record.id()] = std::move(variant);
        } catch (...) {
            reportSkipped(QStringLiteral("Processing Orrin Asset variant failed: ") + record.toString());
        }
    }
}

void processAssets(
    const QList<OrrinAssetReceived>& received, const OrrinAssetVariantMap& variants, OrrinAssetMap& assets)
{
    for (const OrrinAssetReceived& record : received) {
        try {
            auto asset = std::make_shared<OrrinAsset>(record);
            for (const qint64 variantId : record.assetVariantIds()) {
                const auto variant = variants.find(variantId);
                if (variant == variants.end()) {
                    throw SRException(QStringLiteral("Asset variant ") + QString::number(variantId)
                        + QStringLiteral(" of asset ") + QString::number(record.id())
                        + QStringLiteral(" is not in the catalogue"));
                }
                asset->addAssetVariant(variant->second);
            }
            // Reached only when every variant id was found, so an asset with a gap never enters
            // the map.
            assets[record.id()] = std::move(asset);
        } catch (...) {
            // The record has no text form of its own; the error names the missing variant.
            reportSkipped(QStringLiteral("Processing Orrin Asset failed: Instance of 'OrrinAssetReceived'"));
        }
    }
}

// A missing link fails the whole update: a catalogue with loose ends would answer wrongly.
void link(OrrinCatalogue& catalogue)
{
    for (const auto& [id, alias] : catalogue.aliases) {
        const std::optional<qint64> variantId = alias->orrinAssetVariantId();
        // An alias without a variant id and one with an unknown id both end up at end(), so a
        // single check covers them.
        const auto variant = variantId ? catalogue.variants.find(*variantId) : catalogue.variants.end();
        if (variant == catalogue.variants.end()) {
            throw SRException(QStringLiteral("Orrin alias has no known asset variant: ") + alias->toString());
        }
        alias->setAssetVariant(variant->second);
    }
    // The second half of the chain: with it an alias reaches its asset through its variant, which
    // is how catalogueAssetType() finds the kind.
    for (const auto& [id, variant] : catalogue.variants) {
        const auto asset = catalogue.assets.find(variant->assetId());
        if (asset == catalogue.assets.end()) {
            throw SRException(
                QStringLiteral("Orrin asset variant has no known asset: ") + variant->toString());
        }
        variant->setAsset(asset->second);
    }
}

void appendList(QStringList& lines, const QString& heading, const QStringList& items)
{
    lines << QStringLiteral("    ") + heading;
    for (const QString& item : items) {
        lines << QStringLiteral("      - ") + item;
    }
}

QString countText(std::size_t count)
{
    return QString::number(count);
}

// Keeps a fetched list as soon as it arrives, unless the service that holds the target went while
// it was out.
template <typename T>
QCoro::Task<void> keepReceived(
    QCoro::Task<QList<T>> fetch, QList<T>& target, QString what, LifeToken::Watch life)
{
    Logger().logFunctionEntered(Level::info, what);
    // The task, the name and the watch are held by value and so last across this wait, but target
    // refers into the service and may be touched only after life has been asked.
    QList<T> received = co_await std::move(fetch);
    if (life.gone()) {
        co_return;
    }
    target = std::move(received);
    // Checked after storing, so an empty answer still replaces the list of the previous fetch.
    Contracts::assertThat(!target.isEmpty(), what + QStringLiteral(" received are empty"));
    Logger().logFunctionLeaving(Level::info);
}

} // namespace

OrrinAssetMetadataService::OrrinAssetMetadataService(
    std::shared_ptr<OrrinApi> api, std::shared_ptr<ISRSIH> settings)
    : m_api(std::move(api))
    , m_settings(std::move(settings))
{
}

QCoro::Task<void> OrrinAssetMetadataService::updateData()
{
    // All three are under way before the first is awaited; each is awaited to its end, so that
    // none writes into the service after the update has given up. The service can go while they
    // are out (the program or its screen closing): then nothing of it is touched after them.
    const LifeToken::Watch life = m_life.watch();
    QCoro::Task<void> assets = fetchAssets();
    QCoro::Task<void> variants = fetchVariants();
    QCoro::Task<void> aliases = fetchAliases();
    // Holds the first failure in the order awaited: if variants and aliases both fail, the
    // variants' error is the one rethrown, once all three have ended.
    std::exception_ptr failure;
    try {
        co_await std::move(assets);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await std::move(variants);
    } catch (...) {
        failure = failure ? failure : std::current_exception();
    }
    try {
        co_await std::move(aliases);
    } catch (...) {
        failure = failure ? failure : std::current_exception();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (life.gone()) {
        co_return;
    }

    // Built apart and taken over only when complete: a failed update leaves the previous
    // catalogue, query and analysis as they were.
    ProcessedOrrinCatalogue processed
        = process(m_receivedAliases, m_receivedVariants, m_receivedAssets, contentHostOf(*m_settings));
    m_catalogue = std::move(processed.catalogue);
    m_query = std::move(processed.query);
    m_analysis = std::move(processed.analysis);
    m_lists = std::move(processed.lists);

    // The lookup holds the query weakly, so it does not keep a catalogue alive; once the last
    // owner has let the query go, it answers none.
    AliasAssetTypeLookup::install([query = std::weak_ptr<const OrrinAssetQuery>(m_query)](qint64 aliasId) {
        const auto current = query.lock();
        return current ? current->findAssetTypeByAliasId(aliasId) : std::nullopt;
    });

    // getStatistics() reads the members, so this has to follow the takeover above to log the new
    // figures.
    for (const QString& line : getStatistics()) {
        Logger().info(LogModule::orrinAssetMetadata, line);
    }
}

std::shared_ptr<const OrrinAssetQuery> OrrinAssetMetadataService::query() const
{
    // hasQuery() tells beforehand whether this throws. The caller gets a share in the query, so
    // the one it holds outlasts the next update.
    if (!m_query) {
        throw SRSevereErrorException(QStringLiteral("IOrrinAssetQuery not initialized"));
    }
    return m_query;
}

QStringList OrrinAssetMetadataService::getStatistics() const
{
    // Before the first successful update there is no catalogue; the empty one makes the record
    // counts come out as 0.
    static const OrrinCatalogue kEmpty;
    return statistics(m_analysis, m_lists, m_catalogue ? *m_catalogue : kEmpty);
}

ProcessedOrrinCatalogue OrrinAssetMetadataService::process(const QList<AliasModel>& aliases,
    const QList<OrrinAssetVariantReceived>& variants, const QList<OrrinAssetReceived>& assets,
    const QString& contentHost)
{
    auto catalogue = std::make_shared<OrrinCatalogue>();

    processAliases(aliases, catalogue->aliases);

    Contracts::assertThat(!variants.isEmpty(), QStringLiteral("No Orrin asset variants received"));
    // Skipped aliases are tolerated as long as one is left, whereas the variants and assets below
    // are compared by count.
    Contracts::assertThat(!catalogue->aliases.empty(), QStringLiteral("No Orrin aliases processed"));
    processVariants(variants, catalogue->aliases, contentHost, catalogue->variants);
    // A skipped record or a repeated id makes the map smaller than the received list: ids 5, 5 and
    // 6 give 2 of 3, and the condition is false.
    Contracts::assertThat(catalogue->variants.size() == static_cast<std::size_t>(variants.size()),
        QStringLiteral("Processed Orrin asset variants: ") + countText(catalogue->variants.size())
            + QStringLiteral(" of ") + QString::number(variants.size()));

    Contracts::assertThat(!catalogue->variants.empty(), QStringLiteral("No Orrin asset variants processed"));
    Contracts::assertThat(!assets.isEmpty(), QStringLiteral("No Orrin assets received"));
    processAssets(assets, catalogue->variants, catalogue->assets);
    Contracts::assertThat(catalogue->assets.size() == static_cast<std::size_t>(assets.size()),
        QStringLiteral("Processed Orrin assets: ") + countText(catalogue->assets.size())
            + QStringLiteral(" of ") + QString::number(assets.size()));

    // Needed before the post-processing: isValid() and the split of the universes by kind ask for
    // the asset at the end of the links.
    link(*catalogue);

    PostProcessingAliases postProcessing(catalogue->aliases);
    postProcessing.execute();

    ProcessedOrrinCatalogue result;
    result.query = std::make_shared<const OrrinAssetQuery>(catalogue);
    // Comes after the post-processing, so that aliases disabled there are already inactive when
    // they are analysed.
    result.analysis = AnalysisResult::analyse(*result.query);
    // The braces fill the fields by position, so this order has to match OrrinCatalogueLists.
    result.lists = { std::move(postProcessing.knownTagKeys), std::move(postProcessing.unknownTagKeys),
        std::move(postProcessing.presetUniverses), std::move(postProcessing.otherUniverses) };
    result.catalogue = std::move(catalogue);
    return result;
}

QStringList OrrinAssetMetadataService::statistics(
    const AnalysisResult& analysis, const OrrinCatalogueLists& lists, const OrrinCatalogue& catalogue)
{
    // Everything comes from the arguments, so the lines can also be made for a result of process()
    // that no service has taken over.
    QStringList lines = analysis.getStatistics();
    lines << QStringLiteral("  Alias tags:");
    appendList(lines, QStringLiteral("Known to SR:"), lists.knownTagKeys);
    appendList(lines, QStringLiteral("Unknown to SR:"), lists.unknownTagKeys);
    lines << QStringLiteral("  Universes:");
    appendList(lines, QStringLiteral("at Presets:"), lists.presetUniverses);
    appendList(lines, QStringLiteral("at non-presets:"), lists.otherUniverses);
    lines << QStringLiteral("  Summary :");
    lines << QStringLiteral("    - Assets                   : ") + countText(catalogue.assets.size());
    lines << QStringLiteral("    - Asset variants           : ") + countText(catalogue.variants.size());
    lines << QStringLiteral("    - Aliases                  : ") + countText(catalogue.aliases.size());
    lines << QStringLiteral("    - Tags (known)             : ") + QString::number(lists.knownTagKeys.size());
    lines << QStringLiteral("    - Tags (unknown)           : ")
            + QString::number(lists.unknownTagKeys.size());
    lines << QStringLiteral("    - Universes (presets)      : ")
            + QString::number(lists.presetUniverses.size());
    lines << QStringLiteral("    - Universes (non-presets)  : ")
            + QString::number(lists.otherUniverses.size());
    return lines;
}

QString OrrinAssetMetadataService::contentHostOf(const ISRSIH& settings)
{
    // Staging content is served from the production host as well.
    const QString address = settings.getSync(SRSIKey::OrrinProductionAssetUri);
    const QString host = QUrl(address).host();
    // A bare host name without a scheme parses as a path, so host() is empty and the setting is
    // used as it stands; a full address is cut down to its host.
    return host.isEmpty() ? address : host;
}

QCoro::Task<void> OrrinAssetMetadataService::fetchAssets()
{
    // The request and the watch are made before the first wait, while the service still exists;
    // after the wait no member is used here.
    co_await keepReceived(
        m_api->getOrrinAssets(), m_receivedAssets, QStringLiteral("Orrin assets"), m_life.watch());
}

QCoro::Task<void> OrrinAssetMetadataService::fetchVariants()
{
    co_await keepReceived(m_api->getOrrinAssetVariants(), m_receivedVariants,
        QStringLiteral("Orrin asset variants"), m_life.watch());
}

QCoro::Task<void> OrrinAssetMetadataService::fetchAliases()
{
    co_await keepReceived(
        m_api->getOrrinAliases(), m_receivedAliases, QStringLiteral("Orrin aliases"), m_life.watch());
}

} // namespace sonorell
