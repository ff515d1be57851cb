/*
 * Maps places in plan to positions on a graph of elevation against distance along a line, and
 * draws the graph's frame, grid and numbers. A view needs its line first, a baseline or a sample
 * line; the layout is then fitted around points, and place() and subDraw() both go through
 * positionOf(), so points and grid share one mapping. A section cut across a feature line keeps
 * that line's handle in its extended data. After the line changes, followFeatureLines() has
 * follow() work out the cut again, replace the sample line and only then fit the layout, because
 * offsets are measured on the sample line.
 */
#include "land/graph_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "drawing/layers.h"
#include "engineering/display_rep.h"
#include "land/feature_line.h"

namespace qorv {
namespace {

/// Keeps the frame of a view out of the plan.
class GraphViewRepresentation : public DrawingClass<GraphViewRepresentation, QorvDbDispRep> {
public:
    static constexpr ClassInfo kClassInfo{.name = "GraphViewRepresentation"};

    const RuntimeClass& drawnClass() const override { return GraphView::desc(); }
    RepresentationKind kind() const override { return RepresentationKind::Graph; }
    bool draw(DrawContext& context, QorDispRepTData& data) const override {
        data.entity->subDraw(context);
        return true;
    }
};

const ClassRegistration<GraphView, ProfileView, SectionView, SampleLine, GraphViewRepresentation> registration;

constexpr double kFrameTolerance = 1e-6;
constexpr Color kGridColor{254};
constexpr int kGridColumns = 12;
constexpr int kGridRows = 4;

/// The largest of 1, 2 or 5 times a power of ten that goes `parts` times into `span`.
double gridStep(double span, double parts) {
    // The span must be above zero, since log10 of zero is not finite; gridValues() turns empty
    // ranges away and fitTo() passes at least 1. For a span of 100 in 12 parts the limit is 8.33,
    // the decade 1 and the step 5, which gives 20 intervals rather than 12.
    const double limit = span / parts;
    const double decade = std::pow(10, std::floor(std::log10(limit)));
    return decade * (limit >= 5 * decade ? 5 : limit >= 2 * decade ? 2 : 1);
}

std::vector<double> gridValues(Interval range, int parts) {
    std::vector<double> values;
    if (!(range.high - range.low > kFrameTolerance)) return values;
    const double step = gridStep(range.high - range.low, parts);
    const double first = std::ceil((range.low - kFrameTolerance) / step);
    // The step is more than the limit divided by 2.5, so the range holds fewer than 2.5 times
    // `parts` intervals; the cap of 3 times ends a loop whose values no longer advance because
    // they are huge. Multiples of the step, unlike a running sum, do not build up rounding errors.
    for (int i = 0; i <= 3 * parts && (first + i) * step <= range.high + kFrameTolerance; ++i)
        values.push_back((first + i) * step);
    return values;
}

std::string gridNumber(double value) {
    return fmt::format("{:.10g}", value);
}

/// The extended data of a section view cut across a feature line: the line's handle as text, the station and the width.
constexpr std::string_view kCrossingData = "QorvSectionCrossing";

struct Crossing {
    ObjectId line;
    double station = 0;
    double width = 0;
};

std::optional<Crossing> crossingOf(const SectionView& view) {
    const GroupValues* data = view.xData(kCrossingData);
    // The order is the one that cutAcross() writes: text, real, real. Data of any other shape
    // counts as none, and the view is then treated as not cut across a line.
    if (!data || data->size() != 3) return std::nullopt;
    const auto* handle = std::get_if<std::string>(&(*data)[0].value);
    const auto* station = std::get_if<double>(&(*data)[1].value);
    const auto* width = std::get_if<double>(&(*data)[2].value);
    Handle number = 0;
    if (!handle || !station || !width || !view.database()) return std::nullopt;
    const auto [end, error] = std::from_chars(handle->data(), handle->data() + handle->size(), number);
    // The handle is decimal text, as std::to_string writes it, and must be used up to its last
    // character: "12x" is refused instead of being read as 12.
    if (error != std::errc() || end != handle->data() + handle->size()) return std::nullopt;
    return Crossing{view.database()->idOf(number), *station, *width};
}

std::optional<double> extendedStation(const BulgePath& line, Point2d point) {
    const auto nearest = line.closestTo(point);
    if (!nearest) return std::nullopt;
    const bool atEnd = nearest->distance <= kTolerance || nearest->distance >= line.length() - kTolerance;
    // Past an end the tangent carries the distance on, with its sign. On a straight line of 100
    // along x from the origin, the point (103, 2) has its nearest place at 100 and gets 103, and
    // (-4, 1) gets -4.
    return nearest->distance + (atEnd ? (point - nearest->point.plan()).dot(nearest->tangent) : 0);
}

}  // namespace

void GraphView::setLayout(const GraphLayout& layout) {
    assertWriteEnabled();
    layout_ = layout;
}

void GraphView::fitTo(std::span<const Point3d> points) {
    GraphLayout fitted = layout_;
    fitted.distances = lineRange();
    Extents held;
    for (const Point3d point : points) {
        held.add(point);
        // A point without a distance counts as 0, which lies in the range of both kinds of view,
        // so it does not widen the graph.
        const double distance = distanceOf(point.plan()).value_or(0);
        fitted.distances = {std::min(fitted.distances.low, distance), std::max(fitted.distances.high, distance)};
    }
    // With no points the graph is laid out around elevation 0 and runs from -0.5 to 0.5.
    if (held.isEmpty()) held.add(Point3d{});
    // The minimum of 1 keeps the step above zero when the points are level.
    const double step = gridStep(std::max(held.max().z - held.min().z, 1.0), kGridRows / 2.0);
    // The limits are multiples of the step strictly outside the points, even when a point lies on
    // a multiple itself. For 101.3 to 104.2 the step is 1 and the range 101 to 105; a lowest point
    // at exactly 101 would give 100.
    fitted.elevations = {(std::ceil(held.min().z / step) - 1) * step, (std::floor(held.max().z / step) + 1) * step};
    setLayout(fitted);
}

void GraphView::layOutAround(std::span<const Point3d> points, double verticalScale) {
    fitTo(points);
    GraphLayout layout = layout_;
    layout.verticalScale = verticalScale;
    // With this origin the lower limits cancel out in positionOf(), leaving x as the distance and
    // y as the elevation times the scale: at a scale of 10, elevation 105 is drawn at y 1050.
    layout.origin = {layout.distances.low, layout.elevations.low * verticalScale};
    setLayout(layout);
}

Point3d GraphView::positionOf(double distance, double elevation) const {
    const Vector2d offset{distance - layout_.distances.low,
                          (elevation - layout_.elevations.low) * layout_.verticalScale};
    return atElevation(layout_.origin + offset, 0);
}

Extents GraphView::frame() const {
    Extents frame;
    frame.add(positionOf(layout_.distances.low, layout_.elevations.low));
    frame.add(positionOf(layout_.distances.high, layout_.elevations.high));
    return frame;
}

bool GraphView::isDrawable() const {
    const auto onLayer = Layer::open(layerId());
    // A layer that cannot be opened does not hide the view.
    return !onLayer || !onLayer->isFrozen();
}

std::optional<GraphPoint> GraphView::place(Point3d point) const {
    const auto distance = distanceOf(point.plan());
    if (!distance) return std::nullopt;
    const auto within = [](double value, Interval range) {
        return value >= range.low - kFrameTolerance && value <= range.high + kFrameTolerance;
    };
    // A point outside the ranges still gets its position, on the same scale; `inside` lets the
    // caller decide what to do with it.
    return GraphPoint{positionOf(*distance, point.z),
                      within(*distance, layout_.distances) && within(point.z, layout_.elevations)};
}

void GraphView::subDraw(DrawContext& context) const {
    const Interval across = layout_.distances;
    const Interval up = layout_.elevations;
    const double numberGap = (across.high - across.low) / 200;
    const auto gridLine = [&](Point3d from, Point3d to) {
        const auto traits = context.withComponent({.color = kGridColor});
        context.polyline(std::array{from, to});
    };
    for (const double distance : gridValues(across, kGridColumns)) {
        gridLine(positionOf(distance, up.low), positionOf(distance, up.high));
        context.text({.position = positionOf(distance, up.low), .text = gridNumber(distance), .lift = -1.4});
    }
    for (const double elevation : gridValues(up, kGridRows)) {
        gridLine(positionOf(across.low, elevation), positionOf(across.high, elevation));
        context.text({.position = positionOf(across.low - numberGap, elevation),
                      .text = gridNumber(elevation),
                      .anchor = TextAnchor::Right,
                      .lift = -0.35});
    }
    context.polyline(std::array{positionOf(across.low, up.low), positionOf(across.high, up.low),
                                positionOf(across.high, up.high), positionOf(across.low, up.high),
                                positionOf(across.low, up.low)});

    const ResourceText axis = kind() == ProjectionKind::Profile ? Text::StationAxis : Text::OffsetAxis;
    context.text({.position = positionOf((across.low + across.high) / 2, up.low), .text = loadText(axis), .lift = -3});
    context.text({.position = positionOf(across.low, up.high),
                  .text = format(Text::ElevationAxis, layout_.verticalScale),
                  .anchor = TextAnchor::Left,
                  .lift = 1});
}

DrawingStatus GraphView::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = QorvDbEntity::dwgOutFieldsVer(filer, version);
    // The numbers are written without names or a count, so dwgInFieldsVer() must list them in this
    // same order. `version` goes no further than the base class.
    for (const double value : {layout_.distances.low, layout_.distances.high, layout_.elevations.low,
                               layout_.elevations.high, layout_.origin.x, layout_.origin.y, layout_.verticalScale})
        filer.writeDouble(value);
    return status;
}

