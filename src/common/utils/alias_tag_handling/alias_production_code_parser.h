#pragma once

#include <QString>
#include <QStringList>

namespace sonorell {

// Reads the alias production code from raw tag texts without the tag registry: the key in any
// case with blanks around it, the value trimmed; "" when no text has it. Reports nothing.
class AliasProductionCodeParser {
public:
    static QString parse(const QStringList& tags);
};

} // namespace sonorell
