#pragma once

#include <QString>
#include <QVariant>

namespace sonorell {

// The text forms that log lines and toString results pin down, kept in one place.

// A real always shows a fraction part: 1 -> "1.0", 0.25 -> "0.25"; NaN and the infinities as
// "NaN", "Infinity" and "-Infinity".
QString formatDouble(double value);

// Any value: null -> "null", lists "[a, b]", maps "{k: v}", reals as formatDouble, bools
// "true"/"false", everything else as its string conversion.
QString textForm(const QVariant& value);

} // namespace sonorell
