#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/flags.h"
#include "drawing/status.h"
#include "points/point_units.h"
#include "project/data_object.h"
#include "project/process_manager.h"
#include "project/util/unset.h"
#include "storage/data_source.h"

namespace qorv {

class Database;
class DrawContext;
class FilerReader;
class FilerWriter;
class PointsNode;
class QorvDbTreeNode;
class QorvSvPointCoordSysConverter;
struct PointGlyphs;

/// What a point is within a network, which decides its marker there.
enum class SvAuxCode : std::uint32_t {
    None = 0,
    Backsight = 1,
    Control = 2,
    Setup = 3,
    Observed = 4,
    ToleranceError = 5
};

enum class SvPointFlag : std::uint8_t { Control = 0x1, Setup = 0x2, Ness = 0x4, Fake = 0x8 };

/// Whether writing a drawing point also gives it the layer and styles of a new one.
enum class DrawingPointWrite { Update, Create };

/// The values of a point. All but `auxValue`, `auxCode` and `coordinateUnit` are columns of the Point table.
struct SvPointDataBlock {
    Point3d position = kNullPoint3d;  ///< Easting, northing, elevation.
    double auxValue = 0;
    std::string description;
    std::string name;
    std::string landXml;
    std::string originalName;  ///< With `originalNumber`, what the point was called in its file.
    PointNumber number = 0;
    PointNumber originalNumber = 0;
    RecordId importEventId = 0;
    RecordId networkId = 0;
    RecordId initialObservationId = 0;
    SvAuxCode auxCode = SvAuxCode::None;
    SvCoordinateUnit coordinateUnit = SvCoordinateUnit::Meter;
    std::uint32_t monument = 0;
    std::int32_t processOrder = kNoProcessOrder;
    HostUnit parseUnit = HostUnit::None;  ///< The unit of the lengths in the description.
    Flags<SvPointFlag> flags;
};

/// A survey point: a row of the Point table, or a free-standing value. Points compare by number alone.
///
/// Coordinates are written to the table as they are, so they must be meters by then. A setter marks the point dirty
/// when it changes the value, unless its comment says otherwise.
class QorvSvPoint final : public QorvSvDataObject {
public:
    /// Without an owner the point belongs to the current project. It starts clean, so a new point is stored by
    /// `saveNew` and not by `commit`. The description is not trimmed.
    explicit QorvSvPoint(QorvSvProject* owner = nullptr, PointNumber number = 0, Point3d position = kNullPoint3d,
                         std::string_view description = {}, SvAuxCode auxCode = SvAuxCode::None,
                         SvCoordinateUnit unit = SvCoordinateUnit::Meter);
    QorvSvPoint(const QorvSvPoint& other);
    QorvSvPoint& operator=(const QorvSvPoint& other);

    bool operator==(const QorvSvPoint& other) const { return getNumber() == other.getNumber(); }

    /// Also leaves the point without a project.
    void resetPropertySet() override;
    void printToCommandLine() const;

    QorvSvProject* getProject() const { return getOwner(); }
    void setProject(QorvSvProject* project) { setOwner(project); }

    // Identity and texts.

    /// 0 while the point has none. With `kPointNameKeyBit` it stands for the name.
    PointNumber getNumber() const { return data_.number; }
    void setNumber(PointNumber number) { change(data_.number, number); }

    const std::string& getName() const { return data_.name; }
    const std::string& getDescription() const { return data_.description; }
    const std::string& getLandXml() const { return data_.landXml; }
    /// These three trim. During an import, a new description takes the point to the end of the process order, and an
    /// empty one does not replace the old.
    void setName(std::string_view name);
    void setDescription(std::string_view description);
    void setLandXml(std::string_view text);
    /// These neither trim nor mark.
    void setNameRaw(std::string_view name) { data_.name = name; }
    void setDescriptionRaw(std::string_view description) { data_.description = description; }
    void setLandXmlRaw(std::string_view text) { data_.landXml = text; }
    void setOriginalNameRaw(std::string_view name) { data_.originalName = name; }

    // Position.

    Point3d position() const { return data_.position; }
    Point3d getPosition() const { return data_.position; }
    double getEasting() const { return data_.position.x; }
    double getNorthing() const { return data_.position.y; }
    double getElevation() const { return data_.position.z; }
    void setEasting(double easting);
    void setNorthing(double northing);
    void setElevation(double elevation) { change(data_.position.z, elevation); }
    void setCoordinates(double easting, double northing, double elevation) {
        change(data_.position, Point3d{easting, northing, elevation});
    }
    /// True when the point was there already, within the global tolerance, and nothing changed.
    bool setPosition(Point3d position);

