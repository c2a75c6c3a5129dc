/*
 * Splits the declaration text of an enumeration once, so that a value's number indexes straight
 * into the names.
 */
#include "common/utils/enum_support.h"

namespace sonorell {

EnumNameTable::EnumNameTable(const char* typeName, const char* valueList)
    : m_typeName(QString::fromLatin1(typeName))
{
    const QStringList parts = QString::fromLatin1(valueList).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // The text "low, high" splits into "low" and " high", hence the trim.
        m_valueNames << part.trimmed();
    }
}

QString EnumNameTable::valueName(int index) const
{
    if (index < 0 || index >= m_valueNames.size()) {
        return QString::number(index);
    }
    return m_valueNames.at(index);
}

} // namespace sonorell
