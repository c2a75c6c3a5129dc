/*
 * Serves alias queries and changes by awaiting the data provider, and shapes the results where
 * callers need another form. The typed lists share linkedAliases, which converts each alias of one
 * variant type; the local and sound lists are also copied into members for synchronous reading.
 * Saving and deleting do not touch those copies, so they change only when their list is fetched
 * again. Nothing is caught here, so a provider's exception passes through to whoever awaits the
 * task.
 */
#include "common/repositories/alias/alias_repository.h"

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/repositories/alias/alias_repository_test_connector.h"
#include "test_hooks/sr_test_manager.h"

#include <QSet>

namespace sonorell {

AliasRepository::AliasRepository(std::shared_ptr<IAliasDataProvider> dataProvider)
    : m_dataProvider(std::move(dataProvider))
{
    // Each construction registers a new connector, which is given no reference to this repository.
    SRTestManager::instance().registerConnector(
        TestConnectorId::AliasRepositoryTestConnector, std::make_shared<AliasRepositoryTestConnector>());
}

QCoro::Task<std::vector<Alias>> AliasRepository::getAllAliases()
{
    std::vector<Alias> aliases = co_await m_dataProvider->listAll();
    co_return aliases;
}

QCoro::Task<QStringList> AliasRepository::getAllAliasProductionCodes()
{
    QStringList codes = co_await m_dataProvider->listAllProductionCodes();
    co_return codes;
}

QCoro::Task<std::optional<Alias>> AliasRepository::getAlias(QString aliasProductionCode)
{
    std::optional<Alias> alias = co_await m_dataProvider->read(aliasProductionCode);
    co_return alias;
}

QCoro::Task<void> AliasRepository::saveAlias(Alias alias)
{
    co_await m_dataProvider->create(std::move(alias));
}

QCoro::Task<void> AliasRepository::deleteAlias(QString aliasProductionCode)
{
    co_await m_dataProvider->deleteAlias(aliasProductionCode);
}

QCoro::Task<void> AliasRepository::bulkDelete(QStringList aliasProductionCodes)
{
    co_await m_dataProvider->bulkDelete(aliasProductionCodes);
}

// Not a coroutine: the provider is asked directly and the result is ready on return.
std::vector<Alias> AliasRepository::getUnlinkedAliases()
{
    return m_dataProvider->getUnlinkedAliases();
}

// The provider picks the aliases by type and Typed::fromAlias converts them one by one, keeping
// their order. Typed and type must match, as nothing here checks the pair. If one conversion
// throws, no list is returned.
template <typename Typed>
QCoro::Task<std::vector<Typed>> AliasRepository::linkedAliases(AssetVariantType type)
{
    const std::vector<Alias> aliases = co_await m_dataProvider->getAllLinkedAliases(type);
    std::vector<Typed> typed;
    typed.reserve(aliases.size());
    for (const Alias& alias : aliases) {
        typed.push_back(Typed::fromAlias(alias));
    }
    co_return typed;
}

QCoro::Task<std::vector<LocalAlias>> AliasRepository::getAllLocalAliases()
{
    std::vector<LocalAlias> aliases = co_await linkedAliases<LocalAlias>(AssetVariantType::local);
    // Only a complete list replaces the cache, so a failure above leaves the previous one.
    m_localAliases = aliases;
    co_return aliases;
}

QCoro::Task<std::vector<SoundAlias>> AliasRepository::getAllSoundAliases()
{
    std::vector<SoundAlias> aliases = co_await linkedAliases<SoundAlias>(AssetVariantType::sound);
    // Reached only after the whole list has been converted, so a failed fetch keeps the earlier
    // cache.
    m_soundAliases = aliases;
    co_return aliases;
}

QCoro::Task<std::vector<MusicAlias>> AliasRepository::getAllMusicAliases()
{
    // Music and global lists are not cached; each call asks the provider again.
    std::vector<MusicAlias> aliases = co_await linkedAliases<MusicAlias>(AssetVariantType::music);
    co_return aliases;
}

QCoro::Task<std::vector<GlobalAlias>> AliasRepository::getAllGlobalAliases()
{
    std::vector<GlobalAlias> aliases = co_await linkedAliases<GlobalAlias>(AssetVariantType::global);
    co_return aliases;
}

QCoro::Task<std::vector<Alias>> AliasRepository::getAliasesByAssetVariantIds(
    QList<qint64> orrinAssetVariantIds)
{
    std::vector<Alias> aliases
        = co_await m_dataProvider->getAliasesByOrrinAssetVariantIds(orrinAssetVariantIds);
    co_return aliases;
}

// Asks for a list of one id and takes the front, so the provider's order decides when several
// aliases share the variant. No match gives nullopt.
QCoro::Task<std::optional<AliasModel>> AliasRepository::getAliasModelByAssetVariantId(
    qint64 orrinAssetVariantId)
{
    QList<qint64> ids;
    ids << orrinAssetVariantId;
    const std::vector<Alias> aliases = co_await getAliasesByAssetVariantIds(std::move(ids));
    if (aliases.empty()) {
        co_return std::nullopt;
    }
    co_return aliases.front().aliasModel();
}

// Reads all aliases and searches them in order, so the cost grows with their number. If A and B
// both name the code and A has no variant, the result is nullopt even if B has an id.
QCoro::Task<std::optional<qint64>> AliasRepository::getAssetVariantId(QString assetVariantProductionCode)
{
    const std::vector<Alias> aliases = co_await getAllAliases();
    for (const Alias& alias : aliases) {
        if (alias.aliasModel().assetVariantProductionCode() == assetVariantProductionCode) {
            // Only the first match counts, even when a later one has a back-end id.
            if (!alias.assetVariant()) {
                co_return std::nullopt;
            }
            co_return alias.assetVariant()->orrinAssetVariantId();
        }
    }
    co_return std::nullopt;
}

QCoro::Task<QStringList> AliasRepository::filterOutNotExistMusicAliasProductionCodes(
    QStringList aliasProductionCodes)
{
    const QStringList installedList = co_await m_dataProvider->getInstalledMusicAliasProductionCodes();
    // A set makes each lookup quick; the result's order and repeats come from the argument. With a
    // and b installed, [b, x, a, b] gives [b, a, b].
    const QSet<QString> installed(installedList.cbegin(), installedList.cend());
    QStringList kept;
    for (const QString& code : aliasProductionCodes) {
        if (installed.contains(code)) {
            kept << code;
        }
    }
    co_return kept;
}

} // namespace sonorell
