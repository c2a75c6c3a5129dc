/*
 * Supplies what the developer's store views share: by default no key is secret, and a value's
 * display text is chosen by its variant type.
 */
#include "features/drawer/utils/sr_simple_map_dev_data_provider.h"

#include "common/utils/text_forms.h"

#include <QDateTime>

namespace sonorell {

bool SRSimpleMapDevDataProvider::isProtected(const QString&) const
{
    return false;
}

QString SRSimpleMapDevDataProvider::valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        return formatDouble(value.toDouble());
    case QMetaType::QStringList:
        return formatList(value.toStringList());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Integers and texts come here, as QVariant's own conversion already gives "42" for a qint64
    // of 42.
    default:
        return value.toString();
    }
}

} // namespace sonorell
