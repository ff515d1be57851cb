#include "network/reduction.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "project/equipment_values.h"
#include "support/near.h"

namespace qorv {
namespace {

using std::numbers::pi;
using test::isNear;
using Type = ObservationType;

constexpr double kUnset = kSvUnsetValue;
constexpr SETUP_RECORD kSetup{.orientation = 0.25, .azimuth = 0.3, .theodolite = 1.5, .position = {1000, 2000, 800}};

TEST(Reduction, EveryKindOfShotLeadsBackToThePointItWasMadeFrom) {
    struct Reading {
        Type type;
        double value;
        double reference = kUnset;
        bool leftAngles = false;
        VerticalAngleType circle = VerticalAngleType::Zenith;
    };
    constexpr double kTargetHeight = 1.8;

    for (const Point3d target : {Point3d{1120, 2050, 812}, {1030, 1900, 790}, {900, 1990, 800}, {999, 2300, 760}}) {
        const double azimuth = std::atan2(target.x - 1000, target.y - 2000);
        const double turned = azimuth - kSetup.azimuth;
        const double run = std::hypot(target.x - 1000, target.y - 2000);
        const double rise = target.z + kTargetHeight - 801.5;
        const double altitude = std::atan(rise / run);

        const Reading angles[] = {
            {Type::Angle, turned + 0.25},           {Type::Angle, 0.25 - turned, kUnset, true},
            {Type::Deflection, turned + 0.25 - pi}, {Type::Face1, turned + 0.25},
            {Type::Face2, turned + 0.25 + pi},      {Type::Face1, turned + 1, 1},
            {Type::Face2, turned + 4, 4},           {Type::Azimuth, azimuth},
            {Type::Bearing, azimuth, kUnset, true},
        };
        const Reading distances[] = {{Type::HorizontalDistance, run}, {Type::SlopeDistance, std::hypot(run, rise)}};
        const Reading verticals[] = {
            {Type::VerticalDistance, rise},
            {Type::VerticalAngle, pi / 2 - altitude},
            {Type::VerticalAngle, 3 * pi / 2 + altitude},
            {.type = Type::VerticalAngle, .value = altitude, .circle = VerticalAngleType::Horizon},
            {.type = Type::VerticalAngle, .value = 3 * pi / 2 - altitude, .circle = VerticalAngleType::Nadir},
        };
        for (const Reading& angle : angles) {
            for (const Reading& distance : distances) {
                for (const Reading& vertical : verticals) {
                    const Measurement shot{{angle.type, distance.type, vertical.type, Type::TargetHeight},
                                           angle.value,
                                           distance.value,
                                           vertical.value,
                                           kTargetHeight,
                                           angle.reference};
                    SvEquipmentValues equipment;
                    equipment.leftAngles = angle.leftAngles;
                    equipment.verticalAngleType = vertical.circle;
                    EXPECT_TRUE(isNear(reduce(shot, kSetup, equipment, {}).position, target))
                        << "types " << std::hex << shot.type.bits();
                }
            }
        }
    }
}

/// A long, steep shot in which every correction amounts to centimetres.
class Correction : public testing::Test {
protected:
    Correction() {
        equipment.horizontalCollimation = 1e-4;
        equipment.verticalCollimation = 2e-4;
        equipment.edmOffset = 0.2;
        equipment.tiltedPrism = false;
    }

    Point3d positionWith(Corrections corrections) const {
        corrections.refractionCoefficient = 0.14;
        corrections.spheroidRadius = 6370500;
        return reduce(shot, kSetup, equipment, corrections).position;
    }

