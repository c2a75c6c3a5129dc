#include "common/data_providers/alias/db_alias_data_provider.h"

#include "common/data_providers/asset_variant/process_wide_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/models/alias/music_alias.h"
#include "common/persistence/db.h"
#include "utils/logger/logger.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <set>

#include <qcoro/qcorotimer.h>

namespace sonorell {

namespace {

// The records a read of the whole library takes at once: few enough that a part stays well within a
// frame even on a loaded machine; after this much work it gives the event loop its turn.
constexpr int kListSliceRows = 16;
constexpr qint64 kListSliceMs = 8;
// Without documents a record costs little: the keys are read many at a time.
constexpr int kCodeSliceRows = 256;

// Gives the event loop its turn whenever the work since its last one reaches kListSliceMs.
class LoopTurns {
public:
    LoopTurns() { m_working.start(); }
    QCoro::Task<void> afterPart()
    {
        if (m_working.elapsed() >= kListSliceMs) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            m_working.restart();
        }
    }

private:
    QElapsedTimer m_working;
};

// The link property of each kind that is stored by itself. The map kind is embedded in the
// record, the other kinds have no link: both are selected otherwise.
const std::map<AssetVariantType, QString>& linkProperties()
{
    static const std::map<AssetVariantType, QString> links {
        { AssetVariantType::local, QStringLiteral("localAssetVariant") },
        { AssetVariantType::global, QStringLiteral("globalAssetVariant") },
        { AssetVariantType::music, QStringLiteral("musicAssetVariant") },
        { AssetVariantType::sound, QStringLiteral("soundAssetVariant") },
        { AssetVariantType::preset, QStringLiteral("presetAssetVariant") },
        { AssetVariantType::skin, QStringLiteral("skinAssetVariant") },
        { AssetVariantType::srconfig, QStringLiteral("configurationAssetVariant") },
        { AssetVariantType::universe, QStringLiteral("universeAssetVariant") },
    };
    return links;
}

// The link properties of the variants stored by themselves, with the stored type and the property
// that holds the variant's back-end id there. Every such type has the key "id".
struct StoredLink {
    QString link;
    QString target;
    QString orrinAssetVariantId;
};

const std::vector<StoredLink>& storedLinks()
{
    static const std::vector<StoredLink> links = [] {
        std::vector<StoredLink> result;
        for (const auto& [type, link] : linkProperties()) {
            result.push_back({ link, AliasSchema::schema()->property(link)->target,
                type == AssetVariantType::preset ? QStringLiteral("assetVariantId")
                                                 : QStringLiteral("orrinAssetVariantId") });
        }
        return result;
    }();
    return links;
}

void logUnlinked(const std::vector<Alias>& unlinked)
{
    if (unlinked.empty()) {
        return;
    }
    QString text = QStringLiteral("Asset variant(s) is/are null: ");
    for (const Alias& alias : unlinked) {
        text += QStringLiteral("\n   Alias: ") + alias.aliasModel().aliasProductionCode()
            + QStringLiteral(", ") + alias.aliasModel().name();
    }
    Logger().error(LogModule::aliasService, text);
}

} // namespace

DbAliasDataProvider::DbAliasDataProvider()
{
    open();
}

std::shared_ptr<DbAliasDataProvider> DbAliasDataProvider::instance()
{
    return processWideProvider<DbAliasDataProvider>([] { return std::make_shared<DbAliasDataProvider>(); });
}

void DbAliasDataProvider::open()
{
    m_db = ServiceLocator::instance().get<Db>();
}

QCoro::Task<void> DbAliasDataProvider::create(Alias alias)
{
    store(alias);
    co_return;
}

QCoro::Task<void> DbAliasDataProvider::update(QString, Alias alias)
{
    store(alias);
    co_return;
}

void DbAliasDataProvider::store(const Alias& alias)
{
    const AliasSchema record = m_mapper.mapToB(alias);
    m_db->write([&] { m_db->addOrReplace(record); });
}

QCoro::Task<std::optional<Alias>> DbAliasDataProvider::read(QString aliasProductionCode)
{
    co_return readNow(aliasProductionCode);
}

std::optional<Alias> DbAliasDataProvider::readNow(const QString& aliasProductionCode)
{
    const std::optional<AliasSchema> record = m_db->find<AliasSchema>(aliasProductionCode);
    if (!record) {
        return std::nullopt;
    }
    return m_mapper.mapToA(*record);
}

QCoro::Task<void> DbAliasDataProvider::deleteAlias(QString aliasProductionCode)
{
    if (m_db->find<AliasSchema>(aliasProductionCode)) {
        m_db->write([&] { m_db->deleteByKey<AliasSchema>(aliasProductionCode); });
    }
    co_return;
}