DrawingStatus GraphView::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(QorvDbEntity::dwgInFieldsVer(filer, version));
    for (double* value : {&layout_.distances.low, &layout_.distances.high, &layout_.elevations.low,
                          &layout_.elevations.high, &layout_.origin.x, &layout_.origin.y, &layout_.verticalScale})
        *value = filer.readDouble();
    return filer.status();
}

std::vector<Point3d> ProfileView::pointsOf(const QorvDbFeatureLine& line) const {
    return line.imp().segmentEnds();
}

std::optional<double> ProfileView::distanceOf(Point2d point) const {
    return extendedStation(baseline_, point);
}

DrawingStatus ProfileView::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = GraphView::dwgOutFieldsVer(filer, version);
    writePath(filer, baseline_);
    return status;
}

DrawingStatus ProfileView::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(GraphView::dwgInFieldsVer(filer, version));
    baseline_ = readPath(filer);
    return filer.status();
}

void SectionView::cutAlong(const Segment2d& line) {
    assertWriteEnabled();
    // The old sample line goes before its id is overwritten, so the view does not leave it behind.
    // A failed erasure is ignored, and the new line is appended all the same.
    if (sampleLine_) static_cast<void>(eraseObject(sampleLine_));
    auto sample = std::make_unique<SampleLine>(atElevation(line.start, 0), atElevation(line.end, 0));
    sample->setColor(Color::Magenta);
    sampleLine_ = homeDatabase().append(std::move(sample), objectId()).id();
}

