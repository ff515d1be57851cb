// Drawing a network entity's snapshot in the components of its style.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "drawing/draw_recorder.h"
#include "drawing/shapes.h"
#include "engineering/base_services.h"
#include "entities/network/network_entity.h"
#include "entities/network/network_style.h"
#include "entities/network/network_view.h"
#include "geometry/point_lists.h"
#include "land/marker_style.h"
#include "project/point_marker.h"

namespace qorv {
namespace {

using Kind = SvNetworkGsMarkerKind;

// An arrowhead is sized in feet, but its two limits are drawing units, whatever those are.
constexpr double kArrowLengthFeet = 15;
constexpr double kArrowHalfWidthFeet = 5;
constexpr double kShortestShaft = 10;
constexpr double kLongestStroke = 20;
// Infinity as the limit makes the length test in drawArrowhead pass for strokes of every finite
// length, so the head is never left out for its size.
constexpr double kAnyStroke = std::numeric_limits<double>::infinity();

/// Level and to the left; east for a plumb line.
Vector3d squareTo(Vector3d direction) {
    // The plan part of a plumb line has next to no length and gives no usable direction when
    // normalized, so a fixed one stands in. For a line due north, (0, 1, 0), the result below is
    // (-1, 0, 0).
    if (direction.plan().length() <= kTolerance) return {1, 0, 0};
    const Vector2d left = direction.plan().perpendicular().normalized();
    return {left.x, left.y, 0};
}

// False both for a missing line and for one whose ends coincide. Callers read the coordinates of
// an end without a null test once this has passed, so they rely on a line existing only where both
// ends do.
bool hasLength(const std::optional<Segment3d>& line) {
    return line && !QorvGeUtils::fuzzyEqual(line->start, line->end);
}

/// One draw of a snapshot in one style.
class NetworkPainter {
public:
    // Keeps references only, so the context, geometry and style have to outlive the painter. The
    // length of one foot is worked out once, in the linear unit of the style's own drawing: 1 in
    // feet, 0.3048 in metres.
    NetworkPainter(DrawContext& context, const QorvDbSvNetworkGeometry& geometry, const QorvDbSvNetworkStyle& style,
                   ViewKind view)
        : context_(context),
          geometry_(geometry),
          style_(style),
          view_(view),
          foot_(convertUnit(1, HostUnit::Foot, style.homeDatabase().linearUnit())) {}

    // The setups are walked twice because their observation lines and backsight lines belong to
    // different components, which a style can show or hide separately. Later calls draw over
    // earlier ones.
    void drawLines() const {
        drawEach(NetworkComponent::Setups, geometry_.setups, &NetworkPainter::drawObservationLines);
        drawEach(NetworkComponent::BacksightLines, geometry_.setups, &NetworkPainter::drawBacksightLine);
        drawEach(NetworkComponent::Directions, geometry_.directions, &NetworkPainter::drawDirection);
        drawEach(NetworkComponent::ToleranceErrorLines, geometry_.toleranceErrors, &NetworkPainter::drawToleranceError);
    }

    /// The more a class of points matters, the later it is drawn.
    void drawPoints(double scale) const {
        using namespace NetworkComponent;
        // Sideshots are drawn first but must leave out points that a later list shows, so the
        // numbers of the other three classes are gathered before any drawing starts.
        QorvSvPointMarker shownElsewhere;
        geometry_.collectPointNumbers(geometry_.knownControlIds, component(KnownControlPoints), shownElsewhere);
        geometry_.collectPointNumbers(geometry_.unknownControlIds, component(UnknownControlPoints), shownElsewhere);
        geometry_.collectPointNumbers(geometry_.nonControlIds, component(NonControlPoints), shownElsewhere);

        // A hidden component is passed on as null, which leaves drawPointList to deal with it.
        // Only the sideshots hand over a list of numbers to skip.
        const auto draw = [&](const QorULongList& ids, Index index, AttributeId markerAttribute,
                              const QorvSvPointMarker* skip = nullptr) {
            // The local keeps the opened marker style alive through the call below, which gets
            // just a bare pointer. A style that yields no such attribute ends up with a null id
            // here.
            const auto marker = MarkerStyle::open(style_.attribute<ObjectId>(markerAttribute).value_or(ObjectId()));
            geometry_.drawPointList(ids, context_, marker.get(), component(index), scale, skip);
        };
        draw(geometry_.sideshotIds, SideshotPoints, SvNetworkStyleSideshotPointsMarkerStyle, &shownElsewhere);
        draw(geometry_.nonControlIds, NonControlPoints, SvNetworkStyleNonControlPointsMarkerStyle);
        draw(geometry_.unknownControlIds, UnknownControlPoints, SvNetworkStyleUnknownControlPointsMarkerStyle);
        draw(geometry_.knownControlIds, KnownControlPoints, SvNetworkStyleKnownControlPointsMarkerStyle);
        draw(geometry_.toleranceErrorPointIds, ToleranceErrorPoints, SvNetworkStyleToleranceErrorPointsMarkerStyle);
    }

