#pragma once

#include <string>

#include "geometry/point.h"

// What the user is told while entering a figure, through the report channel and in the current project's display units.
// Without a current project nothing is printed.

namespace qorv {

/// `direction` runs counter-clockwise from east.
void printCourseEcho(double direction, double distance);
void printCoordinateEcho(Point2d point);

/// The last leg and the last point of the current polyline, as far as the project's settings ask for them. False when
/// there is no current polyline.
bool printCurrentPolylineEcho();

void printReportText(std::string_view text);
/// With `precision` decimals, or a word for a value that is unset or too large.
std::string formatNumberWithPrecision(double value, int precision);

}  // namespace qorv
