/*
 * Turns project positions in meters into drawing positions and back, by unit alone or through a
 * pair of coordinate system transforms. A converter made while no other lives reads the drawing in
 * its constructor and heads a shared list. The static getters and both conversions take their
 * answers from the head of that list, not from the object they are called on. Where the pair of
 * transforms exists, the plan goes through it while the elevation is just scaled.
 */
#include "points/coord_sys_converter.h"

#include <cmath>

#include "base/text.h"
#include "coordsys/drawing_zone.h"
#include "drawing/database.h"
#include "points/point_units.h"
#include "project/project.h"
#include "project/util/unset.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

/// Some sources write the unset value without its sign.
std::optional<Point3d> usablePosition(Point3d position) {
    // Testing the negative magnitude matches the unset value with or without its sign.
    const auto isMissing = [](double value) { return isUnset(-std::abs(value)); };
    if (isMissing(position.x) || isMissing(position.y)) return std::nullopt;
    // Both spellings become the one unset value, so that later steps have a single case to know.
    if (isMissing(position.z)) position.z = kSvUnsetValue;
    return position;
}

Point2d convertPlan(Point2d position, HostUnit from, HostUnit to) {
    return {convertUnit(position.x, from, to), convertUnit(position.y, from, to)};
}

}  // namespace

std::list<const QorvSvPointCoordSysConverter*>& QorvSvPointCoordSysConverterList::live() {
    static std::list<const QorvSvPointCoordSysConverter*> converters;
    return converters;
}

const QorvSvPointCoordSysConverter* QorvSvPointCoordSysConverterList::currentConverter() {
    return live().empty() ? nullptr : live().front();
}

QorvSvPointCoordSysConverter::QorvSvPointCoordSysConverter(QorvSvProject* project, Database* drawing)
    : state_{.project = project, .drawing = drawing} {
    // Asked before this one is listed; afterwards the list would not be empty and the drawing
    // would not be read. The state is read only here, so the converter that read it has to outlive
    // those made after it.
    if (!QorvSvPointCoordSysConverterList::currentConverter()) readDrawing();
    QorvSvPointCoordSysConverterList::live().push_back(this);
}

QorvSvPointCoordSysConverter::~QorvSvPointCoordSysConverter() {
    QorvSvPointCoordSysConverterList::live().remove(this);
}

// With no live converter the answer is a default state: meters, no systems and no transforms.
const QorvSvPointCoordSysConverter::State& QorvSvPointCoordSysConverter::current() {
    static const State none;
    const QorvSvPointCoordSysConverter* converter = QorvSvPointCoordSysConverterList::currentConverter();
    return converter ? converter->state_ : none;
}

void QorvSvPointCoordSysConverter::readDrawing() {
    QorvSvProjectSettings* settings = state_.project ? state_.project->getSettings() : nullptr;
    if (!settings || !state_.drawing) return;

    state_.drawingUnit = state_.drawing->linearUnit();
    state_.surveySystem = settings->getCoordinateSystem();
    state_.drawingSystem = readDrawingCoordSys(*state_.drawing);
    // What has been read so far stays, so a drawing with no zone or a local one still gets its
    // unit converted.
    if (!state_.surveySystem || !state_.drawingSystem || state_.drawingSystem->isLocal()) return;

    const std::string& surveyCode = state_.surveySystem->code();
    const std::string& drawingCode = state_.drawingSystem->code();
    state_.toDrawing = getCoordSysService().createTransform(surveyCode, drawingCode);
    // The way back is asked for only if the way there exists, as hasTransforms needs both.
    if (state_.toDrawing) state_.toSurvey = getCoordSysService().createTransform(drawingCode, surveyCode);
}

std::optional<Point3d> QorvSvPointCoordSysConverter::toDrawing(Point3d position) const {
    const auto meters = usablePosition(position);
    if (!meters) return std::nullopt;
    const Point3d scaled = convertCoordinates(*meters, HostUnit::Meter, drawingUnit());
    if (!hasTransforms()) return scaled;

    // Starts from the meters, not from scaled: the transform takes the survey system's own unit,
    // which may differ from the drawing's.
    Point2d plan = convertPlan(meters->plan(), HostUnit::Meter, getCoordSysLinearUnit(surveyCoordSys()));
    if (!convert(surveyCoordSys()->code(), drawingCoordSys()->code(), plan)) return std::nullopt;
    return atElevation(plan, scaled.z);
}

std::optional<Point3d> QorvSvPointCoordSysConverter::toSurvey(Point3d position) const {
    const auto drawn = usablePosition(position);
    if (!drawn) return std::nullopt;
    const Point3d scaled = convertCoordinates(*drawn, drawingUnit(), HostUnit::Meter);
    if (!hasTransforms()) return scaled;

    // The plan goes in unscaled and comes out in the survey system's unit, hence the conversion to
    // meters after it.
    Point2d plan = drawn->plan();
    if (!convert(drawingCoordSys()->code(), surveyCoordSys()->code(), plan)) return std::nullopt;
    return atElevation(convertPlan(plan, getCoordSysLinearUnit(surveyCoordSys()), HostUnit::Meter), scaled.z);
}

QorvSvPointCoordSysConverter::Transform QorvSvPointCoordSysConverter::findTransform(std::string_view fromCode,
                                                                                    std::string_view toCode) {
    const auto leads = [&](const CoordSys& from, const CoordSys& to) {
        return equalsNoCase(from->code(), fromCode) && equalsNoCase(to->code(), toCode);
    };
    // readDrawing makes transforms only when both systems are set, so their codes can be read
    // here. A pair that matches in neither direction gets a new transform.
    if (const State& state = current(); hasTransforms()) {
        if (leads(state.surveySystem, state.drawingSystem)) return state.toDrawing;
        if (leads(state.drawingSystem, state.surveySystem)) return state.toSurvey;
    }
    return getCoordSysService().createTransform(fromCode, toCode);
}

bool QorvSvPointCoordSysConverter::convert(std::string_view fromCode, std::string_view toCode, Point2d& position) {
    if (equalsNoCase(fromCode, toCode)) return true;
    const Transform transform = findTransform(fromCode, toCode);
    const auto converted = transform ? transform->apply(position) : std::nullopt;
    if (converted) position = *converted;
    return converted.has_value();
}

HostUnit getCoordSysLinearUnit(const QorvSvPointCoordSysConverter::CoordSys& system) {
    return system ? system->linearUnit().value_or(HostUnit::Meter) : HostUnit::Meter;
}

}  // namespace qorv
