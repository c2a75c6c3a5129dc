#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

#include <optional>

namespace sonorell {

// A box shadow cast outside the box's outline or, when inset, inside it. The blur is always of
// the normal (both sides) kind.
struct BoxShadow {
    QColor color = QColor(0, 0, 0);
    QPointF offset;
    double blurRadius = 0;
    // Grows an outer shadow's shape, shrinks an inset one's.
    double spreadRadius = 0;
    bool inset = false;

    double blurSigma() const;
    // Opacity, offset, blur and spread multiplied by the factor; `inset` kept.
    BoxShadow scale(double factor) const;

    // Pairwise interpolation; a shadow present in one list only fades in or out by scaling.
    // Every resulting shadow is an outer one.
    static std::optional<QList<BoxShadow>> lerpList(
        const std::optional<QList<BoxShadow>>& a, const std::optional<QList<BoxShadow>>& b, double t);

    bool operator==(const BoxShadow&) const = default;
};

size_t qHash(const BoxShadow& shadow, size_t seed = 0);

} // namespace sonorell