    static constexpr Corrections kAll{true, true, true, true, true, true, true};
    static constexpr double kMicrons = 2e-6;
    SvEquipmentValues equipment;
    Measurement shot{.type = {Type::Face1, Type::SlopeDistance, Type::VerticalAngle, Type::TargetHeight},
                     .angle = 1.45,
                     .distance = 1500,
                     .vertical = 1.4,
                     .target = 1.8,
                     .temperature = 30,
                     .pressure = 700,
                     .scaleFactor = 0.9996,
                     .prismOffset = 0.08,
                     .prismConstant = -0.03};
};

// Worked out by hand from the fixture. The shot is turned 1.45 - 0.25 = 1.2 from the backsight, so its azimuth is
// 0.3 + 1.2 = 1.5; with S = 1500 and z = 1.4, hd = S sin z = 1478.174595 and dz = S cos z - 1.8 + 1.5 = 254.650714,
// and the point is (1000 + hd sin 1.5, 2000 + hd cos 1.5, 800 + dz). Each row changes what its correction acts on.
TEST_F(Correction, EachAloneAndAllTogether) {
    const std::pair<Corrections, Point3d> cases[] = {
        {{}, {2474.471748, 2104.561934, 1054.650714}},
        // The azimuth gains 1e-4 / sin 1.4 = 1.01477e-4.
        {{.horizontalCollimation = true}, {2474.482351, 2104.412310, 1054.650714}},
        // z = 1.4 + 2e-4: hd = 1478.225556, dz = 254.355074.
        {{.verticalCollimation = true}, {2474.522581, 2104.565539, 1054.355074}},
        // z = 1.4 - 0.86 x 1500 / (2 x 6370500) = 1.399898752: hd = 1478.148774, dz = 254.800375.
        {{.curvatureAndRefraction = true}, {2474.445992, 2104.560108, 1054.800375}},
        // On the telescope: S = sqrt((1500 - 0.03)^2 - (0.2 - 0.08 sin z)^2) - 0.08 cos z = 1499.956398.
        {{.prismEccentricity = true}, {2474.428888, 2104.558895, 1054.643303}},
        // 287.96 - 105.45 x 700 / (30 + 273.15) = 44.466680 ppm: S = 1500.066700.
        {{.atmosphere = true}, {2474.537313, 2104.566584, 1054.662051}},
        // At a mean height of 800 + dz / 2 = 927.325357, hd x (1 - 927.325357 / 6370500) = 1477.959424.
        {{.seaLevel = true}, {2474.257116, 2104.546714, 1054.650714}},
        // hd x 0.9996 = 1477.583325.
        {{.scaleFactor = true}, {2473.881959, 2104.520110, 1054.650714}},
        // In the order above: azimuth 1.500101477; z = 1.4 + 2e-4 - 1.012479e-4 = 1.400098752; S = 1499.956406 after
        // the prism and 1500.023104 after the weather; hd = 1478.007371, dz = 254.508665; at the mean height
        // 927.254332 and the scale, hd = 1477.416168.
        {kAll, {2473.725818, 2104.358737, 1054.508665}},
    };
    for (const auto& [corrections, expected] : cases)
        EXPECT_TRUE(isNear(positionWith(corrections), expected, kMicrons));
}

// Worked out by hand: the face-2 reading 1.45 + pi, less the orientation and half a circle, is turned 1.2 as on face 1,
// and the collimation taken away makes the azimuth 1.5 - 1.01477e-4. The zenith 1.4, typed so on face 2, gains the
// index error as on face 1: z = 1.4002, hd = 1478.225556 and dz = 254.355074.
TEST_F(Correction, CollimationSparesPlainAnglesAndFollowsTheFace) {
    const Corrections collimation{.horizontalCollimation = true, .verticalCollimation = true};
    shot.type.clear(Type::Face1).set(Type::Angle);
    EXPECT_EQ(positionWith(collimation), positionWith({}));

    shot.type.clear(Type::Angle).set(Type::Face2);
    shot.angle += pi;
    EXPECT_TRUE(isNear(positionWith(collimation), {2474.511962, 2104.715168, 1054.355074}, kMicrons));
}

/// One sight as the instrument reads it on either face and circle, with the errors that the corrections on are to take
/// out: collimation turns a pointing by c / sin z, the other way on face 2, and the index error lowers the zenith of
/// both faces alike. The sight is turned from the setup's orientation, or from a reading of the backsight on either
/// face, which holds the same errors.
class BothFaces : public Correction {
protected:
    enum class Backsight { None, SameFace, OtherFace };
    struct Sight {
        double zenith;
        ObservationTypes kinds;
        Backsight backsight;
    };

    BothFaces() {
        // A meter on the standards keeps its offset on one side of the sight whichever face is read; one on the
        // telescope turns over with it, and so measures another distance on the other face.
        equipment.edm = EdmMounting::NotOnScope;
    }

