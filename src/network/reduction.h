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
    /// For a circle reading: the reading of the backsight that serves as its zero, of the same face where the setup
    /// has one, else of the other. Without either the setup's orientation serves.
    double referenceDirection = kSvUnsetValue;
    /// The zenith of that reading as `zenithAsRead` gives it; unset where it has no vertical value.
    double referenceZenith = kSvUnsetValue;
    /// Whether that reading was taken on the other face: it then points half a circle away.
    bool referenceOnOtherFace = false;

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
///
/// The two faces of one sight give one point, and a nadir or horizon circle the point that a zenith circle gives:
/// - A circle reading is turned from the setup's reading of the backsight on the same face. Where the setup has none
///   on that face, one of the other face serves, half a circle away; only where it has none at all does the setup's
///   orientation (less half a circle on face 2).
/// - Horizontal collimation c turns a circle reading at zenith z by c / sin z, added on face 1 and taken from face 2.
///   Each of the two readings gets its own correction: against the backsight on the same face only their difference
///   is left, against the other face their sum. A backsight reading without a vertical value counts as a level sight
///   (c). The setup's orientation is taken as free of collimation, so that a shot read against it gets its own part
///   alone.
/// - Vertical collimation is an index error: it moves the readings of both faces alike and is added on both. A zenith
///   that a vertical distance gives is that of face 1 on either face, so on face 2 it is taken away.
/// - Curvature and refraction raise the line of sight: the zenith is lowered as face 1 reads it, so that one read past
///   pi (face 2), or below 0 (a nadir circle read by the rule z = v - pi), is raised.
/// - Stadia resolve with the sine of the zenith as face 1 reads it.
/// - The eccentricity of a distance meter on the telescope takes the face that the reading was taken on: the meter
///   turns over with the telescope onto the other side of the line of sight, also where a vertical distance gives
///   the zenith in its face-1 form.
Reduction reduce(const Measurement& shot, const SETUP_RECORD& setup, const SvEquipmentValues& equipment,
                 const Corrections& corrections);

/// The zenith that a reading's vertical value gives by the instrument's circle, before any correction: past pi on
/// face 2, and below 0 where a nadir circle reads less than pi (z = v - pi). Unset where the reading has no vertical
/// angle, nor a vertical distance with its distance.
double zenithAsRead(const Measurement& reading, const SvEquipmentValues& equipment);

/// The face whose half of the instrument's vertical circle the vertical angle `vertical` lies in: face 1 where the
/// zenith that it gives lies between 0 and pi, face 2 where it lies past pi. None for a plumb line, which both faces
/// read alike, and for an unset value.
std::optional<ObservationType> faceOfVerticalAngle(double vertical, const SvEquipmentValues& equipment);

/// Without a setup only an azimuth or a bearing means anything.
Reduction reduceWithoutSetup(const Measurement& shot);

/// A circle reading to the backsight, with the values that give its zenith.
struct SvDirectionRecord {
    std::int32_t processOrder = 0;
    double data0 = 0;
    RecordId id = 0;
    ObservationTypes type;
    double data1 = kSvUnsetValue;
    double data2 = kSvUnsetValue;
};

/// The backsight reading that serves as zero for a shot: of the last before it and the first after it, the one with
/// fewer shots between, and the later on a tie. Shots are ordered by process order, and those of one order by id.
/// Null when there is neither. `setupShots` holds the ids of all shots of the setup, ascending.
const SvDirectionRecord* chooseReferenceDirection(std::span<const SvDirectionRecord> readings,
                                                  std::span<const RecordId> setupShots, RecordId shotId,
                                                  std::int32_t shotOrder);

}  // namespace qorv
