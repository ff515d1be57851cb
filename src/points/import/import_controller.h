#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coordsys/coord_sys.h"
#include "land/point_file_reader.h"
#include "network/observation.h"
#include "points/id_and_name_manager.h"
#include "points/point.h"
#include "points/point_resolution.h"
#include "settings/import_settings.h"
#include "settings/unit_codes.h"
#include "surveytree/attribute_definition.h"
#include "surveytree/database_ref.h"

namespace qorv {

class QorvSvProjectSettings;

/// Imports the current file of the import settings through a point file format. One controller serves one file, within
/// that file's import scope and database transaction.
class QorvSvPointImportController : Pinned {
public:
    /// Why the coordinates of a format cannot be brought into the project.
    enum class [[nodiscard]] ConverterStatus{Ok = 0, NoCoordinates = 4, LocalZone = 5, NoConversion = 6};

    /// The project must be open for writing. `drawing` gives the units of extra columns; it and `network` may be null.
    QorvSvPointImportController(Database* drawing, QorvSvProject& project, QorvSvNetwork* network,
                                QorvSvProjectSettings& projectSettings,
                                const QorvSvTransientImportSettings& importSettings);
    virtual ~QorvSvPointImportController();

    /// True when at least one line gave a record, no point failed to be stored and nobody cancelled. The points that
    /// were written stay either way. Lines that are left out go to the message report.
    bool run(const PointFileFormat& format);

    /// `Ok` also for a record that could not be stored; otherwise the outcome of resolving its number and name.
    QorvSvStatus importRecord(const PointFileRecord& record, std::uint32_t lineNumber);
    void fillPointFromRecord(const PointFileRecord& record, QorvSvPoint& point) const;
    static bool recordHasNumberOrName(const PointFileRecord& record) {
        return record.number != 0 || !record.name.empty();
    }
    PointNumber getLastLowRangeNumber() const { return idNameManager_.getLastNumber(PointNumberRange::Numbers); }

    // From the file's coordinates to the project's meters.

    ConverterStatus prepareUnitConverters(const PointFileFormat& format);
    /// False when the position lies outside the project's zone. Latitude and longitude stay as they are.
    bool resolveRecordCoordinates(PointFileRecord& record) const;
    Point3d convertCoordinateUnits(Point3d position) const;
    /// Nothing without a transformation, or when it fails.
    std::optional<Point2d> transformCoordinate(Point2d position) const;
    /// The project's unit for a system that has no usable one.
    HostUnit linearUnitOfCoordinateSystem(const QorvCoordSys* system) const;
    static HostUnit linearUnitToUnitCode(QorvSvDistanceUnit unit);

    // Extra columns, which become extended properties of the points.

    /// Finds or defines the property of each. A column whose property holds another kind of value is passed over.
    void createAttributeDefinitions(const PointFileFormat& format);
    /// True when the last value was written. A value that is not one of its property's type, or that lies outside
    /// what the type holds, is left out with a warning that names the line.
    bool writeRecordExtendedProperties(const PointFileRecord& record, RecordId pointId, std::uint32_t lineNumber);
    /// Puts the values into the point's first record of a collection, which is made when it is missing.
    bool writePointAttributeRecord(RecordId pointId, const CollectionKey& collection,
                                   std::span<const QorvAttribute> values);
    /// From the drawing's unit to meters.
    double convertLinearValue(double value) const;
    double convertAreaValue(double value) const;
    double convertVolumeValue(double value) const;

    /// The user's profile can name columns whose values are field codes, to be put before the description.
    /// True when it does so for this format.
    bool prepareCombineFieldsFilter(std::string_view formatName);
    void setupCombineFieldsFilter();
    void applyCombineFieldsFilter(PointFileRecord& record);

protected:
    /// Resolves the point's number and name, and writes it; in a network also its coordinate record, as control, as
    /// not control or, without a type, as neither. `Ok` with the id 0 when it could not be stored.
    QorvSvStatus storePoint(QorvSvPoint& point, std::uint32_t lineNumber, std::optional<QorvSvImportPointType> type);
    /// Whether the file's group is committed again after its members were added, which counts its revision up.
    enum class FileGroupCommit { AfterMembersToo, BeforeMembersOnly };
    /// Ties the stored points to their network and groups them under the file's name. False when any write failed.
    bool finishFile(bool handledAny, FileGroupCommit commit = FileGroupCommit::AfterMembersToo);
    void reportLeftOut(std::uint32_t lineNumber, std::string_view reason) const;
    /// The project's property of that collection and name, which is added when it is missing; empty on failure.
    QorvDbSvAttributeDefinition findOrAddDefinition(const QorvDbSvAttributeDefinition& wanted);

    QorvSvProject& project() const { return project_; }
    QorvSvProjectSettings& projectSettings() const { return projectSettings_; }
    const QorvSvTransientImportSettings& importSettings() const { return importSettings_; }

private:
    /// For a line that gives no number: one in the file's numbering that no line of the file gives and that, with the
    /// offset, no point has. 0 when none is left.
    PointNumber numberForUnnumbered(const PointFileReader& reader);

    struct Separators {
        std::string value;
        std::string description;
    };

    QorvSvStatus writeFileGroup(FileGroupCommit commit);
    /// Nothing for a text that is not a value of the type.
    std::optional<AttributeValue> convertExtraValue(std::string_view text, PropertyType type) const;
    /// Why a column's value, as `convertExtraValue` gives it, cannot be its property's, with the ends of the type's
    /// range in the unit that the column is read in; empty when it can.
    std::string refusalOfExtraValue(const std::optional<AttributeValue>& value, PropertyType type) const;
    const std::optional<Separators>& separators();

    Database* drawing_;
    QorvSvProject& project_;
    QorvSvNetwork* network_;
    QorvSvProjectSettings& projectSettings_;
    const QorvSvTransientImportSettings& importSettings_;
    QorvSvSdxTransactionRef transaction_;
    QorvSvPointIdAndNameManager idNameManager_;
    QorvSvPointRecordBulkInsertCommand pointInsert_;
    QorvSvObservationRecordBulkInsertCommand observationInsert_;
    QorvSvImportRecordSource source_;

    QorvSvIdList pointIds_;
    /// The numbers that the lines of the file give, read once a line gives none.
    std::optional<std::vector<PointNumber>> givenNumbers_;
    PointNumber nextUnnumbered_ = 1;
    bool writeFailed_ = false;

    bool geographic_ = false;
    std::shared_ptr<const QorvCoordSysTransform> transformation_;
    HostUnit horizontalUnit_ = HostUnit::Meter;
    HostUnit elevationUnit_ = HostUnit::Meter;

    std::map<AttributeId, QorvDbSvAttributeDefinition> columnDefinitions_;
    QorULongList combineColumns_;
    bool separatorsLoaded_ = false;
    std::optional<Separators> separators_;
};

/// The codes of the drawing's angle settings.
enum class DrawingAngleUnit : std::int32_t { Radians = 178, Degrees = 179, Grads = 180 };

double angleUnitCodeToRadians(DrawingAngleUnit unit, double value);

}  // namespace qorv
