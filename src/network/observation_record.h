#pragma once

#include <cstdint>

#include "base/flags.h"
#include "geometry/point.h"
#include "project/records.h"
#include "project/util/unset.h"

// Observations and setups as plain values. Lengths are metres, angles radians, and azimuths run clockwise from north.

namespace qorv {

/// What the four values of an observation hold. A value without a bit of its own is not used.
enum class ObservationType : std::uint32_t {
    // Data0
    Angle = 0x1,  ///< Turned from the backsight.
    Deflection = 0x1000,
    Face1 = 0x200,  ///< A circle reading, as is `Face2`.
    Face2 = 0x400,
    Azimuth = 0x4,
    Bearing = 0x2000,  ///< Held as an azimuth.
    Northing = 0x8,
    // Data1
    SlopeDistance = 0x40,
    HorizontalDistance = 0x2,
    Easting = 0x10,
    // Data2
    VerticalAngle = 0x100,
    VerticalDistance = 0x80,
    Elevation = 0x20,
    // Data3
    TargetHeight = 0x4000,
    Stadia = 0x20000,  ///< The rod reading; Data1 is then a stadia distance.
};
using ObservationTypes = Flags<ObservationType>;

inline constexpr ObservationTypes kAzimuthTypes{ObservationType::Azimuth, ObservationType::Bearing};
inline constexpr ObservationTypes kAngleTypes =
    kAzimuthTypes | ObservationTypes{ObservationType::Angle, ObservationType::Deflection, ObservationType::Face1,
                                     ObservationType::Face2};
inline constexpr ObservationTypes kDistanceTypes{ObservationType::SlopeDistance, ObservationType::HorizontalDistance};
inline constexpr ObservationTypes kVerticalTypes{ObservationType::VerticalAngle, ObservationType::VerticalDistance};
inline constexpr ObservationTypes kTargetTypes{ObservationType::TargetHeight, ObservationType::Stadia};
inline constexpr ObservationTypes kPlanTypes{ObservationType::Northing, ObservationType::Easting};

/// The roles of a record that belongs to no setup, and of its point.
enum class ObservationRole : std::uint32_t {
    Control = 0x1,
    Station = 0x2,
    PlanCoordinates = 0x4,  ///< Data0 is a northing and Data1 an easting.
    Elevation = 0x8,        ///< Data2 is an elevation.
    Sideshot = 0x10,        ///< Known coordinates of a point that is no control point.
    AdjustedControl = 0x20,
    DirectionReference = 0x400,  ///< Data0 is the azimuth from the station point to the point.
    CoordinateSource = 0x800,    ///< The point follows the record, and counts as control.
};
using ObservationMask = Flags<ObservationRole>;

struct ValueDomain;

/// The domain of a shot's value of `kind`, which its option and its reader share.
const ValueDomain& shotValueDomain(ObservationType kind);

/// Every role that a record may have.
inline constexpr ObservationMask kAnyRoles{ObservationRole::Control,
                                           ObservationRole::Station,
                                           ObservationRole::PlanCoordinates,
                                           ObservationRole::Elevation,
                                           ObservationRole::Sideshot,
                                           ObservationRole::AdjustedControl,
                                           ObservationRole::DirectionReference,
                                           ObservationRole::CoordinateSource};

/// Any of these makes a coordinate record.
inline constexpr ObservationMask kControlRoles{ObservationRole::Control, ObservationRole::AdjustedControl,
                                               ObservationRole::CoordinateSource};

// The choices for each value, numbered as in the project settings.
enum class AngleKind : std::int32_t {
    Angle = 0,
    Deflection,
    Face1,
    Face2,
    Azimuth,
    BearingNorthEast,
    BearingSouthEast,
    BearingSouthWest,
    BearingNorthWest,
};
enum class DistanceKind : std::int32_t { Slope = 0, Horizontal };
enum class VerticalKind : std::int32_t { Angle = 0, Distance };
enum class TargetKind : std::int32_t { Height = 0, Stadia };

/// What known coordinates are recorded as.
enum class CoordinateKind : std::int32_t { Control = 0, Sideshot = 1, Plain = 2 };

/// Whether a commit carries its values on to the records that depend on them.
enum class Propagate { No, Yes };
/// With `Yes`, a commit does not mark the network as needing an update.
enum class KeepNeedsUpdate { No, Yes };

struct OBSERVATION_RECORD {
    RecordId id = 0;
    RecordId setupId = 0;
    PointNumber backsightPoint = 0;
    PointNumber stationPoint = 0;
    PointNumber point = 0;
    ObservationMask mask;
    ObservationTypes type;
    double data0 = kSvUnsetValue;
    double data1 = kSvUnsetValue;
    double data2 = kSvUnsetValue;
    double data3 = kSvUnsetValue;
    // The a-priori standard errors of the four values.
    double std0 = kSvUnsetValue;
    double std1 = kSvUnsetValue;
    double std2 = kSvUnsetValue;
    double std3 = kSvUnsetValue;
};

struct SETUP_RECORD {
    RecordId id = 0;
    PointNumber station = 0;
    PointNumber backsight = 0;
    double orientation = kSvUnsetValue;  ///< The circle reading to the backsight.
    double azimuth = kSvUnsetValue;      ///< From the station to the backsight.
    double theodolite = kSvUnsetValue;   ///< The instrument's height above the station.
    double instrument = kSvUnsetValue;   ///< The instrument's elevation.
    Point3d position = kNullPoint3d;     ///< Of the station.
    bool azimuthFlag = false;            ///< The azimuth does not come from the backsight's coordinates.
    bool userAzimuth = false;            ///< It was typed, and is never recomputed.
};

}  // namespace qorv
