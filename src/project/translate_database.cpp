#include "project/translate_database.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/services.h"
#include "base/text.h"
#include "figures/figure.h"
#include "figures/figure_node.h"
#include "network/network.h"
#include "network/observation.h"
#include "network/observation_record.h"
#include "network/setup.h"
#include "points/point.h"
#include "points/point_cache.h"
#include "project/project.h"
#include "project/project_scopes.h"
#include "project/steps.h"
#include "project/util/angles.h"
#include "storage/batch_update.h"
#include "texts/translation.h"

namespace qorv {
namespace {

/// A direction reference with this bit in its type keeps its azimuth. No record written here has it.
constexpr auto kFixedDirection = ObservationTypes::fromBits(0x800);

/// One table's share of a translation.
template <std::size_t ValueCount>
struct TablePass {
    const TableDefinition& table;
    ResourceText progressLabel;
    /// The columns that may move.
    std::array<std::string_view, ValueCount> columns;
    /// Further columns to read, which say what those hold.
    std::string_view keys = "0";
    /// Flags of the row, read as its reader reads them, so that no row is moved that a reader refuses.
    std::vector<std::string_view> flags = {};
    /// Reads the whole row as the record's reader does, with every column that the pass finds by name.
    std::function<QorvSvStatus(const SqlReader&)> readWhole = {};
};

/// A reader of whole rows of the table of `Record`, which refuses any column that the record's reader refuses. The
/// record's own reading of other records (a figure's nodes, a shot's setup) is left out: those are read by their pass.
template <class Record>
std::function<QorvSvStatus(const SqlReader&)> wholeRowsOf() {
    return [reader = std::make_shared<Record>(static_cast<QorvSvProject*>(nullptr))](const SqlReader& row) {
        return guardStorage([&] { row.read(*reader); });
    };
}

/// The further columns of a row, which say what its values hold.
class RowKeys {
public:
    RowKeys(const SqlReader& row, int first) : row_(row), first_(first) {}

