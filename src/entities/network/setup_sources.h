#pragma once

#include <unordered_map>

#include "project/records.h"

namespace qorv {

class ProgressMeter;
class QorvSvIdList;

/// What adding the setups of one network to a snapshot needs besides each setup, and what it finds out.
class SetupSources {
public:
    /// `progress` advances with every shot.
    SetupSources(const QorvSvNetwork& network, const QorvSvIdList& setupIds, ProgressMeter& progress);

    const QorvSvNetwork& network() const { return network_; }
    ProgressMeter& progress() const { return progress_; }

    /// As the instrument of the first setup on that station gives it; unset when none does.
    double groundElevationOf(PointNumber station) const;

    void noteSightLength(PointNumber station, double length);
    /// The longest noted for the station, or the default radius.
    double sightLengthOf(PointNumber station) const;

private:
    const QorvSvNetwork& network_;
    ProgressMeter& progress_;
    std::unordered_map<PointNumber, double> groundElevations_;
    std::unordered_map<PointNumber, double> sightLengths_;
};

}  // namespace qorv
