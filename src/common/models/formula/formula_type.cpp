#include "common/models/formula/formula_type.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

namespace sonorell::FormulaTypes {

QString name(FormulaType type)
{
    return enumNameTable(type).valueName(static_cast<int>(type));
}

FormulaType parse(const QString& text)
{
    const QString wanted = text.toLower();
    for (const FormulaType type : enumValues<FormulaType>()) {
        if (name(type).toLower() == wanted) {
            return type;
        }
    }
    throw PlainException(QStringLiteral("Unknown type value \"%1\"").arg(text));
}

} // namespace sonorell::FormulaTypes
