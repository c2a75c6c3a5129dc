#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <functional>

namespace sonorell {

// Where a page lives: its model file path and its UUID. Equal when both are equal.
struct KesaPageLocation {
    QString path;
    QUuid uuid;

    friend bool operator==(const KesaPageLocation&, const KesaPageLocation&) = default;

    // "KesaPageLocation uuid:{<uuid>}, path:{<path>}"
    QString toString() const;
};

size_t qHash(const KesaPageLocation& location, size_t seed = 0) noexcept;

} // namespace sonorell

template <>
struct std::hash<sonorell::KesaPageLocation> {
    std::size_t operator()(const sonorell::KesaPageLocation& location) const noexcept
    {
        return sonorell::qHash(location);
    }
};
