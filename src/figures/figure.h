#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/flags.h"
#include "base/guid.h"
#include "drawing/object_id.h"
#include "figures/elevations.h"
#include "figures/figure_node.h"
#include "figures/pline.h"
#include "project/data_object.h"
#include "project/id_list.h"
#include "project/status_or.h"

namespace qorv {

class BulgePath;
class Database;
class Extents;
class FlatPolyline;
class QorvDbSvFigure;
class QorvSvDataSource;
class QorvSvLwFeature;
class SurveyPoints;
struct Arc2d;
struct PathSegment;
struct Segment3d;

/// The stored TypeFlags of a figure. Other bits are carried along.
enum class FigureTypeFlag : std::uint32_t {
    Reversed = 1,
    /// Together with `Reversed`: the linework engine recomputes the figure.
    Chain = 2,
};
using FigureTypeFlags = Flags<FigureTypeFlag>;

enum class UpdateDrawing { No, Yes };
/// Whether a position moves onto the survey point that lies within the project's CoordinateDifference of it.
enum class ReusePoints { No, Yes };
/// Whether elevations are multiplied by the user's PreviewVerticalExaggeration.
enum class Exaggerate { No, Yes };

/// Where a linework feature comes from.
enum class FeatureOrigin {
    FieldCodes,  ///< A computed corner or offset vertex keeps the number of its shot.
    Chain,       ///< It does not, and a right turn without a distance is measured from its position.
};

/// A named line of a survey, such as a kerb, a breakline or a lot line: a row of the Figure table and its nodes.
///
/// The shape is kept twice. The polyline is what is edited; the nodes mirror its vertices and are the stored rows. They
/// catch up with the polyline at each save and whenever they are asked for. Coordinates are metres.
class QorvSvFigure : public QorvSvDataObject, Pinned {
public:
    /// Without a project, of the current one.
    explicit QorvSvFigure(QorvSvProject* project = nullptr);
    ~QorvSvFigure() override;

    /// Takes everything but the nodes. Null returns the fields to their defaults.
    void copyFrom(const QorvSvFigure* other);
    void resetPropertySet() override;

    // Fields. Texts are trimmed, and the name is put in upper case.

    QorvSvProject* getDataSource() const { return getOwner(); }
    void setDataSource(QorvSvProject* project) { setOwner(project); }
    const std::string& name() const { return polyline_.name; }
    void setName(std::string_view name);
    const std::string& description() const { return fields_.description; }
    void setDescription(std::string_view description);
    const std::string& layer() const { return polyline_.layer; }
    void setLayer(std::string_view layer);
    const std::string& style() const { return fields_.style; }
    void setStyle(std::string_view style);
    const std::string& site() const { return fields_.site; }
    void setSite(std::string_view site);
    bool isClosed() const { return polyline_.closed; }
    void setClosed(bool closed) { change(polyline_.closed, closed); }
    bool isBreakline() const { return fields_.breakline; }
    void setBreakline(bool breakline) { change(fields_.breakline, breakline); }
    bool isLotLine() const { return fields_.lotLine; }
    void setLotLine(bool lotLine) { change(fields_.lotLine, lotLine); }
    /// Sets the layer, style, site and both flags from the user's defaults, or from the prefix that matches the name.
    /// Changes nothing when the user's prefix database is there but cannot be read.
    [[nodiscard]] QorvSvStatus applyPrefixDefaults();

    /// These two setters do not mark the figure dirty.
    RecordId networkId() const { return fields_.networkId; }
    void setNetworkId(RecordId id) { fields_.networkId = id; }
    RecordId importEventId() const { return fields_.importEventId; }
    void setImportEventId(RecordId id) { fields_.importEventId = id; }
    std::int32_t processOrder() const { return fields_.processOrder; }

    /// "Reversed" says that linework shaped the figure, not which way it runs. Making a figure generated reverses it,
    /// and setting it forward again also clears its generated and chain marks.
    bool isReversed() const { return !fields_.forward; }
    void setReversed(bool reversed);
    bool isGenerated() const { return fields_.generated; }
    void setGenerated(bool generated);
    FigureTypeFlags typeFlags() const { return fields_.typeFlags; }
    void setTypeFlags(FigureTypeFlags flags);

    // The running values of the polyline, which are stored with the figure.

