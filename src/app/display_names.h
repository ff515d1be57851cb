#pragma once

#include <string>
#include <vector>

// The display names of the module's enumerations. Each list lives as long as the module.

namespace qorv {

using DisplayNames = std::vector<std::string>;

// Indexed by the value.
const DisplayNames& getAngleTypeDisplayNames();
const DisplayNames& getBooleanDisplayNames();
const DisplayNames& getConfidenceIntervalDisplayNames();
const DisplayNames& getDirectionUnitDisplayNames();
const DisplayNames& getDistanceTypeDisplayNames();
const DisplayNames& getEdmDisplayNames();
const DisplayNames& getLeftAnglesDisplayNames();
const DisplayNames& getNetworkAdjustmentTypeDisplayNames();
const DisplayNames& getOverwriteStatusDisplayNames();
const DisplayNames& getTargetTypeDisplayNames();
const DisplayNames& getVerticalAngleTypeDisplayNames();
const DisplayNames& getVerticalTypeDisplayNames();

// Indexed by the value less one: these enumerations start at 1.
const DisplayNames& getAngleUnitDisplayNames();
const DisplayNames& getDistanceUnitDisplayNames();
const DisplayNames& getHorizontalAdjustmentMethodDisplayNames();
const DisplayNames& getPressureUnitDisplayNames();
const DisplayNames& getTemperatureUnitDisplayNames();
const DisplayNames& getVerticalAdjustmentMethodDisplayNames();

// For the user interface alone: the types of a value, the orders of a geographic position, and false or true.
const DisplayNames& getDisplayNameListA();
const DisplayNames& getDisplayNameListB();
const DisplayNames& getDisplayNameListC();

}  // namespace qorv
