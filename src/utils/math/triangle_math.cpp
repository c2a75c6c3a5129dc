/*
 * Places points relative to a triangle and turns a position into three volume shares, using pure
 * functions without shared state. nearestPointInTriangle brings an outside point back by combining
 * the inside test with the perpendicular feet on the edges. volumeSharesAt measures the distance
 * to each edge and divides it by the sum of the three.
 */
#include "utils/math/triangle_math.h"

#include <QString>

#include <cmath>
#include <limits>

namespace sonorell {

namespace {

// The sign tells on which side of the line through v and w the point u lies; zero means on it.
double cross(const QPointF& u, const QPointF& v, const QPointF& w)
{
    return (u.x() - w.x()) * (v.y() - w.y()) - (v.x() - w.x()) * (u.y() - w.y());
}

double distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

} // namespace

double Line::length() const { return distance(first, second); }

QPointF pointInTriangle(const Triangle& triangle, double w1, double w2, double w3)
{
    const double sum = w1 + w2 + w3;
    if (sum == 0) {
        // No weights: the centroid is the least surprising place.
        return (triangle.first + triangle.second + triangle.third) / 3.0;
    }
    // Dividing by the sum makes the weights add up to 1: weights 1, 1 and 2 count as 0.25, 0.25
    // and 0.5.
    return triangle.first * (w1 / sum) + triangle.second * (w2 / sum) + triangle.third * (w3 / sum);
}

bool isPointInTriangle(const QPointF& point, const Triangle& triangle)
{
    const double d1 = cross(point, triangle.first, triangle.second);
    const double d2 = cross(point, triangle.second, triangle.third);
    const double d3 = cross(point, triangle.third, triangle.first);
    const bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
    // An inside point lies on the same side of all edges. For corners (0,0), (4,0), (0,4), the
    // point (1,1) gives 4, 8, 4 and is inside; (5,1) gives 4, -8, 20 and is outside.
    return !(hasNegative && hasPositive);
}

std::optional<QPointF> getPerpendicularIntersection(const QPointF& point, const Line& line)
{
    const QPointF direction = line.second - line.first;
    const double lengthSquared = QPointF::dotProduct(direction, direction);
    if (lengthSquared == 0) {
        return std::nullopt;
    }
    // t is the foot's position as a fraction of the segment: for (0,0) to (10,0) and the point
    // (3,4) it is 30 / 100 = 0.3, so the foot is (3,0).
    const double t = QPointF::dotProduct(point - line.first, direction) / lengthSquared;
    if (t < 0 || t > 1) {
        return std::nullopt;
    }
    return line.first + direction * t;
}

QPointF nearestPointInTriangle(const QPointF& point, const Triangle& triangle)
{
    if (isPointInTriangle(point, triangle)) {
        return point;
    }
    // An edge without a foot offers its starting corner instead. If a corner is the nearest point,
    // the edge starting there has no closer foot, so that corner is among the candidates.
    const QPointF candidates[] = {
        getPerpendicularIntersection(point, {triangle.first, triangle.second}).value_or(triangle.first),
        getPerpendicularIntersection(point, {triangle.second, triangle.third}).value_or(triangle.second),
        getPerpendicularIntersection(point, {triangle.third, triangle.first}).value_or(triangle.third),
    };
    QPointF best = point;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const QPointF& candidate : candidates) {
        const double d = distance(candidate, point);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

double distanceFromPointToLine(const QPointF& point, const Line& line)
{
    const float ux = static_cast<float>(point.x() - line.first.x());
    const float uy = static_cast<float>(point.y() - line.first.y());
    const float vx = static_cast<float>(line.second.x() - line.first.x());
    const float vy = static_cast<float>(line.second.y() - line.first.y());
    const float length = std::sqrt(vx * vx + vy * vy);
    if (length == 0.0F) {
        // Coincident points: the distance to that one point.
        return std::sqrt(ux * ux + uy * uy);
    }
    // The cross product is the area of a parallelogram, and dividing by its base leaves the
    // height: for (0,0) to (4,0) and the point (1,3), 12 / 4 = 3.
    return std::fabs(ux * vy - uy * vx) / length;
}

double roundWithLength(double value) { return QString::number(value, 'f', 2).toDouble(); }

double protectedDivideBy(double value, double divisor) { return value / (divisor == 0 ? 0.01 : divisor); }

VolumeShares volumeSharesAt(const QPointF& point, const Triangle& triangle)
{
    const double d1 = distanceFromPointToLine(point, {triangle.second, triangle.third});
    const double d2 = distanceFromPointToLine(point, {triangle.first, triangle.third});
    const double d3 = distanceFromPointToLine(point, {triangle.first, triangle.second});
    const double sum = d1 + d2 + d3;
    VolumeShares shares;
    shares.music = roundWithLength(protectedDivideBy(d1, sum));
    shares.locations = roundWithLength(protectedDivideBy(d2, sum));
    // Taking the remainder keeps the total at 1: equal distances give 0.33, 0.33 and 0.34. If all
    // distances are zero, globals gets 1.
    shares.globals = roundWithLength(1 - shares.music - shares.locations);
    return shares;
}

} // namespace sonorell
