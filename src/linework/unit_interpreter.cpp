/*
 * Converts lengths between the host's units, where a unit is valid when it has a known size in
 * metres.
 */
#include "linework/unit_interpreter.h"

namespace qorv {

bool QorvSvLwSdbUnitInterpreter::isValidUnit(HostUnit unit) const {
    return metersPerUnit(unit).has_value();
}

bool QorvSvLwSdbUnitInterpreter::convertValue(HostUnit from, HostUnit to, double& value) const {
    if (!isValidUnit(from) || !isValidUnit(to)) return false;
    value = convertUnit(value, from, to);
    return true;
}

bool QorvSvLwSdbUnitInterpreter::convertParameter(HostUnit from, HostUnit to, QorvSvLwCommandParam& param) const {
    double value = param.doubleValue();
    if (!convertValue(from, to, value)) return false;
    // A parameter without a value still has its units checked, but no number is written into it.
    if (param.hasValue()) param.setDouble(value);
    return true;
}

}  // namespace qorv
