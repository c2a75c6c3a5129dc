/*
 * Turns row maps into a tree of read-only items by recursion. build() makes one item per row,
 * addEntries() walks the entries of a map, and node() picks the item's shape from the value's
 * type, going back to addEntries() for maps and to itself for list elements. Items are made with
 * plain new and belong to the parent they are appended to, up to the model, which the caller owns.
 */
#include "features/drawer/utils/db_table_model.h"

#include "features/drawer/utils/table_label_resolver.h"

#include <QFont>
#include <QSequentialIterable>
#include <QStandardItemModel>

namespace sonorell {

namespace {

QStandardItem* container(const QString& key)
{
    auto* item = new QStandardItem(key);
    QFont font;
    font.setBold(true);
    item->setFont(font);
    item->setEditable(false);
    return item;
}

QStandardItem* leaf(const QString& key, const QVariant& value)
{
    auto* item = new QStandardItem(key + QStringLiteral(": ") + textForm(value));
    QFont font;
    font.setPixelSize(DbTableModel::kLeafPixelSize);
    item->setFont(font);
    item->setEditable(false);
    return item;
}

void addEntries(QStandardItem& parent, const OrderedTextMap& map);

QStandardItem* node(const QString& key, const QVariant& value)
{
    // Maps are matched by exact type and first, so none reaches the list test below.
    if (value.metaType() == QMetaType::fromType<OrderedTextMap>()) {
        QStandardItem* item = container(key);
        addEntries(*item, value.value<OrderedTextMap>());
        return item;
    }
    // Any list the maps hold (of variants, texts or numbers); a text is no list here.
    if (value.metaType() != QMetaType::fromType<QString>()
        && value.metaType() != QMetaType::fromType<QByteArray>() && value.canConvert<QSequentialIterable>()) {
        QStandardItem* item = container(key);
        int index = 0;
        // Elements go through node() again, so a list within a list gives keys like "a[0][1]". An
        // empty list stays a bold item without children.
        for (const QVariant& element : value.value<QSequentialIterable>()) {
            item->appendRow(
                node(key + QLatin1Char('[') + QString::number(index++) + QLatin1Char(']'), element));
        }
        return item;
    }
    return leaf(key, value);
}

void addEntries(QStandardItem& parent, const OrderedTextMap& map)
{
    for (const auto& [key, value] : map) {
        parent.appendRow(node(key, value));
    }
}

} // namespace

std::unique_ptr<QStandardItemModel> DbTableModel::build(
    const QString& tableName, const QList<OrderedTextMap>& rows)
{
    auto model = std::make_unique<QStandardItemModel>();
    QStandardItem* top = model->invisibleRootItem();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStandardItem* row = container(TableLabelResolver::label(tableName, rows.at(i), static_cast<int>(i)));
        // Filled before it joins the model, so the model announces the row once, with its whole
        // subtree.
        addEntries(*row, rows.at(i));
        top->appendRow(row);
    }
    return model;
}

} // namespace sonorell
