#pragma once

#include <QString>

namespace sonorell {

// Dotted version numbers compared part by part as integers.
class SRUtilVersion {
public:
    // -1, 0 or 1; missing parts count as 0 (1.2 equals 1.2.0). A part that is no integer (the
    // "0-beta" of 1.0.0-beta) raises FormatException.
    static int compare(const QString& left, const QString& right);
};

} // namespace sonorell