    /// Longitude (1) and latitude (2) in radians; unset when the project has no coordinate system.
    double getGeoCoordinate1();
    double getGeoCoordinate2();
    /// Once both are known they give the point its easting and northing. They do not mark.
    void setGeoCoordinate1(double longitude);
    void setGeoCoordinate2(double latitude);
    /// (longitude, latitude, elevation) in radians and meters, of a position in `unit`.
    static std::optional<Point3d> computeGeoCoordinates(QorvSvProject& project, Point3d position,
                                                        SvCoordinateUnit unit);

    // Units and the drawing's coordinates. None of these marks.

    SvCoordinateUnit getCoordinateUnit() const { return data_.coordinateUnit; }
    /// Says what the coordinates mean; `convertToUnit` also scales them.
    void setCoordinateUnit(SvCoordinateUnit unit) { data_.coordinateUnit = unit; }
    void convertToUnit(SvCoordinateUnit unit);
    /// Scales the coordinates to the drawing's unit.
    void convertToDrawingUnits(const Database* drawing);
    /// Takes the coordinates as the drawing's, and turns them into the project's meters.
    void convertToSurveyUnits(Database* drawing);

    /// Where the drawing shows the point, whose coordinates are taken as meters. Nothing without a drawing, an open
    /// project or a position in plan. An unset elevation stays unset.
    std::optional<Point3d> getPositionInDrawing(Database* drawing) const;
    /// The same through a converter that the caller holds round a loop.
    std::optional<Point3d> convertPosition(const QorvSvPointCoordSysConverter& converter) const;
    /// A position of the drawing in the project's coordinates and meters.
    std::optional<Point3d> convertPositionBack(Point3d position, Database* drawing) const;

    // Roles in a network.

    bool isControlPoint() const { return data_.flags.has(SvPointFlag::Control); }
    bool isSetupPoint() const { return data_.flags.has(SvPointFlag::Setup); }
    /// Entered by northing and easting, without being control.
    bool isNessPoint() const { return data_.flags.has(SvPointFlag::Ness); }
    bool isFakePoint() const { return data_.flags.has(SvPointFlag::Fake); }
    void setIsControlPoint(bool on) { changeFlag(SvPointFlag::Control, on); }
    void setIsSetupPoint(bool on) { changeFlag(SvPointFlag::Setup, on); }
    void setIsNessPoint(bool on) { changeFlag(SvPointFlag::Ness, on); }
    /// Does not mark.
    void setIsFakePoint(bool on) { data_.flags.set(SvPointFlag::Fake, on); }

    RecordId getNetworkId() const { return data_.networkId; }
    void setNetworkId(RecordId id) { change(data_.networkId, id); }
    RecordId getInitialObservationId() const { return data_.initialObservationId; }
    void setInitialObservationId(RecordId id) { change(data_.initialObservationId, id); }
    std::uint32_t getMonument() const { return data_.monument; }
    void setMonument(std::uint32_t monument) { change(data_.monument, monument); }
    SvAuxCode getAuxCode() const { return data_.auxCode; }
    void setAuxCode(SvAuxCode code) { change(data_.auxCode, code); }
    double getAuxValue() const { return data_.auxValue; }
    void setAuxValue(double value) { change(data_.auxValue, value); }

    // Where the point came from. None of these marks.

    RecordId getImportEventId() const { return data_.importEventId; }
    void setImportEventId(RecordId id) { data_.importEventId = id; }
    std::int32_t getProcessOrder() const { return data_.processOrder; }
    void setProcessOrder(std::int32_t order) { data_.processOrder = order; }
    HostUnit getParseUnit() const { return data_.parseUnit; }
    void setParseUnit(HostUnit unit) { data_.parseUnit = unit; }
    PointNumber getOriginalNumber() const { return data_.originalNumber; }
    void setOriginalNumber(PointNumber number) { data_.originalNumber = number; }
    const std::string& getOriginalName() const { return data_.originalName; }
    void setOriginalName(std::string_view name);

    // The Point table. A write finds its row by the point's number, whatever id the point has.

    const TableDefinition& table() const override { return SvDb::Point; }
    QorvSvStatus loadFromCommand(const SqlCommand& select) override;
    /// Becomes a copy of the project's point with this number. False, and unchanged, when there is none.
    bool loadByNumber(PointNumber number);
    /// Writes a dirty point. One with only a name gets a number first; one with neither is passed over.
    QorvSvStatus commit() override;
    /// Writes the point, dirty or not. False when it has neither number nor name, no position in plan, or the write
    /// fails.
    bool saveNew();
    /// Leaves the drawing point in the working drawing, no longer tied to the survey.
    QorvSvStatus erase() override { return eraseRecord(DrawingPointFate::Keep); }
    QorvSvStatus eraseRecord(DrawingPointFate drawingPoint);