    /// Within the domain of its column, which every number of a key fits.
    std::int64_t number(int index) const { return row_.get<std::int64_t>(first_ + index); }
    /// A word of flags, which another writer may have stored signed.
    template <class FlagSet>
    FlagSet flags(int index) const {
        return row_.get<FlagSet>(first_ + index);
    }

private:
    const SqlReader& row_;
    int first_;
};

/// Hands `rule` the values of each row, followed by its keys, and writes the values back when it answers true. A value
/// that would leave its column's domain, and a stored value that a reader refuses, throw, naming the row. The caller's
/// rollback undoes the rows before either.
template <std::size_t ValueCount, class Rule>
QorvSvStatus run(const QorvSvProject& project, const TablePass<ValueCount>& pass, Rule rule) {
    const std::string_view table = pass.table.name;
    const bool hasRevision = std::ranges::count(pass.table.columns, "Revision", &ColumnDefinition::name) > 0;
    ProgressMeter meter(loadText(pass.progressLabel),
                        project.queryValue<std::int64_t>(fmt::format("SELECT COUNT(*) FROM [{}]", table)).value_or(0));

    // The revision is read as a reader would read it, so that no row that a reader refuses is moved.
    std::string flags;
    for (const std::string_view flag : pass.flags) flags += fmt::format("[{}],", flag);
    // The record's reader finds every column by its first place in the row, so each is read once.
    std::string rest;
    if (pass.readWhole) {
        for (const std::string& column :
             project.prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid").queryColumn<std::string>(table)) {
            const std::string bracketed = fmt::format("[{}]", column);
            const bool listed = std::ranges::count(pass.columns, column) > 0 ||
                                std::ranges::count(pass.flags, column) > 0 || equalsNoCase(column, "Id") ||
                                equalsNoCase(column, "Revision") || pass.keys.find(bracketed) != std::string_view::npos;
            if (!listed) rest += "," + bracketed;
        }
    }
    SqlReader row = project.executeQuery(fmt::format("SELECT [{}],[Id],{},{}{}{} FROM [{}] ORDER BY [Id]",
                                                     fmt::join(pass.columns, "],["), hasRevision ? "[Revision]" : "0",
                                                     flags, pass.keys, rest, table));
    constexpr int kIdPosition = ValueCount;
    const int firstFlag = kIdPosition + 2;
    const int firstKey = firstFlag + static_cast<int>(pass.flags.size());
    // A write to the table sets its reading aside, and the next row must then be sought from the root again. The moved
    // rows are therefore written a batch at a time, each after every row of its batch was read and checked; the writes
    // keep the order of the rows, and a refused row still returns before any row after it is read.
    constexpr std::size_t kBatch = 4096;
    SqlBatchUpdate moved(*project.getConnection(), table, pass.columns, hasRevision);
    for (std::array<double, ValueCount> values; row.next(); meter.advance()) {
        for (int i = 0; i < kIdPosition; ++i) values[i] = row.get<double>(i);
        if (pass.readWhole) {
            if (const QorvSvStatus status = pass.readWhole(row); failed(status)) return status;
        } else {
            row.get<std::uint32_t>(kIdPosition + 1);
            for (int i = firstFlag; i < firstKey; ++i) row.get<bool>(i);
        }
        if (!rule(values, RowKeys(row, firstKey))) continue;
        moved.add(row.get<RecordId>(kIdPosition), values);
        if (moved.size() == kBatch) moved.write();
    }
    moved.write();
    return QorvSvStatus::Ok;
}

/// Unlike `||`, this has evaluated them all.
bool anyOf(std::initializer_list<bool> changes) {
    return std::ranges::count(changes, true) > 0;
}

}  // namespace

QorvSvStatus QorvSvTranslateDatabase::translate(Point2d base, double dx, double dy, double dz, double rotation) {
    const auto isUsable = [](double value) { return isSet(value) && std::isfinite(value); };
    if (!std::ranges::all_of(std::array{base.x, base.y, dx, dy, dz, rotation}, isUsable))
        return QorvSvStatus::InvalidArgument;
    if (dx == 0 && dy == 0 && dz == 0 && rotation == 0) return QorvSvStatus::InvalidArgument;

    shift_ = {dx, dy, dz};
    angle_ = rotation;
    centre_ = base + shift_.plan();
    rotation_ = Matrix3d::rotation(-rotation);
    return translate();
}

QorvSvStatus QorvSvTranslateDatabase::translate() {
    if (!project_) return QorvSvStatus::InvalidArgument;
    return project_->transact([&] {
        return inSequence([&] { return translateSetups(); }, [&] { return translateObservations(); },
                          [&] { return translatePoints(); }, [&] { return translateFigures(); },
                          [&] { return translateFigureNodes(); });
    });
}

bool QorvSvTranslateDatabase::transformPoint(Point2d& point) const {
    if (shift_.x == 0 && shift_.y == 0 && angle_ == 0) return false;
    point = point + shift_.plan();
    if (angle_ != 0) {
        // Turning the short vector from the centre keeps the precision that a grid coordinate would lose.
        const Vector2d spoke = point - centre_;
        point = centre_ + (rotation_ * Vector3d{spoke.x, spoke.y, 0}).plan();
    }
    return true;
}

bool QorvSvTranslateDatabase::move(double& easting, double& northing) const {
    Point2d point{easting, northing};
    if (!hasPlanPosition(point) || !transformPoint(point)) return false;
    easting = point.x;
    northing = point.y;
    return true;
}

bool QorvSvTranslateDatabase::raise(double& elevation) const {
    if (shift_.z == 0 || isUnset(elevation)) return false;
    elevation += shift_.z;
    return true;
}

bool QorvSvTranslateDatabase::turn(double& azimuth) const {
    if (angle_ == 0 || isUnset(azimuth)) return false;
    azimuth = normalizeAngle0To2Pi(azimuth + angle_);
    return true;
}

QorvSvStatus QorvSvTranslateDatabase::translateSetups() const {
    // A setup is read whole first, as its reader reads it: its equipment enters the reduction of every shot, and a
    // setup that no reader takes must not be moved either.
    QorvSvSetup reader(nullptr);
    for (SqlReader row = project_->executeQuery("SELECT * FROM [Setup]"); row.next();)
        if (const QorvSvStatus status = reader.readFromRecord(row); failed(status)) return status;
    const TablePass<5> pass{
        SvDb::Setup, Text::TranslatingSetups, {"Easting", "Northing", "Elevation", "Instrument", "Azimuth"}};
    return run(*project_, pass, [&](auto& values, auto) {
        auto& [easting, northing, elevation, instrumentElevation, azimuth] = values;
        return anyOf({move(easting, northing), raise(elevation), raise(instrumentElevation), turn(azimuth)});
    });
}

QorvSvStatus QorvSvTranslateDatabase::translateObservations() const {
    const TablePass<4> pass{SvDb::Observation,
                            Text::TranslatingObservations,
                            {"Data0", "Data1", "Data2", "Std2"},
                            "[Mask],[ObservationType]",
                            {},
                            wholeRowsOf<QorvSvObservation>()};
    return run(*project_, pass, [&](auto& values, const RowKeys& key) {
        using Role = ObservationRole;
        auto& [data0, data1, data2, std2] = values;
        const auto mask = key.flags<ObservationMask>(0);
        const bool isPosition = mask.has(Role::PlanCoordinates);
        // The record that gives a station its coordinates holds an azimuth in Std2.
        const bool hasAzimuth = isPosition && mask.hasAll({Role::Station, Role::CoordinateSource});
        // An azimuth or a bearing is given in the frame of the coordinates. Left as it was, it would send its point
        // elsewhere at the next update of its network.
        const auto type = key.flags<ObservationTypes>(1);
        const bool isDirection = !isPosition && !type.hasAny(kFixedDirection) &&
                                 (mask.has(Role::DirectionReference) || type.hasAny(kAzimuthTypes));
        return anyOf({isPosition && move(data1, data0), hasAzimuth && turn(std2), isDirection && turn(data0),
                      mask.has(Role::Elevation) && raise(data2)});
    });
}

QorvSvStatus QorvSvTranslateDatabase::translatePoints() const {
    const TablePass<3> pass{SvDb::Point,
                            Text::TranslatingPoints,
                            {"Easting", "Northing", "Elevation"},
                            "0",
                            {"IsControlPoint", "IsSetupPoint", "IsNessPoint", "IsFakePoint"},
                            wholeRowsOf<QorvSvPoint>()};
    return run(*project_, pass, [&](auto& values, auto) {
        auto& [easting, northing, elevation] = values;
        return anyOf({move(easting, northing), raise(elevation)});
    });
}

QorvSvStatus QorvSvTranslateDatabase::translateFigures() const {
    const TablePass<5> pass{SvDb::Figure,
                            Text::TranslatingFigures,
                            {"FirstPtX", "FirstPtY", "LastPtX", "LastPtY", "LastAz"},
                            "0",
                            {"Forward", "Closed", "Breakline", "LotLine", "IsGenerated"},
                            wholeRowsOf<QorvSvFigure>()};
    return run(*project_, pass, [&](auto& values, auto) {
        auto& [firstX, firstY, lastX, lastY, lastAzimuth] = values;
        return anyOf({move(firstX, firstY), move(lastX, lastY), turn(lastAzimuth)});
    });
}

QorvSvStatus QorvSvTranslateDatabase::translateFigureNodes() const {
    const TablePass<6> pass{SvDb::FigureNode,
                            Text::TranslatingFigureNodes,
                            {"X", "Y", "Z", "Double0", "Double1", "Double3"},
                            "[NodeNumber],[Code]",
                            {},
                            [node = std::make_shared<QorvSvFigureNode>()](const SqlReader& row) {
                                return guardStorage([&] { node->ReadFigureNodeRecord(row); });
                            }};
    return run(*project_, pass, [&](auto& values, const RowKeys& key) {
        using enum FigureNodeCode;
        auto& [x, y, z, double0, double1, double3] = values;
        const bool isFirst = key.number(0) == 0;
        const auto code = static_cast<FigureNodeCode>(key.number(1));
        const bool hasPosition = code == NE || code == PT;
        const bool hasAzimuth = code == ZD || code == CRV_DELTA || code == CRV_ZD || code == CRV_ZD_BULB;
        return anyOf({move(x, y), raise(z), isFirst && turn(double3), hasPosition && move(double0, double1),
                      hasAzimuth && turn(double0)});
    });
}

QorvSvStatus QorvSvProject::translateDatabase(Point2d base, double dx, double dy, double dz, double rotation) {
    if (!isOpen()) return QorvSvStatus::NotOpen;
    if (!isWritable()) return QorvSvStatus::NotWritable;
    const QorvSvStatus status = QorvSvTranslateDatabase(this).translate(base, dx, dy, dz, rotation);
    if (failed(status)) return status;

    const QorvSvRefreshLock lock;
    clearFigureIndex();
    for (QorvSvObjectCache_Base* cache : std::array<QorvSvObjectCache_Base*, 2>{&getPointCache(), &getFigureCache()}) {
        cache->trimUnused();
        cache->reloadAll();
    }
    // The tables have moved whatever becomes of these; a failure of the database is logged where it happens.
    for (const Ref<QorvSvFigure>& figure : figures_.records) static_cast<void>(figure->reload());
    std::vector<Ref<QorvSvNetwork>> networks(networks_.records.begin(), networks_.records.end());
    for (const RecordId id : getNetworkCache().getCachedIds()) networks.push_back(getNetworkCache().findCached(id));
    for (const Ref<QorvSvNetwork>& network : networks) {
        network->reloadObservations();
        network->reloadSetups();
    }

    getOriginator(ProjectTopic::Figures).fire(QorvSvRefreshEvent::RevisionChanged);
    getOriginator(ProjectTopic::Points).fire(QorvSvRefreshEvent::RevisionChanged);
    return QorvSvStatus::Ok;
}

}  // namespace qorv
