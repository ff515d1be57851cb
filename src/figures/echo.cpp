/*
 * Formats metres and radians as report text, looking up the current project's settings afresh on
 * each call. The polyline echo reads the running values of the current polyline and hands them to
 * the course and coordinate printers, which also work alone.
 */
#include "figures/echo.h"

#include <fmt/format.h>

#include "app/services.h"
#include "figures/current_polyline.h"
#include "figures/pline.h"
#include "project/util/angle_text.h"
#include "settings/project_settings.h"
#include "texts/figures.h"

namespace qorv {
namespace {

std::string lengthText(const QorvSvProjectSettings& settings, double meters) {
    return formatNumberWithPrecision(settings.toDisplayLength(meters), settings.getCoordinatePrecision());
}

}  // namespace

void printCourseEcho(double direction, double distance) {
    const QorvSvProjectSettings* settings = QorvSvProjectSettings::getCurrent();
    if (!settings) return;
    // Values are padded to 20 characters so that the distance stays in its column.
    printReportText(fmt::format("\n     {}: {:<20}      {}: {:<20}",
                                loadText(settings->getAzimuths() ? Text::EchoAzimuth : Text::EchoBearing),
                                formatBearingNormalized(direction, settings->getAngleUnit(), AngleForm::Dashes),
                                loadText(Text::EchoDistance), lengthText(*settings, distance)));
}

void printCoordinateEcho(Point2d point) {
    if (const QorvSvProjectSettings* settings = QorvSvProjectSettings::getCurrent())
        printReportText(format(Text::EchoCoordinates, lengthText(*settings, point.y), lengthText(*settings, point.x)));
}

bool printCurrentPolylineEcho() {
    const svPLINE* polyline = getCurrentPolyline();
    if (!polyline) return false;
    const QorvSvProjectSettings* settings = QorvSvProjectSettings::getCurrent();
    // Still true when nothing is printed, because the result only tells whether a polyline is
    // current.
    if (!settings || settings->isEchoSuppressed()) return true;

    // One vertex makes no leg, and the azimuth may still be unset. The printer wants a direction,
    // so due north, azimuth 0, goes in as pi/2.
    if (polyline->vertexCount > 1 && isSet(polyline->lastAzimuth) && settings->getFigureCourseEcho())
        printCourseEcho(swapAzimuthAndDirection(polyline->lastAzimuth), polyline->lastDistance);
    if (polyline->vertexCount > 0 && settings->getFigureCoordinateEcho()) printCoordinateEcho(polyline->lastPoint);
    return true;
}

void printReportText(std::string_view text) {
    QorvSv::printReport(text);
}

// Converts no units, so callers do that first, as `lengthText` does.
std::string formatNumberWithPrecision(double value, int precision) {
    return formatAngleNumber(value, precision);
}

}  // namespace qorv