    double firstPtX() const { return polyline_.firstPoint.x; }
    double firstPtY() const { return polyline_.firstPoint.y; }
    double lastPtX() const { return polyline_.lastPoint.x; }
    double lastPtY() const { return polyline_.lastPoint.y; }
    double lastAz() const { return polyline_.lastAzimuth; }
    double lastDist() const { return polyline_.lastDistance; }
    bool isBuildAtEnd() const { return polyline_.buildAtEnd; }
    void setFirstPtX(double x) { change(polyline_.firstPoint.x, x); }
    void setFirstPtY(double y) { change(polyline_.firstPoint.y, y); }
    void setLastPtX(double x) { change(polyline_.lastPoint.x, x); }
    void setLastPtY(double y) { change(polyline_.lastPoint.y, y); }
    void setLastAz(double azimuth) { change(polyline_.lastAzimuth, azimuth); }
    void setLastDist(double distance) { change(polyline_.lastDistance, distance); }
    void setPointCount(std::int32_t count) { change(polyline_.vertexCount, count); }
    /// Returns the value before.
    bool setBuildAtEnd(bool atEnd) { return change(polyline_.buildAtEnd, atEnd) ? !atEnd : atEnd; }

    // The shape.

    /// Whoever changes the vertices through this calls `markGeometryChanged`.
    svPLINE& polyline();
    const svPLINE& polyline() const { return polyline_; }
    /// Also takes the polyline's name, layer and closed flag.
    void setPolyline(const svPLINE& polyline);
    std::unique_ptr<svPLINE> clonePolyline() { return std::make_unique<svPLINE>(polyline()); }
    void markGeometryChanged();
    bool isGeometryChanged() const { return geometryChanged_; }

    /// As the polyline's operations, and they mark the geometry changed.
    void addVertex(Point3d position, PointNumber number);
    void addVertex2d(Point2d position, PointNumber number);
    void addAzimuthDistance(double azimuth, double distance);
    void addDeflectionDistance(double angle, double distance);
    void addArcByBulge(double radius, double bulge, Point2d centre, Point2d end, PointNumber secondPoint,
                       PointNumber endPoint);

    /// Appends an arc, and its start too when the figure is empty; the vertex before takes the start's elevation. With
    /// `reuse` its ends take the positions and elevations of the survey points there. The arc is in the coordinates of
    /// `drawing` when there is one. False, and nothing is added, when it is straight or has no length.
    bool appendArc(const Arc2d& arc, ReusePoints reuse, double startZ, double endZ, Database* drawing = nullptr);
    /// `middlePoint`, when not 0, names the survey point on the arc.
    bool appendArc3d(const PathSegment& arc, ReusePoints reuse, Database* drawing = nullptr,
                     PointNumber middlePoint = 0);

    /// Each appends geometry that is in the coordinates of `drawing` (survey coordinates when null), binds its vertices
    /// to the survey points there if the user's settings say so, and fills the missing elevations. False when there is
    /// too little geometry, which leaves the figure alone, or when the nodes cannot be written.
    bool setFromLine(Database* drawing, const Segment3d& line);
    bool setFromArc(Database* drawing, const PathSegment& arc);
    bool setFromPolyline(Database* drawing, const BulgePath& path);
    bool setFrom3dPolyline(Database* drawing, std::span<const Point3d> points, bool closed);
    /// Two arcs of one circle that meet at a survey point become one three-point curve.
    bool setFromFeatureLine(Database* drawing, const BulgePath& path);
    /// The first part fills this figure and each other one a new figure of the same name. All are closed and saved.
    bool setFromFeatureLineParts(Database* drawing, std::span<const BulgePath> parts);

    /// Replaces the vertices by those of a finished linework feature. False when it has none.
    bool buildFromFeature(const QorvSvLwFeature& feature, FeatureOrigin origin = FeatureOrigin::Chain);
    /// The same, and saves the figure.
    QorvSvStatus setFromChain(const QorvSvLwFeature& chain);

    /// Reloads the figure, moves its vertices to where its nodes and the survey points now put them, and saves it.
    /// `FigureNotComputed` for a figure that linework shaped, unless it is marked as a chain.
    QorvSvStatus computePolylineFromNodes();
    /// Whether `computePolylineFromNodes` reshapes a figure of this IsGenerated and these TypeFlags; otherwise
    /// linework shaped it, and only linework reshapes it.
    static bool isReshapedFromNodes(bool generated, FigureTypeFlags flags);
    /// A vertex without an elevation takes that of a survey point there, or else one interpolated along the figure.
    QorvSvStatus fillMissingElevations(ZeroIsUnset zeroIsUnset);
    /// Of a survey point at `position`, or else of a vertex within 5 cm of it.
    std::optional<double> elevationAt(Point2d position) const;

