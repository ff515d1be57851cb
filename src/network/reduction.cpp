#include "network/reduction.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "project/equipment_values.h"
#include "project/util/angles.h"
#include "project/util/cogo.h"

namespace qorv {
namespace {

using enum ObservationType;

constexpr double kZeroCelsius = 273.15;
constexpr double kLeastPrismOffset = 1e-9;
constexpr double kLeastEdmOffset = 1e-6;

constexpr double square(double value) {
    return value * value;
}

ObservationTypes effectiveTypeOf(const Measurement& shot) {
    ObservationTypes type = shot.type;
    if (type.has(SlopeDistance) && isSet(shot.distance) && isUnset(shot.vertical)) {
        type.clear(SlopeDistance).set(HorizontalDistance);
    }
    if (isUnset(shot.angle)) type.clear(kAngleTypes | Northing);
    if (isUnset(shot.distance)) type.clear(kDistanceTypes | Easting);
    if (isUnset(shot.vertical)) type.clear(kVerticalTypes | Elevation);
    if (isUnset(shot.target)) type.clear(kTargetTypes);
    return type;
}

double zenithOfVerticalAngle(double vertical, VerticalAngleType circle) {
    switch (circle) {
    case VerticalAngleType::Horizon: return kHalfPi - vertical;
    case VerticalAngleType::Nadir: return vertical - kPi;
    default: return vertical;
    }
}

/// The sine of the zenith as face 1 would read it: one read past pi (face 2) or below 0 mirrors it.
double faceOneSine(double zenith) {
    return std::abs(std::sin(zenith));
}

/// How far a collimation error turns a pointing at that zenith. A plumb line has no direction for it to turn.
double collimationAt(double collimation, double zenith) {
    if (isUnset(zenith)) return collimation;
    const double sine = faceOneSine(zenith);
    return sine == 0 ? 0 : collimation / sine;
}

/// One shot on its way from readings to a position.
class Reducer {
public:
    Reducer(const Measurement& shot, const SETUP_RECORD& setup, const SvEquipmentValues& equipment,
            const Corrections& corrections)
        : shot_(shot), setup_(setup), equipment_(equipment), corrections_(corrections), type_(effectiveTypeOf(shot)) {}

    Reduction run() {
        result_.effectiveType = type_;
        readDirection();
        readDistance();
        if (isSet(result_.angle)) correctAngle();
        if (isSet(result_.zenith)) correctZenith();
        if (isSet(result_.slopeDistance) && !type_.has(Stadia)) correctSlopeDistance();
        if (isSet(result_.slopeDistance) && isSet(result_.zenith)) resolveIntoComponents();
        place();
        return result_;
    }

private:
    double angleFromBacksight() const {
        const double oriented = shot_.angle - valueOr(setup_.orientation, 0);
        if (type_.has(Angle)) return oriented;
        if (type_.has(Deflection)) return oriented + kPi;
        if (!type_.hasAny({Face1, Face2})) return kSvUnsetValue;
        if (isSet(shot_.referenceDirection)) {
            const double turnedOver = !shot_.referenceOnOtherFace ? 0 : type_.has(Face2) ? kPi : -kPi;
            return shot_.angle - shot_.referenceDirection - turnedOver;
        }
        return type_.has(Face2) ? oriented - kPi : oriented;
    }

    void readDirection() {
        result_.angle = angleFromBacksight();
        const bool isAzimuth = isUnset(result_.angle) && type_.hasAny(kAzimuthTypes);
        result_.azimuth = normalizeAngle0To2Pi(isAzimuth ? shot_.angle : result_.angle);
    }

    void readDistance() {
        if (type_.has(HorizontalDistance)) return readHorizontalDistance();
        if (!type_.has(SlopeDistance)) return;
        result_.slopeDistance = shot_.distance;
        result_.zenith = zenithAsRead(shot_, equipment_);
    }

    void readHorizontalDistance() {
        result_.horizontalDistance = shot_.distance;
        if (!type_.hasAny(kVerticalTypes)) {
            result_.zenith = kHalfPi;
            result_.slopeDistance = shot_.distance;
            return;
        }
        result_.zenith = zenithAsRead(shot_, equipment_);
        result_.sinZenith = std::abs(std::sin(result_.zenith));
        if (result_.sinZenith != 0) result_.slopeDistance = shot_.distance / result_.sinZenith;
    }

    bool isCircleReading() const { return type_.hasAny({Face1, Face2}); }

