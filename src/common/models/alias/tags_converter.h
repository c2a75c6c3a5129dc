#pragma once

#include "common/json/json_fields.h"

#include <QStringList>

namespace sonorell {

// The "tags" entry of an alias object. Packages write tag values in double quotes at times, so
// every double quote is removed wherever it stands.
class TagsConverter {
public:
    // Every element must be a text (DataConvertFailedException otherwise).
    static QStringList fromJson(const JsonList& list);
    static QStringList toJson(const QStringList& tags) { return tags; }
};

} // namespace sonorell
