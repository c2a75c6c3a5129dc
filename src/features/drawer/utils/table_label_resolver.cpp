/*
 * Builds the one-line labels for rows of the database browser. A table that lives as long as the
 * program maps each table key to a label function; label looks the function up and calls it with
 * the row and its index. Most entries are made by labelled from lists of candidate column names,
 * while the music-map tables share a function of their own.
 */
#include "features/drawer/utils/table_label_resolver.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

namespace sonorell {

namespace {

using LabelFunction = std::function<QString(const OrderedTextMap&, int)>;

// The text of the first of the keys the row holds with a value.
std::optional<QString> firstPresent(const OrderedTextMap& row, const QStringList& keys)
{
    // The keys form the outer loop, so their order decides and not the row's: with keys "name",
    // "Name", a valid "name" wins even if "Name" comes first in the row. Null values are skipped,
    // but an empty text counts as present and keeps the fallback from being used.
    for (const QString& key : keys) {
        for (const auto& [name, value] : row) {
            if (name == key && value.isValid() && !value.isNull()) {
                return value.toString();
            }
        }
    }
    return std::nullopt;
}

QString indexText(int index)
{
    return QStringLiteral(" [") + QString::number(index) + QLatin1Char(']');
}

// Main text, then the added part in its brackets when present and not empty, then the index.
LabelFunction labelled(
    QStringList mainKeys, QString fallback, QStringList addedKeys, QString open, QString close)
{
    // Captures by copy, because the function is stored in the static table and outlives the
    // arguments of labelled. A row with main text "Rain" and added text "R1" at index 3 gives
    // "Rain (R1) [3]"; without the added text it gives "Rain [3]".
    return [=](const OrderedTextMap& row, int index) {
        QString text = firstPresent(row, mainKeys).value_or(fallback);
        const std::optional<QString> added = firstPresent(row, addedKeys);
        if (added && !added->isEmpty()) {
            text += QLatin1Char(' ') + open + *added + close;
        }
        return text + indexText(index);
    };
}

// Each side falls back on its own: a row that holds only the location "Harbour" at index 2 reads
// "Harbour → Unknown Music [2]".
QString mapLabel(const OrderedTextMap& row, int index)
{
    return firstPresent(row, { QStringLiteral("locationAliasName") })
               .value_or(QStringLiteral("Unknown Location"))
        + QStringLiteral(" → ")
        + firstPresent(row, { QStringLiteral("musicAliasName") }).value_or(QStringLiteral("Unknown Music"))
        + indexText(index);
}

const QHash<QString, LabelFunction>& labels()
{
    // Filled once, at the first call; later calls return the same table, which is what lets label
    // compare iterators from separate calls of labels().
    static const QHash<QString, LabelFunction> table = [] {
        QHash<QString, LabelFunction> made;
        const QString parenOpen = QStringLiteral("(");
        const QString parenClose = QStringLiteral(")");
        made.insert(QStringLiteral("AliasSchema"),
            labelled({ QStringLiteral("name"), QStringLiteral("Name") }, QStringLiteral("Unknown"),
                { QStringLiteral("assetVariantProductionCode"), QStringLiteral("ProductionCode") }, parenOpen,
                parenClose));
        // The display name is preferred and the description only stands in for it; the six tables
        // below each get a copy of this function.
        const LabelFunction asset
            = labelled({ QStringLiteral("defaultDisplayName"), QStringLiteral("description") },
                QStringLiteral("Unknown"), { QStringLiteral("assetName") }, parenOpen, parenClose);
        for (const char* key : { "LocalAssetSchema", "MusicAssetSchema", "SoundAssetSchema",
                 "GlobalAssetSchema", "SkinAssetSchema", "PresetDataSchema" }) {
            made.insert(QString::fromLatin1(key), asset);
        }
        made.insert(QStringLiteral("ConfigurationSchema"),
            labelled({ QStringLiteral("id") }, QStringLiteral("Unknown"),
                { QStringLiteral("orrinAssetVariantProductionCode") }, parenOpen, parenClose));
        made.insert(QStringLiteral("UserSchema"),
            labelled({ QStringLiteral("Name") }, QStringLiteral("Unknown User"), { QStringLiteral("Email") },
                QStringLiteral("<"), QStringLiteral(">")));
        made.insert(QStringLiteral("LocSitMusicMapSchema"), &mapLabel);
        made.insert(QStringLiteral("LocSitWheel"), &mapLabel);
        return made;
    }();
    return table;
}

} // namespace

QString TableLabelResolver::label(const QString& tableName, const OrderedTextMap& row, int index)
{
    // The match is exact and case-sensitive. An unlisted table still gets a usable label, such as
    // "Unknown [4]".
    const auto found = labels().constFind(tableName);
    if (found == labels().constEnd()) {
        return QStringLiteral("Unknown") + indexText(index);
    }
    return (*found)(row, index);
}

} // namespace sonorell
