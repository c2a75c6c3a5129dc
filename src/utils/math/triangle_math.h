#pragma once

#include <QPointF>

#include <optional>

namespace sonorell {

struct Line {
    QPointF first;
    QPointF second;

    double length() const;
};

struct Triangle {
    QPointF first;
    QPointF second;
    QPointF third;
};

// The point weighted by w1..w3 between the corners; the weights need not sum to 1.
QPointF pointInTriangle(const Triangle& triangle, double w1, double w2, double w3);
// Edges and corners count as inside, whatever the orientation of the corners.
bool isPointInTriangle(const QPointF& point, const Triangle& triangle);
// The foot of the perpendicular when it lies on the segment, end points included.
std::optional<QPointF> getPerpendicularIntersection(const QPointF& point, const Line& line);
QPointF nearestPointInTriangle(const QPointF& point, const Triangle& triangle);
// Distance from the infinite line, computed in single precision.
double distanceFromPointToLine(const QPointF& point, const Line& line);

// Two decimals, as formatting with two decimals and parsing back gives.
double roundWithLength(double value);
// A zero divisor is taken as 0.01 so that shares never become infinite.
double protectedDivideBy(double value, double divisor);

struct VolumeShares {
    double music = 0;
    double locations = 0;
    double globals = 0;
};

// The mixer's shares of a point: music from the distance to (second, third), locations from
// (first, third), globals the rest.
VolumeShares volumeSharesAt(const QPointF& point, const Triangle& triangle);

} // namespace sonorell