QCoro::Task<void> DbAliasDataProvider::bulkDelete(QStringList aliasProductionCodes)
{
    m_db->write([&] {
        for (const QString& code : aliasProductionCodes) {
            if (m_db->find<AliasSchema>(code)) {
                m_db->deleteByKey<AliasSchema>(code);
            }
        }
    });
    co_return;
}

QCoro::Task<std::optional<Alias>> DbAliasDataProvider::resolveAlias(QString aliasProductionCode)
{
    if (aliasProductionCode.isEmpty()) {
        co_return std::nullopt;
    }
    co_return readNow(aliasProductionCode);
}

QCoro::Task<std::vector<Alias>> DbAliasDataProvider::listAll()
{
    std::vector<Alias> linked;
    std::vector<Alias> unlinked;
    try {
        // A part at a time, the event loop given its turn whenever the work since the last one
        // would hold it for a good part of a frame: a large library takes seconds to read.
        std::int64_t position = std::numeric_limits<std::int64_t>::min();
        LoopTurns turns;
        for (;;) {
            const std::vector<nlohmann::ordered_json> docs = m_db->queryDocsAfter(
                AliasSchema::schema()->name(), DbQuery::all(), position, kListSliceRows);
            if (docs.empty()) {
                break;
            }
            for (const nlohmann::ordered_json& doc : docs) {
                Alias alias = m_mapper.mapToA(AliasSchema::fromDoc(doc));
                (alias.assetVariant() ? linked : unlinked).push_back(std::move(alias));
            }
            co_await turns.afterPart();
        }
    } catch (...) {
        // The aliases found unlinked so far are still reported.
        logUnlinked(unlinked);
        throw;
    }
    logUnlinked(unlinked);
    // QString compares UTF-16 code units: upper-case letters before lower-case ones.
    std::stable_sort(linked.begin(), linked.end(), [](const Alias& a, const Alias& b) {
        return a.aliasModel().aliasProductionCode() < b.aliasModel().aliasProductionCode();
    });
    co_return linked;
}

QCoro::Task<QStringList> DbAliasDataProvider::listAllProductionCodes()
{
    std::vector<DbQuery> links;
    for (const StoredLink& link : storedLinks()) {
        links.push_back(DbQuery::isNotNull(link.link));
    }
    const DbQuery linkedToStored = DbQuery::anyOf(std::move(links));
    QStringList codes;
    std::vector<Alias> unlinked;
    try {
        std::int64_t position = std::numeric_limits<std::int64_t>::min();
        LoopTurns turns;
        for (;;) {
            const std::vector<DbKeyMatch> rows
                = m_db->keysAfter(AliasSchema::schema()->name(), linkedToStored, position, kCodeSliceRows);
            if (rows.empty()) {
                break;
            }
            for (const DbKeyMatch& row : rows) {
                const QString code = row.key.toString();
                if (row.matches) {
                    codes << code;
                    continue;
                }
                // Only a map variant, embedded in the record, can still link it.
                std::optional<Alias> alias = readNow(code);
                if (alias && alias->assetVariant()) {
                    codes << code;
                } else if (alias) {
                    unlinked.push_back(std::move(*alias));
                }
            }
            co_await turns.afterPart();
        }
    } catch (...) {
        logUnlinked(unlinked);
        throw;
    }
    logUnlinked(unlinked);
    co_return codes;
}

QCoro::Task<std::vector<Alias>> DbAliasDataProvider::getAllLinkedAliases(AssetVariantType type)
{
    if (type != AssetVariantType::srmap) {
        co_return linkedAliases(type);
    }
    // The map variant is embedded in the record, so every record is read: a part at a time, as
    // listAll does, since the install queue asks for them at the end of every run.
    const auto withMap
        = [](const AliasSchema& record) { return record.locSitMusicAssetVariant().has_value(); };
    std::vector<Alias> maps;
    std::int64_t position = std::numeric_limits<std::int64_t>::min();
    QElapsedTimer working;
    working.start();
    for (;;) {
        const std::vector<nlohmann::ordered_json> docs
            = m_db->queryDocsAfter(AliasSchema::schema()->name(), DbQuery::all(), position, kListSliceRows);
        if (docs.empty()) {
            break;
        }
        std::vector<Alias> part = mapped(docs, withMap);
        maps.insert(maps.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        if (working.elapsed() >= kListSliceMs) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            working.restart();
        }
    }
    co_return maps;
}

std::vector<Alias> DbAliasDataProvider::linkedAliases(AssetVariantType type)
{
    if (type == AssetVariantType::srmap) {
        // The map variant is embedded in the alias record, so it has no column to test.
        return readable(DbQuery::all(),
            [](const AliasSchema& record) { return record.locSitMusicAssetVariant().has_value(); });
    }
    const auto link = linkProperties().find(type);
    if (link == linkProperties().end()) {
        return readable(DbQuery::all());
    }
    return readable(DbQuery::isNotNull(link->second));
}