    /// The figure as a chain of chords that stay within `tolerance` of its arcs; with 0, its vertices alone. Vertices
    /// without an elevation are at the elevations that its drawing shows.
    std::vector<Point3d> getVertexPoints3d(Exaggerate exaggerate, double tolerance) const;
    /// Adds the figure to `extents`.
    void getExtents(Extents& extents) const;
    /// True when the figure cannot be drawn, or linework left it with a curve of only two vertices.
    bool hasInvalidPolyline() const;
    /// Hands the parallel at `distance` to the right to `consumer`, in survey coordinates and at the elevations that
    /// the figure's drawing shows. Meanwhile vertices bind to no survey points. `FigureNotFound` when there is no such
    /// parallel or the consumer answers false.
    QorvSvStatus offsetToFeatureLine(const std::function<bool(const BulgePath&)>& consumer, double distance) const;

    // The nodes.

    /// Writes the nodes first when the geometry has changed. References into the array last until the next save or
    /// load.
    QorvSvFigureNodeArray& nodes();
    /// The surveyed vertices among the nodes as they stand: a three-point curve has two, and a fitted joint is none.
    std::uint32_t vertexCount() const;
    /// Adds the points that the nodes name. The first leaves out a second point of a node that has no first.
    void collectNodePointNumbers(QorvSvPointMarker& numbers) const;
    void collectAllNodePointNumbers(QorvSvPointMarker& numbers) const;
    /// Writes the nodes, all or none, when the geometry has changed; `resyncNodes` does so in any case.
    QorvSvStatus syncNodesFromPolyline();
    QorvSvStatus resyncNodes();
    void rebuildPolylineFromNodes();
    /// Warns when the nodes that were read skip a number; once the name is read, which it names.
    void warnOfMissingNode() const;
    /// Replaces the nodes and the polyline's vertices by the stored ones.
    QorvSvStatus loadNodes();
    QorvSvStatus deleteNodes();

    // Storage.

    const TableDefinition& table() const override { return SvDb::Figure; }
    /// Creates the table, or what an older one lacks. Throws what the storage layer throws.
    static void ensureFigureTable(QorvSvDataSource& database);
    /// Deletes the node rows that belong to no figure; for the closing of a project.
    static QorvSvStatus purgeDeletedNodes(QorvSvProject* project);

    /// Writes the row and the nodes, all or none, whether or not the figure is dirty. A new figure is never drawn; a
    /// stored one is refreshed in the working drawing when asked, and `Refused` then says that its entities could not
    /// take the new shape, although the figure is saved.
    QorvSvStatus save(UpdateDrawing updateDrawing);
    QorvSvStatus commit() override { return save(UpdateDrawing::Yes); }
    QorvSvStatus reload() override;
    QorvSvStatus loadFromCommand(const SqlCommand& select) override;
    QorvSvStatus readFromRecord(const SqlReader& row) override;
    /// The figure also leaves the cache and the index, so a pointer that came from there dangles afterwards.
    QorvSvStatus erase() override;

    static std::uint32_t countGeneratedFigures(QorvSvProject* project);
    /// The ids of the figures that linework made for one import event, or for all for 0, in ascending order.
    static std::vector<RecordId> getGeneratedFigureIds(QorvSvProject& project, RecordId importEventId);
    /// Those of one import event, or all for 0; all or none.
    static QorvSvStatus deleteGeneratedFigures(QorvSvProject* project, RecordId importEventId);

    // Nested figures, such as the offsets of a kerb. A figure without an id has none, and a figure has one parent at
    // most.

    StatusOr<QorvSvIdList> nestedFigureIds() const;
    StatusOr<RecordId> parentFigureId() const;
    QorvSvStatus addNestedFigure(RecordId childId);
    QorvSvStatus removeNestedFigure(RecordId childId);

    // Field-book text, in the project's display units. The caller has written the header.

    void WriteFigureFieldBook(std::ostream& fieldBook) const;
    QorvSvStatus WriteFigurePointsFieldBook(std::ostream& fieldBook, const QorvSvPointMarker& numbers) const;

    // The entities that show the figure.

