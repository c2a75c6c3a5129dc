#pragma once

#include "common/utils/text_forms.h"

#include <QString>

namespace sonorell {

// One-line labels of the database browser's rows, chosen by table key: the main text, an added
// part in its brackets when there is one, and the row's index in square brackets; a music-map
// row reads "location → music [index]".
class TableLabelResolver {
public:
    static QString label(const QString& tableName, const OrderedTextMap& row, int index);
};

} // namespace sonorell
