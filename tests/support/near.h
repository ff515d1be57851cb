/*
 * Compares points by the length of their difference, not coordinate by coordinate, and prints both
 * on failure. A length equal to the tolerance passes.
 */
#pragma once

#include <gtest/gtest.h>

#include "geometry/point.h"

namespace qorv::test {

inline ::testing::AssertionResult isNear(Point3d actual, Point3d expected, double tolerance = 1e-9) {
    if ((actual - expected).length() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '(' << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ')';
}

// Both heights are set to 0, so only x and y count.
inline ::testing::AssertionResult isNear(Point2d actual, Point2d expected, double tolerance = 1e-9) {
    return isNear(Point3d{actual.x, actual.y, 0}, Point3d{expected.x, expected.y, 0}, tolerance);
}

}  // namespace qorv::test