    /// What horizontal collimation adds to a circle reading of that face at that zenith.
    double collimationCorrection(bool onFace1, double zenith) const {
        const double turn = collimationAt(equipment_.horizontalCollimation, zenith);
        return onFace1 ? turn : -turn;
    }

    void correctAngle() {
        if (corrections_.horizontalCollimation && isCircleReading()) {
            const bool onFace1 = type_.has(Face1);
            result_.angle += collimationCorrection(onFace1, zenithAsRead(shot_, equipment_));
            // The backsight's reading holds its own error, the same way on the same face and the other way on the
            // other.
            if (isSet(shot_.referenceDirection))
                result_.angle -= collimationCorrection(onFace1 != shot_.referenceOnOtherFace, shot_.referenceZenith);
        }
        if (equipment_.leftAngles) result_.angle = normalizeAngle0To2Pi(-result_.angle);
    }

    /// The zenith that a vertical distance gives lies below pi on either face, as face 1 reads it; on face 2 it is
    /// thus the mirror of the one read.
    bool hasFaceOneZenithOnFace2() const { return type_.has(Face2) && type_.has(VerticalDistance); }

    /// An index error moves the raw readings of both faces the same way, so a zenith mirrored from face 2 holds it
    /// turned the other way.
    double indexCorrection() const {
        return hasFaceOneZenithOnFace2() ? -equipment_.verticalCollimation : equipment_.verticalCollimation;
    }

    void correctZenith() {
        if (corrections_.verticalCollimation && isCircleReading()) result_.zenith += indexCorrection();
        if (corrections_.curvatureAndRefraction && corrections_.spheroidRadius >= 1 && isSet(result_.slopeDistance)) {
            const double lift =
                (1 - corrections_.refractionCoefficient) * result_.slopeDistance / (2 * corrections_.spheroidRadius);
            // The line of sight rises on either face; a zenith read past pi, or below 0, mirrors that of face 1.
            result_.zenith += std::sin(result_.zenith) < 0 ? lift : -lift;
        }
    }

    double withoutEccentricity(double distance) const {
        const double prism = shot_.prismOffset;
        const double edm = equipment_.edmOffset;
        const bool eccentric = std::abs(prism) > kLeastPrismOffset || std::abs(edm) > kLeastEdmOffset;
        if (!eccentric || equipment_.tiltedPrism || isUnset(result_.zenith)) return distance;

        // The sine's sign tells on which side of the line of sight the meter on the telescope was.
        const double sine = hasFaceOneZenithOnFace2() ? -std::sin(result_.zenith) : std::sin(result_.zenith);
        const double cosine = std::cos(result_.zenith);
        if (equipment_.edm == EdmMounting::OnScope) {
            const double radicand = square(distance) - square(edm - prism * sine);
            if (radicand >= 0) return std::sqrt(radicand) - prism * cosine;
        } else if (equipment_.edm == EdmMounting::NotOnScope) {
            const double radicand = square(distance) - square(sine * (prism - edm));
            if (radicand >= 0) return std::sqrt(radicand) + (edm - prism) * cosine;
        }
        return distance;
    }

    void correctSlopeDistance() {
        double& distance = result_.slopeDistance;
        if (corrections_.prismEccentricity) distance = withoutEccentricity(distance + shot_.prismConstant);
        if (corrections_.atmosphere && isSet(shot_.temperature) && isSet(shot_.pressure) &&
            shot_.temperature > -kZeroCelsius) {
            const double partsPerMillion = equipment_.frequencyRefractiveIndex - equipment_.carrierWaveConstant *
                                                                                     shot_.pressure /
                                                                                     (shot_.temperature + kZeroCelsius);
            distance += distance * partsPerMillion * 1e-6;
        }
    }

    void resolveIntoComponents() {
        const double sine = faceOneSine(result_.zenith);
        const double rise = result_.slopeDistance * std::cos(result_.zenith);
        double run = result_.slopeDistance * (type_.has(Stadia) ? square(sine) : sine);
        if (type_.hasAny(kTargetTypes)) {
            result_.heightDifference =
                (type_.has(Stadia) ? rise * sine : rise) - shot_.target + valueOr(setup_.theodolite, 0);
        }

        if (corrections_.seaLevel && isSet(setup_.position.z) && corrections_.spheroidRadius > 0) {
            const double meanHeight = setup_.position.z + valueOr(result_.heightDifference, 0) / 2;
            run -= run * meanHeight / corrections_.spheroidRadius;
        }
        if (corrections_.scaleFactor) run *= valueOr(shot_.scaleFactor, 1);

        const double height = valueOr(result_.heightDifference, rise);
        result_.horizontalDistance = run;
        result_.zenith = azimuthFromDelta(run, height);
        result_.slopeDistance = std::hypot(run, height);
    }

