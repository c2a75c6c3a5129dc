#pragma once

#include <QColor>
#include <QString>

namespace sonorell {

// The colour of a content colour text: the first "#" dropped, the rest read as a hexadecimal
// ARGB number over an opaque alpha, so six digits give an opaque colour. A text that is no
// hexadecimal number of at most eight digits gives `fallback` rather than failing the paint.
QColor hexColor(const QString& text, const QColor& fallback);

} // namespace sonorell
