#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "linework/events.h"
#include "linework/feature.h"
#include "linework/finishing.h"
#include "linework/memory_point_sequence.h"
#include "linework/status.h"

namespace qorv {

inline void PrintTo(LwStatus status, std::ostream* out) {
    *out << lineworkEventMessage(status);
}

}  // namespace qorv

namespace qorv::test {

/// A coded point. The shots of a site are numbered from 1.
struct Shot {
    double x;
    double y;
    std::string description;
    double z = 0;
};

using Site = std::vector<Shot>;

struct LineworkWarning {
    LwStatus status;
    std::string figure;
    std::uint32_t point;

    bool operator==(const LineworkWarning&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const LineworkWarning& warning) {
        return out << warning.figure << ", point " << warning.point << ": " << lineworkEventMessage(warning.status);
    }
};

struct Linework {
    /// In the order of output, each followed by its offset figures.
    std::vector<QorvSvLwFeature> figures;
    std::vector<LineworkWarning> warnings;

    /// Each figure's name and point numbers: "LOT: 1 2 3 closed".
    std::vector<std::string> outline() const;
};

struct LineworkRecorder : QorvSvLwEventMonitor {
    void onCommandInterpreterEvent(const QorvSvLwCommandInterpreterEvent& event, const QorvSvLwEventSource&) override;
    void onOutputHandlerEvent(const QorvSvLwOutputHandlerEvent& event, const QorvSvLwEventSource&) override;

    Linework result;
};

void addShots(QorvSvLwMemoryPointSequence& points, const Site& site, HostUnit parseUnit = HostUnit::Meter,
              std::uint32_t importEventId = 0);

/// Runs with the default code set.
Linework runLinework(const Site& site, LwCurveFitMethod method = LwCurveFitMethod::TwoArcs);

Site exampleStreet();

}  // namespace qorv::test
