/*
 * Writes a network as a field book, a text of one command per line. Coordinates and directions
 * that belong to no setup come first, then each setup with its station, backsight and shots.
 * Conditions such as temperature and target height are written only when they change, so the
 * writer carries the last values from shot to shot. writeFieldBook checks what the writer depends
 * on, brings the network up to date and judges success by the state of the stream.
 */
#include <algorithm>
#include <ostream>

#include <fmt/core.h>

#include "drawing/database.h"
#include "network/members.h"
#include "project/util/angle_units.h"
#include "settings/project_settings.h"
#include "texts/network.h"

namespace qorv {
namespace {

using Role = ObservationRole;
using Type = ObservationType;

constexpr std::size_t kBannerLength = 79;

// Fixed notation with eight decimals, so 0.5 becomes 0.50000000 and no exponent appears.
std::string number(double value) {
    return fmt::format("{:.8f}", value);
}

/// A line break would start a new command.
std::string inQuotes(std::string text) {
    // Each character is replaced by itself, so a break of \r\n leaves two spaces.
    std::ranges::replace_if(
        text, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return '"' + text + '"';
}

// Empty when the shot has no angle value or its angle kind is not in the table. The views point to
// string literals, so they stay valid after the return.
std::string_view angleKeyword(const OBSERVATION_RECORD& shot) {
    constexpr std::pair<Type, std::string_view> kKeywords[] = {{Type::Angle, "AD"},   {Type::Face1, "F1"},
                                                               {Type::Face2, "F2"},   {Type::Deflection, "DD"},
                                                               {Type::Azimuth, "ZD"}, {Type::Bearing, "BD"}};
    for (const auto& [type, keyword] : kKeywords) {
        if (isSet(shot.data0) && (shot.type & kAngleTypes) == type) return keyword;
    }
    return {};
}

// A distance value of another kind has no place in the book; writeShot puts NULL for it.
bool hasDistanceKind(const OBSERVATION_RECORD& shot) {
    const ObservationTypes kind = shot.type & kDistanceTypes;
    return kind == Type::SlopeDistance || kind == Type::HorizontalDistance;
}

// Needs the value as well as the kind, so a shot marked as vertical but without a reading counts
// as having none.
bool hasVertical(const OBSERVATION_RECORD& shot, Type type) {
    return isSet(shot.data2) && (shot.type & kVerticalTypes) == type;
}

// Gives the first warning that applies, in this order. A shot with a vertical distance and a
// bearing gets only the one about the vertical distance. AD, F1 and F2 bring no warning of their
// own.
std::string stadiaWarning(const OBSERVATION_RECORD& shot) {
    if (hasVertical(shot, Type::VerticalDistance)) return loadText(Text::StadiaWithVerticalDistance);
    if (isSet(shot.data1) && !hasDistanceKind(shot)) return loadText(Text::StadiaWithoutDistance);
    const std::string_view keyword = angleKeyword(shot);
    if (keyword == "BD") return loadText(Text::StadiaWithBearing);
    if (keyword == "ZD") return loadText(Text::StadiaWithAzimuth);
    return keyword == "DD" ? loadText(Text::StadiaWithDeflection) : "";
}

// Holds references to the stream, the network and the settings, so it must not outlive them. The
// constructor dereferences the data source and its settings untested; both must exist.
class FieldBookWriter {
public:
    FieldBookWriter(std::ostream& out, QorvSvNetwork& network, QorvSvIdList* points)
        : out_(out),
          network_(network),
          project_(*network.getDataSource()),
          settings_(*project_.getSettings()),
          display_(displayFormatOf(settings_)),
          points_(points) {}

    void write() {
        forEachRecord({Role::Control, Role::CoordinateSource}, [&](const QorvSvObservation& record) {
            // The keyword and writeCoordinates test the same role, so NEZ comes with three numbers
            // and NE with two.
            writeCoordinates(record.getMask().has(Role::Elevation) ? "NEZ" : "NE", record);
        });
        forEachRecord(Role::Sideshot, [&](const QorvSvObservation& record) { writeCoordinates("NE SS", record); });
        forEachRecord(Role::DirectionReference,
                      [&](const QorvSvObservation& record) { writeDirection(record.values()); });
        out_ << '\n';
        for (const RecordId id : network_.getSetupIds()) {
            if (const Ref<QorvSvSetup> setup = network_.getSetup(id)) writeSetup(*setup);
        }
        out_ << '\n';
    }

private:
    /// Each is read for the visit alone: a network may have a million.
    void forEach(const QorvSvIdList& ids, const auto& visit) {
        for (const RecordId id : ids) {
            // A record that cannot be loaded is passed over, and the book goes on without it.
            if (QorvSvObservation observation(&network_); observation.loadById(id)) visit(observation);
        }
    }

    void forEachRecord(ObservationMask roles, const auto& visit) {
        forEach(network_.runCachedCommand(0, roles), [&](const QorvSvObservation& record) {
            // Observations under a setup are written by writeSetup; letting them through here
            // would put them in the book twice.
            if (record.getSetupId() == 0) visit(record);
        });
    }

    std::string length(double meters) const { return number(settings_.toDisplayLength(meters)); }
    std::string angle(double radians) const { return number(angleToDisplayUnits(radians, display_)); }
    std::string point(PointNumber number) const {
        return project_.formatPointNumber(number, QorvSvProject::QuoteName::Yes);
    }

    void writeCoordinates(std::string_view keyword, const QorvSvObservation& record) {
        // Carries its own leading space, so that a record without an elevation leaves no gap
        // before the description.
        const std::string elevation = record.getMask().has(Role::Elevation) ? ' ' + length(record.getData2()) : "";
        out_ << fmt::format("{} {} {} {}{} {}\n", keyword, point(record.getPoint()), length(record.getData0()),
                            length(record.getData1()), elevation, inQuotes(record.getWorkingPoint()->getDescription()));
        if (points_) points_->add(record.getPoint());
    }

    // Azimuth is tested first and wins if both types are set. A record with neither writes
    // nothing.
    void writeDirection(const OBSERVATION_RECORD& record) {
        if (record.type.has(Type::Azimuth)) {
            out_ << fmt::format("AZ {} {} {}\n", point(record.stationPoint), point(record.point), angle(record.data0));
        } else if (record.type.has(Type::Bearing)) {
            const auto [quadrant, bearing] = azimuthToQuadrantBearing(record.data0);
            out_ << fmt::format("B {} {} {} {}\n", point(record.stationPoint), point(record.point), angle(bearing),
                                toUnderlying(quadrant));
        }
    }

    void writeSetup(const QorvSvSetup& setup) {
        out_ << std::string(kBannerLength, '!') << "\n! " << setup.getDisplayName() << '\n';
        // An unset value is written as NULL, here and in the BS line, so the fields after it keep
        // their place.
        out_ << fmt::format("STN {} {} {}\n", point(setup.getStation()),
                            isSet(setup.getTheodolite()) ? length(setup.getTheodolite()) : "NULL",
                            inQuotes(setup.getStationDisplayPoint()->getDescription()));
        out_ << fmt::format("  BS {} {}\n", point(setup.getBacksight()),
                            isSet(setup.getOrientation()) ? angle(setup.getOrientation()) : "NULL");
        forEach(setup.getObservationIds(), [&](const QorvSvObservation& shot) {
            // Must come before the shot, since a condition line holds for the shots that follow
            // it.
            writeConditions(shot);
            writeShot(shot.values(), shot.getWorkingPoint()->getDescription());
        });
        out_ << '\n';
    }

    /// Each is written when it changes, also from one setup to the next.
    void writeConditions(const QorvSvObservation& shot) {
        // An unset value is ignored and the last one kept; a set value is stored and then compared
        // with the one before. Temperatures of 20, 20, unset, 20, 25 give two TEMP lines, for the
        // first 20 and for 25.
        const auto changes = [](double& last, double value) {
            return isSet(value) && std::exchange(last, value) != value;
        };
        if (changes(temperature_, shot.getCorrectionTemperature())) out_ << "  TEMP " << number(temperature_) << " C\n";
        if (changes(pressure_, shot.getCorrectionPressure())) out_ << "  PRESS " << number(pressure_) << " MM\n";
        if (changes(scaleFactor_, shot.getScaleFactor())) out_ << "  SF " << number(scaleFactor_) << '\n';
        // A target-height kind without its height, as older entries may hold, is no target: the last one must not
        // stand for it.
        if (shot.getObservationType().has(Type::TargetHeight) && isSet(shot.getData3())) {
            if (changes(prismHeight_, shot.getData3())) out_ << "  PRISM " << length(prismHeight_) << '\n';
        } else if (isSet(std::exchange(prismHeight_, kSvUnsetValue))) {
            // The exchange has already cleared the height, so this is written once. Heights of
            // 1.5, none, none, 1.5 give PRISM with the height, PRISM NULL, nothing, and PRISM with
            // the height again.
            out_ << "  PRISM NULL\n";
        }
    }

    std::string angleText(const OBSERVATION_RECORD& shot) const {
        const std::string_view keyword = angleKeyword(shot);
        // A bearing takes two numbers, the angle within its quadrant and then the quadrant.
        if (keyword == "BD") {
            const auto [quadrant, bearing] = azimuthToQuadrantBearing(shot.data0);
            return fmt::format("{} {:f}", angle(bearing), static_cast<double>(quadrant));
        }
        return keyword.empty() ? ""
                               : angle(keyword == "ZD" ? applySouthAzimuthSetting(shot.data0, display_) : shot.data0);
    }

    // A part that does not apply is written as empty text between its spaces, so the order of the
    // parts is the same for all shots. An AD shot with a vertical angle and no distance gives AD,
    // VA, the point, the angle, two empty parts and the vertical angle.
    void writeShot(const OBSERVATION_RECORD& shot, const std::string& description) {
        const bool isStadia = isSet(shot.data3) && (shot.type & kTargetTypes) == Type::Stadia;
        const bool byDistance = hasVertical(shot, Type::VerticalDistance);
        const bool byAngle = hasVertical(shot, Type::VerticalAngle);
        if (isStadia) out_ << stadiaWarning(shot);
        // STADIA takes the place of the angle keyword and of VD or VA, but the angle and vertical
        // readings themselves are still written.
        out_ << fmt::format("  {} {} {} {} {} {} {} {}\n", isStadia ? "STADIA" : angleKeyword(shot),
                            isStadia     ? ""
                            : byDistance ? "VD"
                            : byAngle    ? "VA"
                                         : "",
                            shot.point, angleText(shot),
                            isUnset(shot.data1)     ? ""
                            : hasDistanceKind(shot) ? length(shot.data1)
                                                    : "NULL",
                            isStadia ? length(shot.data3) : "",
                            byDistance ? length(shot.data2)
                            : byAngle  ? angle(shot.data2)
                                       : "",
                            description.empty() ? "" : inQuotes(description));
        if (points_) points_->add(shot.point);
    }

    std::ostream& out_;
    QorvSvNetwork& network_;
    // The members from here to display_ are initialised from one another in the order of
    // declaration, so project_, settings_ and display_ must stay in this order.
    QorvSvProject& project_;
    const QorvSvProjectSettings& settings_;
    DisplayFormat display_;
    QorvSvIdList* points_;

    // Starts unset, so the first temperature that is set differs from it and is written.
    double temperature_ = kSvUnsetValue;
    double pressure_ = kSvUnsetValue;
    // Starts at 1, so a book whose shots all have the factor 1 gets no SF line.
    double scaleFactor_ = 1;
    double prismHeight_ = kSvUnsetValue;
};

}  // namespace

QorvSvStatus QorvSvNetwork::writeFieldBook(std::ostream& out, QorvSvIdList* points) {
    if (!out || !getOwner() || !getOwner()->getSettings()) return QorvSvStatus::FieldBookFailed;
    // The update comes before the first line is written, so a failure leaves the stream untouched.
    if (const QorvSvStatus status = needsUpdate_ ? updateDrawing(&workingDatabase()) : QorvSvStatus::Ok; failed(status))
        return status;
    FieldBookWriter(out, *this, points).write();
    // The writer does not check its single writes; a failure in one of them shows in the stream's
    // state here. The numbers already added to `points` stay there.
    return out ? QorvSvStatus::Ok : QorvSvStatus::FieldBookFailed;
}

}  // namespace qorv
