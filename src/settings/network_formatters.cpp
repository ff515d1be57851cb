/*
 * Turns the stored column values of network, traverse and setup records into the text that the
 * change log shows. The network and setup formatters pass the record, the field name and the value
 * to formatByRules, each with its own table that pairs a field name with the function that writes
 * it. The small functions here cover values that are a numbered choice or a bare constant. The
 * traverse formatter has no table and ignores the field name.
 */
#include "app/display_names.h"
#include "base/flags.h"
#include "project/equipment_values.h"
#include "settings/field_formatters.h"
#include "settings/field_rules.h"

namespace qorv {
namespace {

using namespace field_rules;

/// An instrument constant that is no length.
std::string constant(const Field& field) {
    // The number goes out as it is stored, with no unit conversion here; only the count of
    // decimals follows the project's linear precision.
    return decimal(field.value, field.units.linearPrecision);
}

/// `first` is the value that the first of the names stands for.
template <auto names, int first>
std::string named(const Field& field) {
    // With `first` 1, a stored 1 picks index 0 and a stored 3 picks index 2. The list is fetched
    // at each call, so the constexpr table below needs only the address of the function.
    return nameAt(names(), field.integer() - first);
}

std::string leftAngles(const Field& field) {
    // Any value but zero counts as set, so 1 and -1 give the same second name.
    return nameAt(getLeftAnglesDisplayNames(), field.value != 0 ? 1 : 0);
}

/// Named as the reduction reads it, which takes an unspecified circle for a zenith one.
std::string verticalAngleType(const Field& field) {
    constexpr std::int64_t kZenith = toUnderlying(VerticalAngleType::Zenith);
    const bool isUnspecified = field.integer() == toUnderlying(VerticalAngleType::Unspecified);
    // The list begins with the zenith name: a stored Zenith gives index 0 and the number after it
    // gives index 1.
    return nameAt(getVerticalAngleTypeDisplayNames(), isUnspecified ? 0 : field.integer() - kZenith);
}

constexpr FieldRule kNetworkRules[] = {{"AutomaticUpdate", yesNo}, {"NeedsUpdate", yesNo}};

// The second argument of `named` has to agree with how the column is numbered: the distance and
// angle units count from 1, as do the project settings of the same kind, and the EDM choice counts
// from 0.
constexpr FieldRule kSetupRules[] = {
    {"Northing", coordinate},
    {"Easting", coordinate},
    {"Elevation", elevation},
    {"Face1", angle},
    {"Face2", angle},
    {"Orientation", angle},
    {"Azimuth", angle},
    {"Theodolite", elevation},
    {"Instrument", elevation},
    {"AzimuthFlag", yesNo},
    {"UserAzimuth", yesNo},
    {"EquipmentEdm", named<getEdmDisplayNames, 0>},
    {"EquipmentTiltedPrism", yesNo},
    {"EquipmentPrismOffset", length},
    {"EquipmentPrismConstant", length},
    {"EquipmentEdmOffset", length},
    {"EquipmentEdmMm", length},
    {"EquipmentEdmPpm", constant},
    {"EquipmentHorizontalCollimation", angle},
    {"EquipmentVerticalCollimation", angle},
    {"EquipmentCarrierWaveConstant", constant},
    {"EquipmentFrequencyRefractiveIndex", constant},
    {"EquipmentCenterStd", length},
    {"EquipmentTargetStd", length},
    {"EquipmentPointingStd", angle},
    {"EquipmentCircleStd", angle},
    {"EquipmentPrismStd", length},
    {"EquipmentTheodoliteStd", length},
    {"EquipmentVerticalCircleStd", angle},
    {"EquipmentCoordinateStd", length},
    {"EquipmentAzimuthStd", angle},
    {"EquipmentElevationStd", length},
    {"EquipmentDistanceUnit", named<getDistanceUnitDisplayNames, 1>},
    {"EquipmentAngleUnit", named<getAngleUnitDisplayNames, 1>},
    {"EquipmentLeftAngles", leftAngles},
    {"EquipmentVerticalAngleType", verticalAngleType},
};

}  // namespace

std::string QorvSvNetworkFieldFormatter::format(const QorvSvLoggerFieldPairCollection* record, std::string_view field,
                                                const SqlValue& value) const {
    return formatByRules(kNetworkRules, record, field, value);
}

std::string QorvSvTraverseFieldFormatter::format(const QorvSvLoggerFieldPairCollection*, std::string_view,
                                                 const SqlValue& value) const {
    return plainFieldText(value);
}

std::string QorvSvSetupFieldFormatter::format(const QorvSvLoggerFieldPairCollection* record, std::string_view field,
                                              const SqlValue& value) const {
    return formatByRules(kSetupRules, record, field, value);
}

}  // namespace qorv
