#pragma once

#include "common/utils/text_forms.h"

#include <QList>
#include <QString>

#include <memory>

class QStandardItemModel;

namespace sonorell {

// The database browser's tree over a table's row maps: one top-level item per row, labelled by
// TableLabelResolver; nested maps become subtrees, lists items whose children are "key[i]", other
// values leaves "key: value" at 13 px. Rows and containers are bold.
class DbTableModel {
public:
    static constexpr int kLeafPixelSize = 13;

    static std::unique_ptr<QStandardItemModel> build(
        const QString& tableName, const QList<OrderedTextMap>& rows);
};

} // namespace sonorell