    bool isGroupMember() const;
    /// Gives a control or Ness point its coordinate record in the current network, once.
    void writeNetworkObservation();

    // The drawing point with the same number. One that is not flagged as a survey point counts as absent.

    bool hasDrawingPoint(Database* drawing) const;
    /// These four return the position in the drawing; nothing when they wrote nothing.
    /// `createDrawingPoint` takes over a drawing point that has the number, and ties the drawing to the project.
    std::optional<Point3d> createDrawingPoint(Database* drawing) const;
    std::optional<Point3d> updateDrawingPoint(Database* drawing,
                                              DrawingPointWrite write = DrawingPointWrite::Update) const;
    /// For loops that hold the points node open for write. `settings` are those of point creation, and may be null.
    std::optional<Point3d> addDrawingPoint(PointsNode& node, const QorvDbTreeNode* settings) const;
    std::optional<Point3d> writeDrawingPoint(PointsNode& node, DrawingPointWrite write,
                                             const QorvDbTreeNode* settings) const;
    void eraseDrawingPoint(Database* drawing) const;
    /// Takes the number, name, position and description of any drawing point. After false the point has no position.
    bool readFromDrawingPoint(PointNumber number, Database* drawing);
    bool readFromDrawingPointByName(std::string_view name, Database* drawing);

    // Copies that drawing objects keep. `version` is the object version of the one that holds the point.

    DrawingStatus dwgOutFields(FilerWriter& filer) const;
    DrawingStatus dwgInFields(FilerReader& filer, std::int16_t version);

    /// Draws the marker of a numbered control, setup or observed point within a network entity.
    void drawAsSubEntity(DrawContext& context, const PointGlyphs& glyphs) const;

    std::string describeRow() const override;

private:
    friend class QorvSvPointRecordBulkInsertCommand;

    enum class UpdateReport { Logged, Silent };

    void mapColumns(ColumnMap& column) override;
    void changeFlag(SvPointFlag flag, bool on) { change(data_.flags, Flags(data_.flags).set(flag, on)); }

    bool refreshGeographic();
    void placeByGeographic();

    bool ensureNumber();
    QorvSvStatus store(UpdateReport report);
    void insertRow();
    QorvSvStatus updateRow(RecordId id, UpdateReport report);
    /// Of the row with that id as it is stored.
    Point3d storedPosition(RecordId id) const;
    void stampImport();
    void stampParseUnit();
    void stampNetwork();
    QorvSvStatus joinCurrentNetwork() const;
    /// `moved`: an old point that lies elsewhere than it did.
    void announceWrite(bool inserted, bool moved);

    void clearForDrawingPoint();
    bool takeDrawingPoint(const PointsNode& node);

    SvPointDataBlock data_;
    double longitude_ = kSvUnsetValue;
    double latitude_ = kSvUnsetValue;
    bool networkObservationWritten_ = false;
};

/// Writes many new points without looking for their numbers, logging or notifying. The caller holds a transaction.
class QorvSvPointRecordBulkInsertCommand : QorvSvBoundBulkRecordInsertCommand {
public:
    /// The project must be open.
    explicit QorvSvPointRecordBulkInsertCommand(QorvSvProject& project);

    QorvSvProject& getProject() const { return project_; }

    /// Stamps the point with an id, the import and the current network, writes it, queues it for the import's primary
    /// group and registers its number and name. False, with nothing left queued or registered, when it has no number or
    /// the row cannot be written.
    bool insertPoint(QorvSvPoint& point);

private:
    QorvSvProject& project_;
    QorvSvTableProcessOrder& processOrder_;
};

/// In the current project; false without one.
bool isPointNumberInUse(PointNumber number);

/// The point of the current project nearest to (`x`, `y`) within its CoordinateDifference setting. Without one the
/// number is 0 and the elevation unset.
QorvSvStatus FindPointAtLocation(double x, double y, double& elevation, PointNumber& number);

/// Removes a point from the table, the lists, the side database and the project's memory, and nothing more:
/// `QorvSvPoint::eraseRecord` and `QorvSvProject::deletePoints` also log and notify. `drawing` may be null.
QorvSvStatus deleteSurveyPoint(QorvSvProject& project, RecordId pointId, DrawingPointFate drawingPoint,
                               Database* drawing);

}  // namespace qorv