bool SectionView::cutAcross(const QorvDbFeatureLine& line, double station, double width) {
    const std::optional<Segment2d> cut = crossingAt(line.path(), station, width);
    if (!cut) return false;
    cutAlong(*cut);
    // The station and width are kept as given, not as clamped by crossingAt(), and follow() starts
    // from them again after each change. crossingOf() reads these values by position.
    setXData(kCrossingData, {{GroupCode::kText, std::to_string(line.objectId().handle())},
                             {GroupCode::kReal, station},
                             {GroupCode::kReal, width}});
    return true;
}

bool SectionView::follow() {
    const std::optional<Crossing> crossing = crossingOf(*this);
    const auto line = crossing ? QorvDbFeatureLine::open(crossing->line) : Opened<QorvDbFeatureLine>();
    // A line that is gone, or now ends short of the station, leaves the view where it was.
    const std::optional<Segment2d> cut =
        line ? crossingAt(line->path(), crossing->station, crossing->width) : std::nullopt;
    const auto sample = SampleLine::open(sampleLine_);
    // Nothing is written when there is no cut or it has not moved, so views that stay put are not
    // rewritten.
    if (!cut ||
        (sample && sample->path().segmentCount() == 1 && sample->path().segment(0).start.plan().isEqualTo(cut->start) &&
         sample->path().segment(0).end.plan().isEqualTo(cut->end)))
        return false;

    assertWriteEnabled();
    cutAlong(*cut);
    // Collected only after cutAlong(), because pointsOf() intersects with the line that
    // sampleLine_ names at that moment.
    std::vector<Point3d> shown;
    for (const ObjectId id : database()->objectsOfClass(QorvDbFeatureLine::desc())) {
        const auto projected = QorvDbFeatureLine::open(id);
        if (!projected->projections().find(objectId())) continue;
        const std::vector<Point3d> points = pointsOf(*projected);
        shown.insert(shown.end(), points.begin(), points.end());
    }
    layOutAround(shown, layout().verticalScale);
    return true;
}