    Point3d read(const Sight& sight, VerticalAngleType circle, bool face2, const Corrections& corrections) {
        const double collimation = corrections.horizontalCollimation ? equipment.horizontalCollimation : 0;
        const double index = corrections.verticalCollimation ? equipment.verticalCollimation : 0;
        const auto asRead = [&](double zenith, bool onFace2) { return (onFace2 ? 2 * pi - zenith : zenith) - index; };
        const auto pointing = [&](double direction, double zenith, bool onFace2) {
            return onFace2 ? direction + pi + collimation / std::sin(zenith)
                           : direction - collimation / std::sin(zenith);
        };
        const double zenith = asRead(sight.zenith, face2);
        shot.type = sight.kinds | (face2 ? Type::Face2 : Type::Face1);
        shot.angle = pointing(kSetup.orientation + kTurned, sight.zenith, face2);
        // The instrument derives a horizontal or vertical distance with the zenith that it reads.
        shot.vertical = sight.kinds.has(Type::VerticalDistance) ? kSlope * std::cos(zenith) : onCircle(zenith, circle);
        shot.distance = sight.kinds.has(Type::HorizontalDistance) ? kSlope * std::abs(std::sin(zenith)) : kSlope;
        const bool backsightOnFace2 = face2 != (sight.backsight == Backsight::OtherFace);
        const bool fromBacksight = sight.backsight != Backsight::None;
        shot.referenceDirection =
            fromBacksight ? pointing(kSetup.orientation, kBacksightZenith, backsightOnFace2) : kUnset;
        shot.referenceZenith = fromBacksight ? asRead(kBacksightZenith, backsightOnFace2) : kUnset;
        shot.referenceOnOtherFace = sight.backsight == Backsight::OtherFace;
        equipment.verticalAngleType = circle;
        return positionWith(corrections);
    }

    static double onCircle(double zenith, VerticalAngleType circle) {
        const double reading = circle == VerticalAngleType::Horizon ? pi / 2 - zenith
                               : circle == VerticalAngleType::Nadir ? zenith + pi
                                                                    : zenith;
        return std::fmod(reading + 4 * pi, 2 * pi);
    }