    /// Returns their scale; nothing when the style hides them.
    std::optional<double> drawErrorEllipses() const {
        // A hidden component is the one case that returns nothing. When it is visible the scale
        // comes back even if every ellipse below is skipped.
        const DisplayProperties* shown = component(NetworkComponent::ErrorEllipses);
        if (!shown) return std::nullopt;
        // If the style yields no value the ellipses are drawn at their true size.
        const double scale = style_.attribute<double>(SvNetworkStyleErrorEllipseScaleFactor).value_or(1);
        const auto traits = context_.withComponent(*shown);
        for (const QorvDbSvErrorEllipse& item : geometry_.errorEllipses) {
            const auto ellipse = makeErrorEllipse(geometry_, item, scale);
            if (!ellipse) continue;
            const auto piece = context_.withSelectionMarker(makeNetworkMarker(item.id, Kind::ErrorEllipse));
            context_.ellipse(*ellipse);
            // The major axis is drawn from end to end through the centre, under the same marker as
            // the curve, so that picking either one leads to the same item.
            context_.polyline(
                std::array{ellipse->offsetBy(ellipse->majorAxis), ellipse->offsetBy(-ellipse->majorAxis)});
        }
        return scale;
    }

private:
    // Null when the component is hidden in the view being drawn, which callers use as their
    // visibility test.
    const DisplayProperties* component(int index) const { return style_.visibleComponent(index, view_); }

    // The component is looked up and applied once for the whole array; with a hidden one no item
    // is visited at all.
    template <class Item>
    void drawEach(int index, const SnapshotArray<Item>& items, void (NetworkPainter::*draw)(const Item&) const) const {
        const DisplayProperties* shown = component(index);
        if (!shown) return;
        const auto traits = context_.withComponent(*shown);
        for (const Item& item : items) (this->*draw)(item);
    }

    // The marker carries the id of the observed point, not of the setup, so each line of a setup
    // can be told apart. Known control points get no line here, and only unplaced points get an
    // arrowhead, whatever its size.
    void drawObservationLines(const QorvDbSvSetup& setup) const {
        for (const SnapshotId id : setup.observedIds) {
            const auto line = geometry_.lineBetween(setup.stationId, id);
            if (!hasLength(line)) continue;
            const PointClass pointClass = geometry_.coordinateAt(id)->pointClass;
            if (pointClass == PointClass::KnownControl) continue;
            drawLine(*line, makeNetworkMarker(id, Kind::ObservationLine), pointClass == PointClass::Unplaced,
                     kAnyStroke);
        }
    }

    // A setup has a single backsight, so its own id is enough for the marker. An unplaced
    // backsight gets no line under this component.
    void drawBacksightLine(const QorvDbSvSetup& setup) const {
        const auto line = geometry_.lineBetween(setup.stationId, setup.backsightId);
        if (!hasLength(line) || geometry_.coordinateAt(setup.backsightId)->pointClass == PointClass::Unplaced) return;
        drawLine(*line, makeNetworkMarker(setup.id, Kind::BacksightLine), false);
    }

    void drawDirection(const QorvDbSvDirection& direction) const {
        const auto line = geometry_.lineBetween(direction.startId, direction.endId);
        if (line) drawLine(*line, makeNetworkMarker(direction.id, Kind::Direction), true);
    }

    void drawToleranceError(const QorvDbSvToleranceError& error) const {
        const auto line = geometry_.lineBetween(error.stationId, error.pointId);
        if (hasLength(line)) drawLine(*line, makeNetworkMarker(error.id, Kind::ToleranceErrorLine), error.isUnplaced);
    }

    void drawLine(const Segment3d& line, GsMarker marker, bool withArrowhead,
                  double longestStroke = kLongestStroke) const {
        // The shaft and both strokes of the head are drawn while this is in scope, so they share
        // one marker.
        const auto piece = context_.withSelectionMarker(marker);
        drawNetworkSegment(context_, line.start, line.end);
        if (withArrowhead) drawArrowhead(line, longestStroke);
    }

    void drawArrowhead(const Segment3d& line, double longestStroke) const {
        const Vector3d along = (line.end - line.start).normalized();
        // The base lies 15 ft back from the end but at least 10 units from the start. With feet as
        // units, a line of 100 has its base at 85, and one of 20 has it at 10 instead of 5.
        const Point3d base = line.start + along * std::max(line.length() - kArrowLengthFeet * foot_, kShortestShaft);
        const Vector3d aside = squareTo(along) * (kArrowHalfWidthFeet * foot_);
        // In a drawing in inches, a long line gives strokes of about 190 units, over the limit of
        // 20, so only the shaft remains unless the caller passed kAnyStroke.
        if (line.end.distanceTo(base + aside) > longestStroke) return;
        drawNetworkSegment(context_, base + aside, line.end);
        drawNetworkSegment(context_, line.end, base - aside);
    }

    DrawContext& context_;
    const QorvDbSvNetworkGeometry& geometry_;
    const QorvDbSvNetworkStyle& style_;
    ViewKind view_;
    double foot_;
};

}  // namespace

void QorvImpSvNetwork::drawNetwork(DrawContext& context, ViewKind view) const {
    const auto style = QorvDbSvNetworkStyle::open(styleId_);
    if (!style) return;
    // This has to come before any drawing, because display positions, such as the ellipse centres,
    // depend on the elevation display. It changes the geometry in a const method, which is why
    // that member is mutable.
    geometry_.setElevationDisplay(elevationDisplayOf(*style, SvNetworkStyleNetworkDisplayMode,
                                                     SvNetworkStyleFlattenToElevation,
                                                     SvNetworkStyleExaggerateElevationsScaleFactor));
    const NetworkPainter painter(context, geometry_, *style, view);
    painter.drawLines();
    // An implementation that has no owner draws its markers at scale 1.
    painter.drawPoints(owner() ? owner()->markerScale(context) : 1.0);
    // Ellipses go last, on top of lines and points, and their scale is kept for drawnEllipseScale.
    drawnEllipseScale_ = painter.drawErrorEllipses();
}

}  // namespace qorv
