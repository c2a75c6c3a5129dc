#pragma once

#include "common/utils/enum_support.h"

#include <QString>

namespace sonorell {

// The shape of a volume curve. Text form "FormulaType.type3"; JSON and the database hold the bare
// value name ("type3").
SR_ENUM(FormulaType, none, type1, type2, type3, type4, type5, type6, type7, type8, type9)

namespace FormulaTypes {

// The bare value name.
QString name(FormulaType type);
// The value whose name matches the text without regard to case; PlainException
// "Unknown type value \"<text>\"" when none does.
FormulaType parse(const QString& text);

} // namespace FormulaTypes

} // namespace sonorell
