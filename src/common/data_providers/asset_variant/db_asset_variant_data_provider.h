#pragma once

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/persistence/db.h"
#include "utils/logger/logger.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// "creating <kind>: AVId:<id>, <label>:<value>, Key:<key>", "null" for what is absent.
QString assetCreateLogText(const QString& kind, std::optional<qint64> orrinAssetVariantId,
    const QString& label, const std::optional<QString>& value, const QString& key);

// The operations that the data providers of the installed asset kinds share, over the kind's
// records (Schema) and its mapper. Interface is the kind's interface, which derives from
// IAssetVariantDataProvider<Model>. Every operation reads the database afresh.
template <typename Interface, typename Model, typename Schema, typename Mapper>
class DbAssetVariantDataProvider : public Interface {
public:
    QCoro::Task<void> create(QString id, Model asset) override;
    QCoro::Task<void> deleteAsset(QString id) override;
    QCoro::Task<std::optional<Model>> getByOrrinAssetVariantId(qint64 orrinAssetVariantId) override;
    QCoro::Task<std::optional<Model>> getByOrrinAssetVariantProductionCode(QString productionCode) override;

protected:
    // typeName tags the log line of create; kind names the asset in it ("global").
    DbAssetVariantDataProvider(std::shared_ptr<Db> db, const char* typeName, QString kind);

    // The log line of create; skins name themselves in place of the production code.
    virtual QString createLogText(const Schema& record) const;
    // Every record of the kind, mapped, in stored order.
    std::vector<Model> allAssets();
    std::optional<Schema> findRecord(const QString& id) { return m_db->find<Schema>(id); }
    // The record with the id; without one, an error that carries no text of its own.
    Schema requireRecord(const QString& id);

    const QString& kind() const { return m_kind; }

private:
    std::shared_ptr<Db> m_db;
    Mapper m_mapper;
    const char* m_typeName;
    QString m_kind;
};

template <typename Interface, typename Model, typename Schema, typename Mapper>
DbAssetVariantDataProvider<Interface, Model, Schema, Mapper>::DbAssetVariantDataProvider(
    std::shared_ptr<Db> db, const char* typeName, QString kind)
    : m_db(std::move(db))
    , m_typeName(typeName)
    , m_kind(std::move(kind))
{
}

template <typename Interface, typename Model, typename Schema, typename Mapper>
QCoro::Task<void> DbAssetVariantDataProvider<Interface, Model, Schema, Mapper>::create(QString, Model asset)
{
    // Mapped first: an asset that cannot be stored leaves before anything is logged or written.
    const Schema record = m_mapper.mapToB(asset);
    Logger().at(m_typeName).log(createLogText(record));
    m_db->write([&] { m_db->addOrReplace(record); });
    co_return;
}

template <typename Interface, typename Model, typename Schema, typename Mapper>
QCoro::Task<void> DbAssetVariantDataProvider<Interface, Model, Schema, Mapper>::deleteAsset(QString id)
{
    if (findRecord(id)) {
        m_db->write([&] { m_db->deleteByKey<Schema>(id); });
    }
    co_return;
}

template <typename Interface, typename Model, typename Schema, typename Mapper>
QCoro::Task<std::optional<Model>>
DbAssetVariantDataProvider<Interface, Model, Schema, Mapper>::getByOrrinAssetVariantId(
    qint64 orrinAssetVariantId)
{
    co_await m_db->prepareIndex(Schema::schema()->name(), QStringLiteral("orrinAssetVariantId"));
    // The first in stored order, as a scan would find it.
    const std::vector<Schema> records
        = m_db->findBy<Schema>(QStringLiteral("orrinAssetVariantId"), DbValue(orrinAssetVariantId));
    if (records.empty()) {
        co_return std::nullopt;
    }
    co_return m_mapper.mapToA(records.front());
}

template <typename Interface, typename Model, typename Schema, typename Mapper>
QCoro::Task<std::optional<Model>>
DbAssetVariantDataProvider<Interface, Model, Schema, Mapper>::getByOrrinAssetVariantProductionCode(
    QString productionCode)
{
    const std::vector<Schema> records = m_db->query<Schema>(
        DbQuery::equals(QStringLiteral("orrinAssetVariantProductionCode"), DbValue(productionCode)));
    if (records.empty()) {
        co_return std::nullopt;
    }
    for (const Schema& record : records) {
        if (!record.orrinAssetVariantId()) {
            co_return m_mapper.mapToA(record);
        }
    }
    co_return m_mapper.mapToA(records.front());
}

template <typename Interface, typename Model, typename Schema, typename Mapper>
QString DbAssetVariantDataProvider<Interface, Model, Schema, Mapper>::createLogText(
    const Schema& record) const
{
    return assetCreateLogText(m_kind, record.orrinAssetVariantId(), QStringLiteral("PC"),
        record.orrinAssetVariantProductionCode(), record.id());
}

template <typename Interface, typename Model, typename Schema, typename Mapper>
std::vector<Model> DbAssetVariantDataProvider<Interface, Model, Schema, Mapper>::allAssets()
{
    std::vector<Model> assets;
    for (const Schema& record : m_db->all<Schema>()) {
        assets.push_back(m_mapper.mapToA(record));
    }
    return assets;
}

template <typename Interface, typename Model, typename Schema, typename Mapper>
Schema DbAssetVariantDataProvider<Interface, Model, Schema, Mapper>::requireRecord(const QString& id)
{
    std::optional<Schema> record = findRecord(id);
    if (!record) {
        throw PlainException();
    }
    return std::move(*record);
}

} // namespace sonorell
