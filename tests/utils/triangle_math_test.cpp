/*
 * Checks the plane geometry behind a triangular mixer: hit test, nearest point, perpendicular
 * foot, distance to a line, and the shares that a point gives to the three corners. Expected
 * values come from small figures that can be worked out by hand. The last test goes from shares to
 * a point and back, so it needs both directions to agree.
 */
#include "utils/math/triangle_math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sonorell;

namespace {

// Music top, locations bottom left, globals bottom right, y growing downwards.
const Triangle kTriangle{{50, 0}, {0, 100}, {100, 100}};

} // namespace

TEST(TriangleMath, InsideAndNearestPointTable)
{
    struct Case {
        const char* name;
        QPointF point;
        bool inside;
        QPointF nearest;
    };
    // Edges and corners count as inside. For (100, 50) the right edge runs from (50, 0) in
    // direction (1, 2); the projection is (50 * 1 + 50 * 2) / 5 = 30, which gives (80, 60). Beyond
    // a corner the projection misses the edges, and the corner itself is nearest.
    const Case cases[] = {
        {"centre", {50, 60}, true, {50, 60}},
        {"on the bottom edge", {30, 100}, true, {30, 100}},
        {"on a corner", {0, 100}, true, {0, 100}},
        {"below the bottom edge", {30, 120}, false, {30, 100}},
        {"beyond the bottom left corner", {-20, 130}, false, {0, 100}},
        {"beyond the top corner", {50, -30}, false, {50, 0}},
        {"beside the right edge", {100, 50}, false, {80, 60}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPointInTriangle(c.point, kTriangle), c.inside) << c.name;
        const QPointF nearest = nearestPointInTriangle(c.point, kTriangle);
        EXPECT_NEAR(nearest.x(), c.nearest.x(), 1e-9) << c.name;
        EXPECT_NEAR(nearest.y(), c.nearest.y(), 1e-9) << c.name;
    }
    // The orientation of the corners does not matter.
    const Triangle reversed{kTriangle.third, kTriangle.second, kTriangle.first};
    EXPECT_TRUE(isPointInTriangle({50, 60}, reversed));
    EXPECT_FALSE(isPointInTriangle({30, 120}, reversed));
}

TEST(TriangleMath, PerpendicularFoot)
{
    const Line line{{0, 0}, {10, 0}};
    EXPECT_EQ(getPerpendicularIntersection({4, 5}, line), QPointF(4, 0));
    // Both ends belong to the segment. A foot outside it, at x = 11 or x = -0.5, gives no value
    // instead of a clamped point.
    EXPECT_EQ(getPerpendicularIntersection({10, 3}, line), QPointF(10, 0)) << "an end point is on the segment";
    EXPECT_EQ(getPerpendicularIntersection({0, -3}, line), QPointF(0, 0));
    EXPECT_FALSE(getPerpendicularIntersection({11, 3}, line).has_value());
    EXPECT_FALSE(getPerpendicularIntersection({-0.5, 3}, line).has_value());
}

TEST(TriangleMath, DistanceAndArithmetic)
{
    EXPECT_FLOAT_EQ(distanceFromPointToLine({3, 4}, {{0, 0}, {10, 0}}), 4.0F);
    EXPECT_FLOAT_EQ(distanceFromPointToLine({30, 4}, {{0, 0}, {10, 0}}), 4.0F) << "the line is infinite";
    // Rounds to two decimals, upwards here for 0.666.
    EXPECT_DOUBLE_EQ(roundWithLength(0.3333), 0.33);
    EXPECT_DOUBLE_EQ(roundWithLength(0.666), 0.67);
    // A divisor of zero gives a finite 100 instead of infinity.
    EXPECT_DOUBLE_EQ(protectedDivideBy(1.0, 0), 100.0);
    EXPECT_DOUBLE_EQ(protectedDivideBy(1.0, 4), 0.25);
}

TEST(TriangleMath, SharesAndTheirInverse)
{
    const VolumeShares atMusic = volumeSharesAt(kTriangle.first, kTriangle);
    EXPECT_DOUBLE_EQ(atMusic.music, 1.0);
    EXPECT_DOUBLE_EQ(atMusic.locations, 0.0);
    EXPECT_DOUBLE_EQ(atMusic.globals, 0.0);

    // On the mixer's equilateral triangle the distance shares are the weights again.
    const Triangle equilateral{{50, 0}, {0, 50 * std::sqrt(3.0)}, {100, 50 * std::sqrt(3.0)}};
    const VolumeShares shares{0.5, 0.3, 0.2};
    // The weighted mean of the corners is about (45, 43.3). That lies 43.3 above the bottom edge,
    // half of the height of 86.6, hence a music share of 0.5.
    const QPointF placed = pointInTriangle(equilateral, shares.music, shares.locations, shares.globals);
    const VolumeShares back = volumeSharesAt(placed, equilateral);
    // The tolerance leaves room for a difference of one in the second decimal, while the sum below
    // must still come to 1.
    EXPECT_NEAR(back.music, 0.5, 0.011);
    EXPECT_NEAR(back.locations, 0.3, 0.011);
    EXPECT_NEAR(back.globals, 0.2, 0.011);
    EXPECT_DOUBLE_EQ(back.music + back.locations + back.globals, 1.0);
}
