#pragma once

#include <cstdint>
#include <string>

#include "texts/settings.h"

namespace qorv {

inline constexpr double kDefaultSpheroidRadius = 6370500.0;

/// The stored settings of a project, with their defaults. Lengths are meters and angles radians, whatever units are
/// shown. A loaded value is taken as the database has it, so it may lie outside what its setter accepts.
struct ProjectSettingValues {
    // Zone and units
    std::string zone;               ///< Code of the coordinate system; empty or "." for none.
    std::int32_t distanceUnit = 1;  ///< A QorvSvDistanceUnit; a zone imposes its own.
    std::int32_t angleUnit = 1;     ///< A QorvSvAngleUnit.
    bool azimuths = false;          ///< Directions are shown as azimuths, not as quadrant bearings.
    bool southAzimuths = false;
    std::int32_t pressureUnit = 1;     ///< A QorvSvPressureUnit.
    std::int32_t temperatureUnit = 1;  ///< A QorvSvTemperatureUnit.

    // Decimals shown, 0 to 16
    std::int32_t anglePrecision = 4;
    std::int32_t linearPrecision = 3;
    std::int32_t elevationPrecision = 3;
    std::int32_t coordinatePrecision = 4;
    std::int32_t latLongPrecision = 8;

    // What a new observation measures, each an index of its display-name list
    std::int32_t angleType = 0;
    std::int32_t distanceType = 0;
    std::int32_t verticalType = 0;
    std::int32_t targetType = 0;

    // Corrections applied when observations are reduced
    double refractionCoefficient = 0.14;
    bool curvatureAndRefractionCorrection = false;
    bool seaLevelCorrection = false;
    bool atmosphericConditionsCorrection = false;
    bool horizontalCollimationCorrection = false;
    bool verticalCollimationCorrection = false;
    bool scaleFactorCorrection = false;
    bool edmPrismEccentricityCorrection = false;
    double scaleFactor = 1.0;
    double spheroidRadius = kDefaultSpheroidRadius;  ///< Goes back to its default whenever a zone is looked up.

    // Kept for the module that adjusts traverses
    bool traverseAnalysis = true;
    bool balanceAngles = true;
    std::int32_t horizontalAdjustmentMethod = 2;
    std::int32_t verticalAdjustmentMethod = 2;
    double horizontalClosureLimit = 15000.0;  ///< One part in so many.
    double verticalClosureLimit = 15000.0;
    double angleError = 2.4240684055476795e-05;  ///< 5 seconds of arc.

    // Kept for the module that adjusts networks
    std::int32_t networkAdjustmentType = 1;
    std::int32_t maxNumberOfIterations = 8;
    double coordinateConvergence = 0.01;
    std::int32_t confidenceInterval = 0;
    bool performBlunderDetection = true;
    bool updateSurveyDb = true;

    // Echoes and command files
    bool dittoFeature = true;
    bool pointCourseEcho = true;
    bool figureCourseEcho = true;
    bool pointCoordinateEcho = true;
    bool figureCoordinateEcho = true;
    bool useBatchFile = true;
    bool useOutputFile = true;
    std::string batchFileName = loadText(Text::DefaultBatchFileName);
    std::string outputFileName = loadText(Text::DefaultOutputFileName);
    bool commandEcho = true;

    // Tolerances between repeated observations
    std::int32_t overwriteStatus = 0;
    double distanceDifference = 0.1524;
    double angularDifference = 7.272205216643038e-05;  ///< 15 seconds of arc.
    double elevationDifference = 0.1524;
    double coordinateDifference = 0.1524;  ///< Also how near a point must lie to be found by its location.
    bool useDistanceDifference = false;
    bool useAngularDifference = false;
    bool useElevationDifference = false;
    bool useCoordinateDifference = false;

    // Point numbers, extended properties and adjustment input
    bool autoPointNumbering = false;
    std::uint32_t autoPointNumber = 1;
    bool autoCreateNewDefinitions = false;
    bool warnForMissingProperties = false;
    bool includeToleranceErrorsInCalculations = true;
    std::string lsiFileName = loadText(Text::DefaultLsiFileName);

    // Change log
    bool loggingEnabled = false;
    bool loggingVerboseMode = false;  ///< Off again after every load.
};

}  // namespace qorv
