/*
 * Writes a figure as field book commands, and survey points as coordinate lines. NodeWriter goes
 * once through its own copy of the vertices, front to back. A step may move its node to a survey
 * point or to a computed end, and the next leg starts from that moved position. The running
 * azimuth is carried along in the same way, so the order of the steps is part of the result. A
 * user setting chooses between naming points by number and writing their coordinates.
 */
#include <algorithm>
#include <cmath>
#include <ostream>

#include <fmt/format.h>

#include "figures/curves.h"
#include "figures/figure.h"
#include "figures/survey_points.h"
#include "geometry/bulge_path.h"
#include "project/project.h"
#include "project/util/angle_units.h"
#include "project/util/cogo.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"

namespace qorv {
namespace {

using enum FigureNodeCode;

const std::string kBanner = std::string(79, '!') + '\n';

/// A line break would start a command of its own.
std::string onOneLine(std::string text) {
    std::ranges::replace_if(
        text, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

/// Lengths and angles as the field book has them.
class Numbers {
public:
    // Without a project there are no settings: lengths then stay in metres and angles use the Dms
    // unit.
    explicit Numbers(QorvSvProject* project) : settings_(project ? project->getSettings() : nullptr) {}

    std::string length(double meters, int decimals = 8) const {
        return fmt::format("{:.{}f}", settings_ ? settings_->toDisplayLength(meters) : meters, decimals);
    }
    std::string angle(double radians) const {
        return fmt::format("{:.8f}",
                           radiansToUnitValue(radians, settings_ ? settings_->getAngleUnit() : QorvSvAngleUnit::Dms));
    }
    std::string northEast(Point2d position) const { return length(position.y) + ' ' + length(position.x); }

private:
    const QorvSvProjectSettings* settings_;
};

std::string_view curveKeyword(const Arc2d& arc) {
    // A bulge is the tangent of a quarter of the sweep, so it passes 1 at half a circle: 270
    // degrees gives tan 67.5 = 2.41 and BULB, 90 degrees gives 0.41 and the plain keyword.
    return std::abs(arc.bulge) > 1 ? "XC ZD BULB" : "XC ZD";
}

/// Writes the commands that make a figure again, node by node, following the position and the azimuth as it goes.
///
/// The azimuth is the field book's own and not always the direction of travel: legs by coordinates or by point leave it
/// as it is, and a curve by delta or to one point always turns it right.
class NodeWriter {
public:
    NodeWriter(std::ostream& out, const QorvSvFigure& figure)
        : out_(out),
          nodes_(figure.polyline().vertices),
          points_(figure.getOwner()),
          numbers_(figure.getOwner()),
          closes_(endsMeet(nodes_)) {
        const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
        byNumber_ = user && user->getExportPointNumbers();
        const BulgePath path = figure.polyline().fillDrawingPolyline(figure.getOwner());
        // The line from the centre to the start, turned a quarter to the right, is the tangent of
        // a clockwise curve: a start due north of the centre (0) gives 90. If the first segment is
        // straight, the azimuth starts at 0.
        if (path.segmentCount() > 0 && isArcBulge(path.segment(0).bulge)) {
            const Arc2d arc = path.segment(0).arc();
            azimuth_ = azimuthBetweenPoints(arc.centre(), arc.start) + kHalfPi;
        }
    }

    void run() {
        for (index_ = 0; index_ < nodes_.size(); ++index_) {
            const bool inCurve = isMultiPointCurve(node().kind);
            // MCS has to stand before the node that the curve starts from. NE, CRV_MULTI,
            // CRV_MULTI, PT gives MCS, the start, both members, MCE and then the point.
            if (!inCurve && next() && isMultiPointCurve(next()->kind)) line("MCS");
            if (index_ == 0)
                writeFirst();
            else
                writeFollowing();
            // MCE needs a following node outside the curve; a curve that runs to the last node
            // gets none.
            if (index_ > 0 && inCurve && next() && !isMultiPointCurve(next()->kind)) line("MCE");
        }
    }

private:
    SvPlineVertexRecord& node() { return nodes_[index_]; }
    const SvPlineVertexRecord& previous() const { return nodes_[index_ - 1]; }
    const SvPlineVertexRecord* next() const { return index_ + 1 < nodes_.size() ? &nodes_[index_ + 1] : nullptr; }
    // The bulge of a leg is kept on the vertex that it starts from.
    Arc2d segment() { return {previous().plan(), node().plan(), previous().bulge}; }

    template <class... Args>
    void line(fmt::format_string<Args...> text, Args&&... args) {
        out_ << "  " << fmt::format(text, std::forward<Args>(args)...) << '\n';
    }

    void moveToPoint() {
        // A number without a known position leaves the node where it was recorded.
        if (const auto position = points_.position(node().point0)) node().moveTo(position->plan());
    }

    void writeCoordinates() { line("FIG NE {}", numbers_.northEast(node().plan())); }

    void writeChord(std::string_view keyword, double radius, double azimuth, double chord) {
        line("{} {} {} {}", keyword, numbers_.length(radius), numbers_.angle(azimuth), numbers_.length(chord));
    }

    void writeFirst() {
        const bool atPoint = node().kind == PT || node().kind == CRV_3PT;
        if (atPoint) moveToPoint();
        if (!atPoint || !byNumber_) return writeCoordinates();
        line("PT {}", node().point0);
        if (node().kind == CRV_3PT) line("PT {}", node().point1);
    }

    void writeFollowing() {
        // appendArc3d() keeps the start azimuth of an opening curve in the first vertex. It
        // replaces the constructor's value, and has to do so before the curve turns it.
        if (index_ == 1 && (node().kind == CRV_DELTA || node().kind == CRV_1PT)) azimuth_ = previous().double3;
        switch (node().kind) {
        case NE: return writeCoordinates();
        case PT: moveToPoint(); return writePoint();
        case ZD:
            advance(node().double0);
            return line("FIG ZD {} {}", numbers_.angle(azimuth_), numbers_.length(node().double1));
        case DD:
            // The deflection counts from the running azimuth but is written as it stands: at
            // azimuth 30 a deflection of 90 moves the node along 120 and writes 90.
            advance(azimuth_ + node().double0);
            return line("FIG DD {} {}", numbers_.angle(node().double0), numbers_.length(node().double1));
        case CRV_DELTA: return writeCurveByDelta();
        case CRV_3PT: return writeCurveThroughPoint();
        case CRV_1PT: return writeCurveToPoint();
        case CRV_DD: return writeCurveByChord("XC DD");
        case CRV_ZD: return writeCurveByChord("XC ZD");
        case CRV_DD_BULB: return writeCurveByChord("XC DD BULB");
        case CRV_ZD_BULB: return writeCurveByChord("XC ZD BULB");
        case CRV_PTS: return writeCurveAboutPoint();
        case CRV_MULTI: return writeFitPoint();
        // These write nothing but stay in the list, so the next leg still starts from their
        // position.
        case CRV_MULTI_EXTRA:
        case None: return;
        }
    }

    void writePoint() {
        if (!byNumber_) return writeCoordinates();
        const bool beginsCurve = next() && next()->kind == CRV_1PT;
        if (beginsCurve) line("PC");
        line("{}PT {}", beginsCurve ? "  " : "", node().point0);
    }

    // A negative length moves the node backwards, so the azimuth kept for the next leg is turned
    // by half a circle. Azimuth 90 with length -5 goes 5 to the west and leaves 270.
    void advance(double azimuth) {
        node().moveTo(pointAlongAzimuth(previous().plan(), azimuth, node().double1));
        azimuth_ = node().double1 < 0 ? azimuth + kPi : azimuth;
    }

    void writeCurveByDelta() {
        const Arc2d arc = segment();
        const double delta = std::abs(arc.sweep());
        azimuth_ += delta;
        // A curve right after the first node is written in full, by radius, chord azimuth and
        // chord; later ones give only radius and delta.
        if (index_ == 1)
            return writeChord(curveKeyword(arc), node().double2, azimuthBetweenPoints(arc.start, arc.end),
                              node().double1);
        line("CRV DELTA {} {}", numbers_.length(node().double2), numbers_.angle(delta));
    }

    void writeCurveThroughPoint() {
        moveToPoint();
        const auto middle = points_.position(node().point1);
        const auto arc = middle ? threePointArc(previous().plan(), middle->plan(), node().plan()) : std::nullopt;
        // Set before any return, so that later legs have the azimuth whichever form is written.
        // Without an arc it stays as it was.
        if (arc) azimuth_ = endAzimuth(*arc);
        if (byNumber_) return line("XC C3 {} {}", node().point1, node().point0);
        if (!arc) return writeCoordinates();
        line("{} {} {}", curveKeyword(*arc), numbers_.length(arc->radius()), numbers_.angle(azimuth_));
    }

    void writeCurveToPoint() {
        moveToPoint();
        const Arc2d arc = segment();
        if (arc.isStraight()) return writeCoordinates();
        azimuth_ += std::abs(arc.sweep());
        // The sign of the radius carries the side: positive is clockwise, negative anticlockwise.
        const double radius = arc.isClockwise() ? arc.radius() : -arc.radius();
        // Both ends need a number to be named; otherwise the chord is written out. Points 7 and 8
        // give (AZ 7 8) (D 7 8).
        if (byNumber_ && previous().point0 != 0 && node().point0 != 0)
            return line("{0} {1} (AZ {2} {3}) (D {2} {3})", curveKeyword(arc), numbers_.length(radius),
                        previous().point0, node().point0);
        writeChord(curveKeyword(arc), radius, azimuthBetweenPoints(arc.start, arc.end), arc.chord());
    }

    void writeCurveByChord(std::string_view keyword) {
        const bool closing = closes_ && !next();
        // chordCurve() needs the azimuth from before this curve, so azimuth_ may change only after
        // the call. The last node of a figure whose ends meet also passes the first position.
        const ChordCurve curve = chordCurve(node(), previous().plan(), azimuth_,
                                            closing ? std::optional(nodes_.front().plan()) : std::nullopt);
        node().moveTo(curve.end);
        if (curve.arc) azimuth_ = endAzimuth(*curve.arc);
        writeChord(keyword, node().double2, curve.chordAzimuth, node().double1);
    }

    void writeCurveAboutPoint() {
        moveToPoint();
        const double radius = node().double3;
        const auto centre = points_.position(node().point1);
        Arc2d arc = segment();
        // A centre that gives no arc leaves only the two ends; a centre that is not found leaves
        // the recorded bulge.
        if (centre) arc = centredArc(arc.start, centre->plan(), arc.end, radius).value_or(Arc2d{arc.start, arc.end});
        if (byNumber_)
            line("XC PTS {} {} {}", numbers_.length(radius, 6), node().point1, node().point0);
        else
            writeChord(curveKeyword(arc), radius, azimuthBetweenPoints(arc.start, arc.end), arc.chord());
        azimuth_ = endAzimuth(arc);
    }

    void writeFitPoint() {
        moveToPoint();
        // A positive sweep turns left while azimuths grow to the right, hence the minus: 30
        // degrees to the left takes 90 to 60.
        if (hasPlanPosition(node().plan())) azimuth_ -= tangentArc(previous().plan(), azimuth_, node().plan()).sweep();
        if (node().point0 == 0) return writeCoordinates();
        writePoint();
    }

    std::ostream& out_;
    VertexList nodes_;  ///< A copy: positions are worked out in it.
    SurveyPoints points_;
    Numbers numbers_;
    // Worked out from nodes_ in the initialiser list, so it has to be declared after it.
    bool closes_;
    bool byNumber_ = false;
    std::size_t index_ = 0;
    double azimuth_ = 0;
};

}  // namespace

void QorvSvFigure::WriteFigureFieldBook(std::ostream& fieldBook) const {
    const std::string title = onOneLine(name());
    fieldBook << kBanner << "BEGIN " << title << '\n';
    NodeWriter(fieldBook, *this).run();
    if (isClosed()) fieldBook << "  CLOSE\n";
    fieldBook << "END ! " << title << "\n\n";
}

// Without a project the result is NotOpen. Numbers with no record or no plan position are left out
// without an error.
QorvSvStatus QorvSvFigure::WriteFigurePointsFieldBook(std::ostream& fieldBook, const QorvSvPointMarker& numbers) const {
    if (!getOwner()) return QorvSvStatus::NotOpen;
    const Numbers text(getOwner());
    return guardStorage([&] {
        const SqlCommand select = getOwner()->prepare(
            "SELECT [Easting],[Northing],[Elevation],[Description],[Id],[Number] FROM [Point] WHERE [Number]=?");
        fieldBook << kBanner;
        for (const PointNumber number : numbers) {
            SqlReader row = select.query(number);
            if (!row.next()) continue;
            // Easting is x and northing is y, while northEast() writes them the other way round.
            const Point3d position{row.get<double>(0), row.get<double>(1), row.get<double>(2)};
            if (!hasPlanPosition(position)) continue;
            fieldBook << fmt::format("NE SS {} {}{} \"{}\" \n", number, text.northEast(position.plan()),
                                     isSet(position.z) ? ' ' + text.length(position.z) : "",
                                     onOneLine(row.get<std::string>(3)));
        }
        fieldBook << '\n';
    });
}

}  // namespace qorv
