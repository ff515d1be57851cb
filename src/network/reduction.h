#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "network/observation_record.h"

// From what the instrument read to where the point is. Nothing here needs a project.

namespace qorv {

struct SvEquipmentValues;

/// One shot as it was read; `type` says what each value is. Any value may be unset.
struct Measurement {
    ObservationTypes type;
    double angle = kSvUnsetValue;
    double distance = kSvUnsetValue;
    double vertical = kSvUnsetValue;
    double target = kSvUnsetValue;
    /// For a circle reading: that to the backsight on the same face. Without one the setup's orientation serves.
    double referenceDirection = kSvUnsetValue;

    double temperature = kSvUnsetValue;  ///< Degrees Celsius.
    double pressure = kSvUnsetValue;     ///< Millimetres of mercury.
    double scaleFactor = 1;
    double prismOffset = 0;
    double prismConstant = 0;
};

/// Which corrections apply.
struct Corrections {
    bool horizontalCollimation = false;  ///< Like the next, for circle readings only.
    bool verticalCollimation = false;
    bool curvatureAndRefraction = false;
    bool prismEccentricity = false;  ///< With the prism constant. Like the next, not for stadia.
    bool atmosphere = false;
    bool seaLevel = false;
    bool scaleFactor = false;
    double refractionCoefficient = 0;
    double spheroidRadius = 0;
};

/// What a shot does not determine is unset.
struct Reduction {
    /// The shot's type without the kinds of unset values; a slope distance alone counts as horizontal.
    ObservationTypes effectiveType;
    double angle = kSvUnsetValue;    ///< Clockwise from the backsight; may lie outside [0, 2pi).
    double azimuth = kSvUnsetValue;  ///< Likewise.
    double horizontalDistance = kSvUnsetValue;
    double zenith = kSvUnsetValue;
    double sinZenith = kSvUnsetValue;  ///< Only where a horizontal distance came with a vertical value.
    double slopeDistance = kSvUnsetValue;
    double heightDifference = kSvUnsetValue;  ///< From ground to ground; needs a target height.
    Point3d position = kNullPoint3d;
};

/// Where the setup has no azimuth, its backsight counts as north and the angle is taken uncorrected.
Reduction reduce(const Measurement& shot, const SETUP_RECORD& setup, const SvEquipmentValues& equipment,
                 const Corrections& corrections);

/// Without a setup only an azimuth or a bearing means anything.
Reduction reduceWithoutSetup(const Measurement& shot);

/// A circle reading to the backsight.
struct SvDirectionRecord {
    std::int32_t processOrder = 0;
    double data0 = 0;
    RecordId id = 0;
};

/// The backsight reading that serves as zero for a shot: of the last before it and the first after it, the one with
/// fewer shots between, and the later on a tie. Unset when there is neither. `readings` are in process order, and
/// `setupShots` holds the ids of all shots of the setup, ascending.
double chooseReferenceDirection(std::span<const SvDirectionRecord> readings, std::span<const RecordId> setupShots,
                                RecordId shotId, std::int32_t shotOrder);

}  // namespace qorv
