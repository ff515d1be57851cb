#pragma once

#include <concepts>

#include "base/units.h"
#include "linework/command.h"
#include "linework/events.h"

namespace qorv {

/// Converts the lengths written in descriptions to the unit of the coordinates. This base converts nothing.
/// Each conversion works in place, and answers false, changing nothing, when a unit is not valid.
class QorvSvLwUnitInterpreter : public QorvSvLwEventSource {
public:
    QorvSvLwUnitInterpreter() : QorvSvLwEventSource(LwEventSourceKind::UnitInterpreter) {}

    virtual bool isValidUnit(HostUnit /*unit*/) const { return true; }
    virtual bool convertValue(HostUnit /*from*/, HostUnit /*to*/, double& /*value*/) const { return true; }
    /// A number becomes a double; a text or an unset value stays as it is.
    virtual bool convertParameter(HostUnit /*from*/, HostUnit /*to*/, QorvSvLwCommandParam& /*param*/) const {
        return true;
    }

    template <std::same_as<double>... Values>
    bool convertValues(HostUnit from, HostUnit to, Values&... values) const {
        return (convertValue(from, to, values) && ...);
    }
};

/// Converts between the host's units of length.
class QorvSvLwSdbUnitInterpreter : public QorvSvLwUnitInterpreter {
public:
    bool isValidUnit(HostUnit unit) const override;
    bool convertValue(HostUnit from, HostUnit to, double& value) const override;
    bool convertParameter(HostUnit from, HostUnit to, QorvSvLwCommandParam& param) const override;
};

}  // namespace qorv