std::vector<Point3d> SectionView::pointsOf(const QorvDbFeatureLine& line) const {
    std::vector<Point3d> crossings;
    const auto sample = SampleLine::open(sampleLine_);
    // On any other status the points found so far are dropped, so a failed intersection looks the
    // same as no crossing.
    return line.subIntersectWith(sample.get(), crossings) == DrawingStatus::Ok ? crossings : std::vector<Point3d>();
}

std::optional<double> SectionView::distanceOf(Point2d point) const {
    const auto sample = SampleLine::open(sampleLine_);
    const auto station = sample ? extendedStation(sample->path(), point) : std::nullopt;
    return station ? std::optional(*station + lineRange().low) : std::nullopt;
}

Interval SectionView::lineRange() const {
    const auto sample = SampleLine::open(sampleLine_);
    const double half = sample ? sample->path().length() / 2 : 0;
    return {-half, half};
}

DrawingStatus SectionView::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = GraphView::dwgOutFieldsVer(filer, version);
    filer.writeHardPointer(sampleLine_);
    return status;
}

DrawingStatus SectionView::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(GraphView::dwgInFieldsVer(filer, version));
    sampleLine_ = filer.readPointer();
    return filer.status();
}

std::optional<Segment2d> crossingAt(const BulgePath& line, double station, double width) {
    // Within a millimetre of the end, which a length typed to three places may miss.
    constexpr double kEndTolerance = 1e-3;
    // Only the far end has the tolerance: on a line of 100, station 100.0005 is accepted and cut
    // at 100, while 100.002 and any negative station give nothing.
    if (station < 0 || station > line.length() + kEndTolerance) return std::nullopt;
    const std::optional<PathLocation> place = line.locationAt(std::min(station, line.length()));
    if (!place) return std::nullopt;
    // Half the width goes to each side: a line running along x, cut 20 wide at (50, 0), gives (50,
    // 10) to (50, -10).
    const Vector2d left = place->tangent.perpendicular() * (width / 2);
    return Segment2d{place->point.plan() + left, place->point.plan() - left};
}

void followFeatureLines(Database& database) {
    for (const ObjectId id : database.objectsOfClass(SectionView::desc())) {
        const auto view = SectionView::open(id);
        // Looked at for reading first, so views that were not cut across a line are not opened for
        // writing.
        if (view && crossingOf(*view)) SectionView::open(id, OpenMode::Write)->follow();
    }
}

void drawGraphView(DrawContext& context) {
    using enum RepresentationKind;
    const auto view = GraphView::open(context.view().graphView);
    if (!view || !view->isDrawable()) return;
    const DisplayDispatcher display({Graph, Profile, Section});
    display.draw(context, *view);
    // The feature lines of the whole drawing are offered to the dispatcher; no choice by
    // projection is made here.
    for (const ObjectId id : view->database()->objectsOfClass(QorvDbFeatureLine::desc()))
        display.draw(context, *QorvDbFeatureLine::open(id));
}

void drawSectionMarkers(DrawContext& context, const Database& database) {
    const DisplayDispatcher display({RepresentationKind::SectionMarker});
    const std::vector<ObjectId> lines = database.objectsOfClass(QorvDbFeatureLine::desc());
    for (const ObjectId id : database.objectsOfClass(SectionView::desc())) {
        const auto view = SectionView::open(id);
        const auto sample = view && view->isDrawable() ? SampleLine::open(view->sampleLineId()) : Opened<SampleLine>();
        // A view on a frozen layer, or one whose sample line cannot be opened or has no segment,
        // gets no markers.
        if (!sample || sample->path().segmentCount() == 0) continue;
        const PathSegment cut = sample->path().segment(0);
        const auto section = context.withSectionLine({cut.start.plan(), cut.end.plan()});
        for (const ObjectId id : lines) {
            // The section's line has no ends, but only what its sample line crosses is in the section.
            const auto line = QorvDbFeatureLine::open(id);
            if (!view->pointsOf(*line).empty()) display.draw(context, *line);
        }
    }
}

}  // namespace qorv