    std::vector<ObjectId> entityIds(const Database* drawing) const;
    /// Replaces `ids` by those; false when there are none.
    bool appendEntityIds(const Database* drawing, std::vector<ObjectId>& ids) const;
    static std::vector<ObjectId> findDrawingEntityIds(RecordId figureId, const QorvSvProject& project,
                                                      const Database* drawing);
    /// Refreshes the figure's entities or else makes one, and gives the first; null when none could be made. `Refused`
    /// for a figure without a shape. A vertex without an elevation is drawn at that of a point where it lies, or else
    /// at the mean of the figure's elevations; the figure keeps it without one. Every refresh draws them so.
    StatusOr<ObjectId> createOrUpdateDrawingEntity(Database& drawing);
    /// Leaves the entity alone while the figure has no shape. `entity` is open for write.
    void updateDrawingEntity(QorvDbSvFigure& entity, Database& drawing) const;
    /// Refreshes the figure's entities, when it has any. `Refused`, and they keep the shape they show, for a figure
    /// without a shape that a drawing can show.
    QorvSvStatus updateDrawingEntities(Database& drawing) const;
    /// False when there was none.
    bool eraseDrawingEntities(Database& drawing) const;
    static void setEntityVertices(std::vector<Point3d> vertices, QorvDbSvFigure& entity);

    /// Takes the shape, name, description, layer and style of an entity that is open for write, and saves the figure,
    /// which then no longer counts as made by linework. A failure leaves it as it was.
    QorvSvStatus updateFromEntity(QorvDbSvFigure* entity);
    bool processFromDrawingPolyline(Database* drawing, const FlatPolyline& polyline);

    /// `DatabaseOpenFailed` when no project has the GUID, and `NotOpen` unless that project is open and current.
    static StatusOr<Ref<QorvSvFigure>> openInProject(const Guid& projectGuid, RecordId figureId);
    /// That of the drawing's newest figure entity; null without one.
    static Guid projectGuidFromDrawing(const Database* drawing);
    /// A site for one entity alone; null when the drawing takes none.
    static ObjectId createPrivateSite(Database& drawing);

    // Extended properties.

    void writeExtendedPropertiesToEntity(Database& drawing, ObjectId entityId) const;
    /// From another figure of the project; all or none.
    QorvSvStatus copyExtendedProperties(RecordId sourceFigureId);

private:
    /// The columns that the polyline does not hold.
    struct Fields {
        Fields();

        std::string description;
        std::string style;
        std::string site;
        RecordId networkId = 0;
        RecordId importEventId = 0;
        std::int32_t processOrder = -1;
        FigureTypeFlags typeFlags;
        bool breakline = false;
        bool lotLine = false;
        bool generated = false;
        bool forward = true;
    };

    enum class MergeArcs { No, Yes };

    void mapColumns(ColumnMap& column) override;
    QorvSvStatus insertRow();
    QorvSvStatus updateRow();
    QorvSvFigureNodeArray readStoredNodes();
    /// Within a transaction. `nodes` are the rows there are; on success they become the figure's.
    QorvSvStatus writeNodes(QorvSvFigureNodeArray nodes);

    void appendBoundVertex(const SurveyPoints& points, Point3d drawingPosition);
    /// `FigureNotFound` when there is too little geometry, or the failure of writing the nodes.
    QorvSvStatus appendPath(Database* drawing, const BulgePath& path, MergeArcs merge);
    QorvSvStatus finishAppending();

    /// False without a project, or without a shape that a drawing can show.
    bool canBeDrawn() const;
    ObjectId createDrawingEntity(Database& drawing) const;
    /// The shape that its entities show, with their elevations: in the drawing's coordinates, or without a drawing in
    /// the project's.
    BulgePath drawnPath(Database* drawing) const;
    void refreshDrawingEntities(std::span<const ObjectId> ids, Database& drawing) const;
    /// As `appendPath` answers.
    QorvSvStatus takeEntity(const QorvDbSvFigure& entity);
    /// A vertex that lies where one of `former` lay keeps that one's point, where another point lies at the same place.
    void keepPointsOfUnmovedVertices(const VertexList& former);

    Fields fields_;
    svPLINE polyline_;
    QorvSvFigureNodeArray nodes_;
    bool geometryChanged_ = false;
};

/// True for a figure shaped by linework that has a curve of exactly two vertices.
bool hasTwoVertexCurveRun(const QorvSvFigure& figure);

/// As `getVertexPoints3d`, straight from the stored nodes and with their elevations as they are, unset ones included.
/// A tolerance that is not positive stands for 0.3. Empty when the figure cannot be read.
std::vector<Point3d> figureVertexPoints(RecordId figureId, QorvSvProject& project, Exaggerate exaggerate,
                                        double tolerance);

/// A new GUID in braces, in 37 characters: it lacks the last of the usual dashes.
std::string newGuidText();

}  // namespace qorv
