#pragma once

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/models/alias/alias_mapper.h"

#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

class Db;
class DbQuery;

// The installed aliases in the embedded database. Keeps no cache: every operation reads or
// writes the database at once. The kind listings and the unlinked list skip a record that cannot
// be read and name it once in a warning; the record stays as it is.
class DbAliasDataProvider : public IAliasDataProvider {
public:
    static constexpr const char* kTypeName = "DbAliasDataProvider";

    // Opens at once: the database must be registered in the service locator by then.
    DbAliasDataProvider();
    // The process-wide instance, made on first use.
    static std::shared_ptr<DbAliasDataProvider> instance();

    // Takes the database registered in the service locator.
    void open();

    QCoro::Task<void> create(Alias alias) override;
    QCoro::Task<void> update(QString aliasProductionCode, Alias alias) override;
    QCoro::Task<std::optional<Alias>> read(QString aliasProductionCode) override;
    QCoro::Task<void> deleteAlias(QString aliasProductionCode) override;
    QCoro::Task<void> bulkDelete(QStringList aliasProductionCodes) override;
    QCoro::Task<std::optional<Alias>> resolveAlias(QString aliasProductionCode) override;
    QCoro::Task<std::vector<Alias>> listAll() override;
    QCoro::Task<QStringList> listAllProductionCodes() override;
    QCoro::Task<std::vector<Alias>> getAllLinkedAliases(AssetVariantType type) override;
    std::vector<Alias> getUnlinkedAliases() override;
    QCoro::Task<std::vector<Alias>> getAliasesByOrrinAssetVariantIds(
        QList<qint64> orrinAssetVariantIds) override;
    QCoro::Task<QStringList> getInstalledMusicAliasProductionCodes() override;

private:
    void store(const Alias& alias);
    std::optional<Alias> readNow(const QString& aliasProductionCode);
    std::vector<Alias> linkedAliases(AssetVariantType type);
    // The records of the query that read and map, and that `accept` (when given) takes.
    std::vector<Alias> readable(
        const DbQuery& query, const std::function<bool(const AliasSchema&)>& accept = nullptr);
    // The documents that read and map, and that `accept` (when given) takes.
    std::vector<Alias> mapped(const std::vector<nlohmann::ordered_json>& docs,
        const std::function<bool(const AliasSchema&)>& accept = nullptr);
    void reportUnreadable(const nlohmann::ordered_json& doc, const std::exception_ptr& error);

    std::shared_ptr<Db> m_db;
    AliasMapper m_mapper;
    std::set<QString> m_reportedUnreadable;
};

} // namespace sonorell