std::vector<Alias> DbAliasDataProvider::readable(
    const DbQuery& query, const std::function<bool(const AliasSchema&)>& accept)
{
    return mapped(m_db->queryDocs(AliasSchema::schema()->name(), query), accept);
}

std::vector<Alias> DbAliasDataProvider::mapped(
    const std::vector<nlohmann::ordered_json>& docs, const std::function<bool(const AliasSchema&)>& accept)
{
    std::vector<Alias> aliases;
    for (const nlohmann::ordered_json& doc : docs) {
        try {
            const AliasSchema record = AliasSchema::fromDoc(doc);
            if (!accept || accept(record)) {
                aliases.push_back(m_mapper.mapToA(record));
            }
        } catch (...) {
            // One bad record must not hide the others; the health checks repair it later.
            reportUnreadable(doc, std::current_exception());
        }
    }
    return aliases;
}

void DbAliasDataProvider::reportUnreadable(const nlohmann::ordered_json& doc, const std::exception_ptr& error)
{
    const auto code = doc.find("aliasProductionCode");
    const QString id = code != doc.end() && code->is_string()
        ? QString::fromStdString(code->get<std::string>())
        : QStringLiteral("(no aliasProductionCode)");
    // Listings run on every search and screen; the record is named once per run.
    if (!m_reportedUnreadable.insert(id).second) {
        return;
    }
    Logger().warning(LogModule::aliasService,
        QStringLiteral("Skipping unreadable alias record ") + id + QStringLiteral(": ") + errorText(error));
}

std::vector<Alias> DbAliasDataProvider::getUnlinkedAliases()
{
    std::vector<Alias> unlinked;
    for (Alias& alias : readable(DbQuery::all())) {
        if (!alias.assetVariant()) {
            unlinked.push_back(std::move(alias));
        }
    }
    return unlinked;
}

QCoro::Task<std::vector<Alias>> DbAliasDataProvider::getAliasesByOrrinAssetVariantIds(
    QList<qint64> orrinAssetVariantIds)
{
    if (orrinAssetVariantIds.isEmpty()) {
        co_return std::vector<Alias>();
    }
    const QString mapVariantId = QStringLiteral("locSitMusicAssetVariant.orrinAssetVariantId");
    for (const StoredLink& link : storedLinks()) {
        co_await m_db->prepareIndex(link.target, link.orrinAssetVariantId);
    }
    co_await m_db->prepareIndex(AliasSchema::schema()->name(), mapVariantId);
    // The aliases linked to a stored variant with one of the ids, and those whose map variant,
    // embedded in the record, has one.
    std::vector<DbQuery> linkedToOne;
    std::vector<nlohmann::ordered_json> withMap;
    for (const qint64 id : orrinAssetVariantIds) {
        for (const StoredLink& link : storedLinks()) {
            for (const nlohmann::ordered_json& variant :
                m_db->findDocsBy(link.target, link.orrinAssetVariantId, DbValue(id))) {
                linkedToOne.push_back(DbQuery::equals(link.link, DbValue::fromJson(variant.at("id"))));
            }
        }
        for (nlohmann::ordered_json& doc :
            m_db->findDocsBy(AliasSchema::schema()->name(), mapVariantId, DbValue(id))) {
            withMap.push_back(std::move(doc));
        }
    }
    std::vector<Alias> found = mapped(withMap);
    if (!linkedToOne.empty()) {
        std::vector<Alias> linked = readable(DbQuery::anyOf(std::move(linkedToOne)));
        found.insert(
            found.end(), std::make_move_iterator(linked.begin()), std::make_move_iterator(linked.end()));
    }
    // An alias found twice (a map and a link at once) counts once.
    std::set<QString> seen;
    std::erase_if(found, [&seen](const Alias& alias) {
        return !seen.insert(alias.aliasModel().aliasProductionCode()).second;
    });
    const QSet<qint64> wanted(orrinAssetVariantIds.cbegin(), orrinAssetVariantIds.cend());
    std::erase_if(found, [&wanted](const Alias& alias) {
        const std::shared_ptr<const AssetVariant>& variant = alias.assetVariant();
        return !variant || !variant->orrinAssetVariantId()
            || !wanted.contains(*variant->orrinAssetVariantId());
    });
    std::stable_sort(found.begin(), found.end(), [](const Alias& a, const Alias& b) {
        return a.aliasModel().aliasProductionCode() < b.aliasModel().aliasProductionCode();
    });
    co_return found;
}

QCoro::Task<QStringList> DbAliasDataProvider::getInstalledMusicAliasProductionCodes()
{
    QStringList codes;
    std::set<QString> seen;
    for (const Alias& alias : linkedAliases(AssetVariantType::music)) {
        const QString code = MusicAlias::fromAlias(alias).aliasModel().aliasProductionCode();
        if (seen.insert(code).second) {
            codes.append(code);
        }
    }
    co_return codes;
}

} // namespace sonorell
