#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "drawing/shapes.h"
#include "engineering/engineering_entity.h"
#include "land/projection.h"
#include "texts/land.h"

// Profiles and sections: graphs of elevation against the distance along a line in plan.

namespace qorv {

class QorvDbFeatureLine;

struct Interval {
    double low = 0;
    double high = 0;
};

struct GraphLayout {
    /// The stations of a profile, or the offsets of a section.
    Interval distances = {};
    Interval elevations = {};
    /// Where the lower left corner is drawn.
    Point2d origin = {};
    double verticalScale = 1;
};

struct GraphPoint {
    Point3d position;
    bool inside = false;
};

class GraphView : public DrawingClass<GraphView, QorvDbEntity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "GraphView"};

    virtual ProjectionKind kind() const = 0;
    const GraphLayout& layout() const { return layout_; }
    void setLayout(const GraphLayout& layout);
    /// Chooses round ranges that hold the whole line and the points, which are in plan coordinates.
    void fitTo(std::span<const Point3d> points);
    /// Fits the view to `points` (`fitTo`) and draws it `verticalScale` times as high, placed so that x in the drawing
    /// is the station or offset and y the exaggerated elevation.
    void layOutAround(std::span<const Point3d> points, double verticalScale);
    /// The rectangle of the graph in the drawing.
    Extents frame() const;
    /// False on a frozen layer.
    bool isDrawable() const;

    /// The places of a feature line that the view shows, in plan coordinates.
    virtual std::vector<Point3d> pointsOf(const QorvDbFeatureLine& line) const = 0;
    /// The station or offset of the nearest place of the view's line, which is extended past its ends. Nothing
    /// without a line.
    virtual std::optional<double> distanceOf(Point2d point) const = 0;
    std::optional<GraphPoint> place(Point3d point) const;

    /// The frame, the grid and its numbers. The feature lines draw themselves.
    void subDraw(DrawContext& context) const override;
    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

protected:
    /// The distances of the two ends of the view's line.
    virtual Interval lineRange() const = 0;

private:
    Point3d positionOf(double distance, double elevation) const;

    GraphLayout layout_;
};

/// Stations count from 0 at the start of the baseline.
class ProfileView : public DrawingClass<ProfileView, GraphView> {
public:
    static constexpr ClassInfo kClassInfo{.name = "ProfileView", .displayName = &Text::ProfileViewClass};

    ProfileView() = default;
    explicit ProfileView(BulgePath baseline) : baseline_(std::move(baseline)) {}

    ProjectionKind kind() const override { return ProjectionKind::Profile; }
    std::vector<Point3d> pointsOf(const QorvDbFeatureLine& line) const override;
    std::optional<double> distanceOf(Point2d point) const override;

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

private:
    Interval lineRange() const override { return {0, baseline_.length()}; }

    BulgePath baseline_;
};

/// The line in plan along which a section is cut, from its left end to its right.
class SampleLine : public DrawingClass<SampleLine, LineEntity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "SampleLine", .displayName = &Text::SampleLineClass};

    using DrawingClass::DrawingClass;
};

/// Offsets count from the middle of the sample line.
class SectionView : public DrawingClass<SectionView, GraphView> {
public:
    static constexpr ClassInfo kClassInfo{.name = "SectionView", .displayName = &Text::SectionViewClass};

    /// Gives a view that is in a drawing a new sample line, which it owns.
    void cutAlong(const Segment2d& line);
    /// Cuts the view square to a feature line at one of its stations (`crossingAt`), and keeps the view there as the
    /// line changes (`followFeatureLines`). False, with nothing changed, at a station beyond the line's ends.
    bool cutAcross(const QorvDbFeatureLine& line, double station, double width);
    ObjectId sampleLineId() const { return sampleLine_; }

    ProjectionKind kind() const override { return ProjectionKind::Section; }
    /// Where the line crosses the sample line.
    std::vector<Point3d> pointsOf(const QorvDbFeatureLine& line) const override;
    std::optional<double> distanceOf(Point2d point) const override;

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

    /// Where a view made across a feature line now cuts it, when that is not where its sample line lies: then it is cut
    /// there again and laid out anew around the lines that it shows. True when it was.
    bool follow();

private:
    Interval lineRange() const override;

    ObjectId sampleLine_;
};

/// The sample line square to `line` at `station`, `width` long and centred on it, from its left end to its right.
/// Nothing beyond the line's ends.
std::optional<Segment2d> crossingAt(const BulgePath& line, double station, double width);
/// Lets every section view that was cut across a feature line follow it (`SectionView::follow`), after the line has
/// been moved or reshaped.
void followFeatureLines(Database& database);

/// Draws one view with the feature lines that are projected into it. The context's `View::graphView` names it.
void drawGraphView(DrawContext& context);
/// Draws, in plan, where the line of each section view that can be drawn crosses the feature lines that its sample line
/// crosses: their section-marker representations, with the view's line as the section that is being drawn.
void drawSectionMarkers(DrawContext& context, const Database& database);

}  // namespace qorv