    void place() {
        if (isSet(result_.angle) && isSet(setup_.azimuth)) result_.azimuth = setup_.azimuth + result_.angle;
        if (isSet(result_.horizontalDistance) && isSet(result_.azimuth) && hasPlanPosition(setup_.position)) {
            result_.position = point2dTo3dNoElevation(
                pointAlongAzimuth(setup_.position.plan(), result_.azimuth, result_.horizontalDistance));
        }
        if (isSet(result_.heightDifference) && isSet(setup_.position.z))
            result_.position.z = setup_.position.z + result_.heightDifference;
    }

    const Measurement& shot_;
    const SETUP_RECORD& setup_;
    const SvEquipmentValues& equipment_;
    const Corrections& corrections_;
    const ObservationTypes type_;
    Reduction result_;
};

}  // namespace

double zenithAsRead(const Measurement& reading, const SvEquipmentValues& equipment) {
    const ObservationTypes type = effectiveTypeOf(reading);
    if (type.has(VerticalAngle)) return zenithOfVerticalAngle(reading.vertical, equipment.verticalAngleType);
    if (!type.has(VerticalDistance)) return kSvUnsetValue;
    if (type.has(HorizontalDistance)) return azimuthFromDelta(reading.distance, reading.vertical);
    if (!type.has(SlopeDistance)) return kSvUnsetValue;
    if (reading.distance == 0) return kHalfPi;
    if (std::abs(reading.vertical) > std::abs(reading.distance)) return kSvUnsetValue;
    return kHalfPi - std::asin(reading.vertical / reading.distance);
}

std::optional<ObservationType> faceOfVerticalAngle(double vertical, const SvEquipmentValues& equipment) {
    // A plumb line read in degrees or grads comes back from radians a rounding away from it.
    constexpr double kLeastSine = 1e-12;
    if (isUnset(vertical)) return std::nullopt;
    const double sine = std::sin(zenithOfVerticalAngle(vertical, equipment.verticalAngleType));
    if (std::abs(sine) < kLeastSine) return std::nullopt;
    return sine > 0 ? Face1 : Face2;
}

Reduction reduce(const Measurement& shot, const SETUP_RECORD& setup, const SvEquipmentValues& equipment,
                 const Corrections& corrections) {
    return Reducer(shot, setup, equipment, corrections).run();
}

Reduction reduceWithoutSetup(const Measurement& shot) {
    if (!shot.type.hasAny(kAzimuthTypes)) return {};
    Reduction result{.effectiveType = effectiveTypeOf(shot)};
    if (!result.effectiveType.hasAny(kAngleTypes.without(kAzimuthTypes)))
        result.azimuth = normalizeAngle0To2Pi(shot.angle);
    return result;
}

const SvDirectionRecord* chooseReferenceDirection(std::span<const SvDirectionRecord> readings,
                                                  std::span<const RecordId> setupShots, RecordId shotId,
                                                  std::int32_t shotOrder) {
    // Compared without sign, a shot that has no order yet comes after all others. Shots of one order, as another
    // writer may leave them all, follow one another as they were added; only the shot itself is neither.
    const auto key = [](std::int32_t order, RecordId id) { return std::pair{static_cast<std::uint32_t>(order), id}; };
    const auto shotKey = key(shotOrder, shotId);
    const SvDirectionRecord* before = nullptr;
    const SvDirectionRecord* after = nullptr;
    for (const SvDirectionRecord& reading : readings) {
        const auto readingKey = key(reading.processOrder, reading.id);
        if (readingKey < shotKey && (!before || key(before->processOrder, before->id) < readingKey)) before = &reading;
        if (readingKey > shotKey && (!after || readingKey < key(after->processOrder, after->id))) after = &reading;
    }
    if (!before || !after) return before ? before : after;

    const auto positionOf = [&](RecordId id) { return std::ranges::lower_bound(setupShots, id); };
    const auto shot = positionOf(shotId);
    return shot - positionOf(before->id) >= positionOf(after->id) - shot ? after : before;
}

}  // namespace qorv
