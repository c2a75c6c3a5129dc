/*
 * Translates between a curve type and its bare value name; parsing ignores case, so "TYPE3" yields
 * type3, which is written back as "type3".
 */
#include "common/models/formula/formula_type.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

namespace sonorell::FormulaTypes {

QString name(FormulaType type)
{
    return enumNameTable(type).valueName(static_cast<int>(type));
}

FormulaType parse(const QString& text)
{
    if (const auto type = EnumParsing::tryParseName<FormulaType>(text, Qt::CaseInsensitive)) {
        return *type;
    }
    throw PlainException(QStringLiteral("Unknown type value \"%1\"").arg(text));
}

} // namespace sonorell::FormulaTypes