    static constexpr double kTurned = 1.2;
    static constexpr double kBacksightZenith = 1.62;
    static constexpr double kSlope = 1500;
};

TEST_F(BothFaces, EveryReadingOfOneSightGivesThePointOfFaceOneOnAZenithCircleAgainstTheOrientation) {
    const ObservationTypes slope{Type::SlopeDistance, Type::VerticalAngle, Type::TargetHeight};
    const ObservationTypes horizontal{Type::HorizontalDistance, Type::VerticalAngle, Type::TargetHeight};
    const ObservationTypes stadia{Type::SlopeDistance, Type::VerticalAngle, Type::Stadia};
    const ObservationTypes rise{Type::SlopeDistance, Type::VerticalDistance, Type::TargetHeight};
    const ObservationTypes runAndRise{Type::HorizontalDistance, Type::VerticalDistance, Type::TargetHeight};
    using enum Backsight;
    const Sight sights[] = {
        {1.4, slope, None},          {1.75, slope, SameFace},
        {1.4, horizontal, SameFace}, {1.75, horizontal, None},
        {1.4, stadia, None},         {1.75, stadia, SameFace},
        {1.4, rise, SameFace},       {1.75, runAndRise, None},
        {1.4, slope, OtherFace},     {1.75, horizontal, OtherFace},
        {1.4, stadia, OtherFace},    {1.75, runAndRise, OtherFace},
    };
    const Corrections each[] = {
        {},
        {.horizontalCollimation = true},
        {.verticalCollimation = true},
        {.curvatureAndRefraction = true},
        {.prismEccentricity = true},
        {.atmosphere = true},
        {.seaLevel = true},
        {.scaleFactor = true},
        kAll,
    };
    constexpr double kMillimetreTenth = 1e-4;

    for (const Sight& sight : sights) {
        for (const Corrections& corrections : each) {
            const Point3d faceOne =
                read({sight.zenith, sight.kinds, None}, VerticalAngleType::Zenith, false, corrections);
            for (const auto circle :
                 {VerticalAngleType::Zenith, VerticalAngleType::Horizon, VerticalAngleType::Nadir}) {
                for (const bool face2 : {false, true}) {
                    EXPECT_TRUE(isNear(read(sight, circle, face2, corrections), faceOne, kMillimetreTenth))
                        << "sight " << &sight - sights << ", corrections " << &corrections - each << ", circle "
                        << static_cast<int>(circle) << ", face " << (face2 ? 2 : 1);
                }
            }
        }
    }
}

// The backsight's reading holds a collimation error of its own. On the same face it is the shot's, so only the
// difference of the two pointings, c / sin z each, is left: 1e-4 x (1 / sin 1.4 - 1 / sin 1.62) = 1e-4 x (1.0147651 -
// 1.0012117), worked out by hand. On the other face, half a circle away, it is turned the other way, and the two add
// up: 1e-4 x (1.0147651 + 1.0012117). Without a vertical value the backsight counts as a level sight.
TEST_F(Correction, HorizontalCollimationOfTheBacksightReadingIsTakenOutByItsFace) {
    struct Case {
        Type face;
        double zenith;
        double referenceZenith;
        bool referenceOnOtherFace;
        double turn;
    };
    const Case cases[] = {
        {Type::Face1, pi / 2, pi / 2, false, 0},
        {Type::Face2, 3 * pi / 2, 3 * pi / 2, false, 0},
        {Type::Face1, 1.4, 1.4, false, 0},
        {Type::Face1, 1.4, kUnset, false, 1.47651062948795e-06},
        {Type::Face1, 1.4, 1.62, false, 1.3553383269700262e-06},
        {Type::Face2, 2 * pi - 1.4, 2 * pi - 1.62, false, -1.3553383269700262e-06},
        {Type::Face1, pi / 2, 3 * pi / 2, true, 2e-4},
        {Type::Face1, 1.4, 2 * pi - 1.62, true, 2.0159768293200587e-04},
        {Type::Face2, 2 * pi - 1.4, 1.62, true, -2.0159768293200587e-04},
        {Type::Face2, 2 * pi - 1.4, kUnset, true, -2.0147651062948795e-04},
    };
    for (const Case& test : cases) {
        // A reading of the other face lies half a circle from the one that the shot's face would read.
        const double halfTurn = !test.referenceOnOtherFace ? 0 : test.face == Type::Face1 ? pi : -pi;
        const Measurement reading{.type = {test.face, Type::VerticalAngle},
                                  .angle = 2,
                                  .vertical = test.zenith,
                                  .referenceDirection = 0.5 + halfTurn,
                                  .referenceZenith = test.referenceZenith,
                                  .referenceOnOtherFace = test.referenceOnOtherFace};
        const Reduction result = reduce(reading, kSetup, equipment, {.horizontalCollimation = true});
        EXPECT_NEAR(result.angle - 1.5, test.turn, 1e-15) << test.zenith << " against " << test.referenceZenith;
    }
}

// A meter on the telescope stands e off the line of sight, on one side on face 1 and on the other on face 2, and the
// prism p off the target. Over a slope S at zenith z it thus measures sqrt((S + p cos z)^2 + (e -+ p sin z)^2), and
// gives the vertical and horizontal distances of that with the zenith it reads. Level at 5 m with e = p = 0.126,
// face 1 measures 5 and face 2 sqrt(25 + 0.252^2) = 5.006346; each reading of either gives the sight it was made on.
TEST_F(Correction, AMeterOnTheTelescopeTurnsOverWithItWhateverGivesTheZenith) {
    equipment.edm = EdmMounting::OnScope;
    equipment.edmOffset = 0.126;
    shot.prismOffset = 0.126;
    shot.prismConstant = 0;
    const ObservationTypes kinds[] = {
        {Type::SlopeDistance, Type::VerticalAngle, Type::TargetHeight},
        {Type::SlopeDistance, Type::VerticalDistance, Type::TargetHeight},
        {Type::HorizontalDistance, Type::VerticalDistance, Type::TargetHeight},
    };
    for (const double slope : {5.0, 20.0, 100.0}) {
        for (const double zenith : {pi / 2, 1.4, 1.75}) {
            for (const bool face2 : {false, true}) {
                const double across = 0.126 * (face2 ? 1 + std::sin(zenith) : 1 - std::sin(zenith));
                const double measured = std::hypot(slope + 0.126 * std::cos(zenith), across);
                for (const ObservationTypes kind : kinds) {
                    shot.type = kind | (face2 ? Type::Face2 : Type::Face1);
                    const bool byAngle = kind.has(Type::VerticalAngle);
                    shot.vertical = byAngle ? (face2 ? 2 * pi - zenith : zenith) : measured * std::cos(zenith);
                    shot.distance = kind.has(Type::HorizontalDistance) ? measured * std::sin(zenith) : measured;
                    const Reduction result = reduce(shot, kSetup, equipment, {.prismEccentricity = true});
                    EXPECT_NEAR(result.horizontalDistance, slope * std::sin(zenith), 1e-9)
                        << slope << " at " << zenith << " on face " << (face2 ? 2 : 1) << ", types " << std::hex
                        << kind.bits();
                    EXPECT_NEAR(result.heightDifference, slope * std::cos(zenith) - 1.8 + 1.5, 1e-9);
                }
            }
        }
    }
}

// Worked out by hand: for a meter on the standards, S = sqrt(1499.97^2 - sin^2 1.4 x (0.08 - 0.2)^2) + (0.2 - 0.08)
// cos 1.4 = 1499.990391, hd = 1478.165126 and dz = 254.649081; with a tilted prism, S = 1500 - 0.03, hd = 1478.145031
// and dz = 254.645615.
TEST_F(Correction, EccentricityDependsOnTheMountingAndATiltedPrismHasOnlyItsConstant) {
    const Corrections prism{.prismEccentricity = true};
    equipment.edm = EdmMounting::NotOnScope;
    EXPECT_TRUE(isNear(positionWith(prism), {2474.462303, 2104.561265, 1054.649081}, kMicrons));
    equipment.tiltedPrism = true;
    EXPECT_TRUE(isNear(positionWith(prism), {2474.442258, 2104.559843, 1054.645615}, kMicrons));
}

TEST_F(Correction, StadiaIsReducedByItsOwnFormulasWithoutPrismOrWeather) {
    shot.type.clear(Type::TargetHeight).set(Type::Stadia);
    shot.distance = 100;
    shot.vertical = pi / 3;
    const Reduction result = reduce(shot, kSetup, equipment, {.prismEccentricity = true, .atmosphere = true});
    EXPECT_NEAR(result.horizontalDistance, 75, 1e-9);
    EXPECT_NEAR(result.heightDifference, 25 * std::sqrt(3) - 1.8 + 1.5, 1e-9);
}

TEST(Reduction, WhatAShotDoesNotDetermineStaysUnset) {
    const ObservationTypes level{Type::Azimuth, Type::SlopeDistance, Type::VerticalDistance, Type::TargetHeight};
    const std::pair<Measurement, Point3d> cases[] = {
        {{level, 0, 50, 30, kUnset}, {1000, 2040, kUnset}},
        {{level, 0, 50, kUnset, 1.5}, {1000, 2050, 800}},
        {{level, kUnset, 50, 30, 1.5}, {kUnset, kUnset, 830}},
        {{level, 0, kUnset, 30, 1.5}, kNullPoint3d},
        {{level, 0, 50, 51, 1.5}, kNullPoint3d},
    };
    for (const auto& [shot, expected] : cases) EXPECT_TRUE(isNear(reduce(shot, kSetup, {}, {}).position, expected));
}

TEST(Reduction, WithoutAnAzimuthTheBacksightCountsAsNorth) {
    const SETUP_RECORD unoriented{.position = {0, 0, 0}};
    const Measurement shot{{Type::Angle, Type::HorizontalDistance}, pi / 2, 10};
    EXPECT_TRUE(isNear(reduce(shot, unoriented, {}, {}).position, {10, 0, kUnset}));
}

TEST(Reduction, ACircleReadingTakesTheNearestBacksightReadingAndTheLaterOnATie) {
    // Nearness counts the setup's shots, whatever gaps their ids have.
    const std::vector<RecordId> shots{1, 2, 50, 51, 52, 53, 54};
    const std::vector<SvDirectionRecord> readings{{2, 0.1, 2}, {53, 0.2, 53}};
    for (const auto& [shot, expected] : {std::pair{1, 0.1}, {50, 0.1}, {51, 0.2}, {52, 0.2}, {54, 0.2}}) {
        const SvDirectionRecord* chosen = chooseReferenceDirection(readings, shots, shot, shot);
        ASSERT_NE(chosen, nullptr) << shot;
        EXPECT_EQ(chosen->data0, expected) << shot;
    }
    EXPECT_EQ(chooseReferenceDirection({}, shots, 50, 50), nullptr);
}

TEST(Reduction, ShotsOfOneProcessOrderChooseTheirBacksightReadingByTheOrderTheyWereAdded) {
    // Another writer may leave every shot of a setup in one process order, 0 as the column's default or any other.
    const std::vector<RecordId> shots{1, 2, 50, 51, 52, 53, 54};
    for (const std::int32_t order : {0, 7, -1}) {
        const std::vector<SvDirectionRecord> readings{{order, 0.1, 2}, {order, 0.2, 53}};
        for (const auto& [shot, expected] : {std::pair{1, 0.1}, {50, 0.1}, {51, 0.2}, {52, 0.2}, {54, 0.2}}) {
            const SvDirectionRecord* chosen = chooseReferenceDirection(readings, shots, shot, order);
            ASSERT_NE(chosen, nullptr) << order << " " << shot;
            EXPECT_EQ(chosen->data0, expected) << order << " " << shot;
        }
        // A backsight reading is never its own zero.
        EXPECT_EQ(chooseReferenceDirection(std::span(readings).first(1), shots, 2, order), nullptr) << order;
    }
}

}  // namespace
}  // namespace qorv
