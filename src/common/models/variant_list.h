#pragma once

#include <QVariant>
#include <QVariantList>

namespace sonorell {

// A list of scalars as the database browser's maps hold it, which shows only variant lists as
// lists.
template <typename Range> QVariantList variantList(const Range& values)
{
    QVariantList list;
    for (const auto& value : values) {
        list << QVariant::fromValue(value);
    }
    return list;
}

} // namespace sonorell
