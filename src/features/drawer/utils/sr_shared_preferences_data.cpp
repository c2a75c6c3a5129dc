/*
 * Maps the preference store's JSON entries to Qt variants for the developer's editor and writes
 * edited variants back through the typed setters. The variant's type carries the value's type in
 * both directions: variantOf picks it when reading, and changeValue chooses the setter by it.
 */
#include "features/drawer/utils/sr_shared_preferences_data.h"

#include "common/data_providers/preferences/preferences.h"

#include <QStringList>

namespace sonorell {

namespace {

QString text(const nlohmann::ordered_json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// A list of texts stays a list; any other JSON value shows as its JSON text.
QVariant variantOf(const nlohmann::ordered_json& value)
{
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    // Holds for signed and unsigned JSON numbers alike, while 5.0 is a float and goes to the next
    // case.
    if (value.is_number_integer()) {
        return static_cast<qint64>(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        return text(value);
    }
    // An empty array passes too, since all_of is true for no elements, and becomes an empty list.
    // A mixed one such as ["a",1] fails and is shown as that JSON text.
    if (value.is_array()
        && std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_string(); })) {
        QStringList list;
        for (const auto& item : value) {
            list << text(item);
        }
        return list;
    }
    return QString::fromStdString(value.dump());
}

} // namespace

SRSharedPreferencesData::SRSharedPreferencesData(Preferences& preferences)
    : m_preferences(preferences)
{
}

QCoro::Task<std::optional<QVariantMap>> SRSharedPreferencesData::getItems()
{
    QVariantMap items;
    // Held in a local so that the iterators below stay valid. QVariantMap sorts by key, so the
    // order of the JSON entries is not kept.
    const nlohmann::ordered_json entries = m_preferences.entries();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        items.insert(QString::fromStdString(it.key()), variantOf(it.value()));
    }
    co_return items;
}

QCoro::Task<void> SRSharedPreferencesData::changeValue(QString key, QVariant value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        co_await m_preferences.setBool(key, value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        co_await m_preferences.setInt(key, value.toLongLong());
        break;
    case QMetaType::Double:
        co_await m_preferences.setReal(key, value.toDouble());
        break;
    case QMetaType::QString:
        co_await m_preferences.setValue(key, value.toString());
        break;
    // A string list, which getItems can hand out, ends here: the task completes without a write
    // and without an error.
    default:
        break;
    }
}

QCoro::Task<void> SRSharedPreferencesData::removeValue(QString key)
{
    co_await m_preferences.remove(key);
}

} // namespace sonorell
