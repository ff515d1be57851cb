#pragma once

#include <string>
#include <string_view>

#include "base/scope.h"
#include "cli/command.h"
#include "cli/units.h"
#include "network/network.h"

// What the commands that work in a network share. Trouble throws `Failure`.

namespace qorv::cli {

/// Makes a network the current one for the length of a command: new points and figures join it.
class CurrentNetwork : Pinned {
public:
    /// Of networks of one name, the one that `--id` of `chooser` gives (`findNetwork`).
    CurrentNetwork(QorvSvProject& project, std::string_view name, const Arguments* chooser = nullptr);
    /// The one that `--network` names.
    CurrentNetwork(QorvSvProject& project, const Arguments& arguments);
    ~CurrentNetwork() { QorvSvNetwork::setCurrentNetwork(0); }

    QorvSvNetwork& operator*() const { return *network_; }
    QorvSvNetwork* operator->() const { return network_.get(); }
    QorvSvNetwork* get() const { return network_.get(); }

private:
    Ref<QorvSvNetwork> network_;
};

/// Adds a command to `group` that needs `--network`.
Command& networkCommand(Command& group, std::string name, std::string summary, std::string example);

/// Of a stored point by its name, or any number that a point could have.
PointNumber pointNumberOf(QorvSvProject& project, std::string_view text);

/// By the ids that `setup list` and `shot list` show.
Ref<QorvSvSetup> findSetup(QorvSvNetwork& network, std::string_view id);
Ref<QorvSvObservation> findShot(QorvSvNetwork& network, std::string_view id);
/// A setup or an observation that the network lists: one that cannot be read is a `Failure`, or null where a listing
/// leaves it out (`RecordReading::Listing`).
Ref<QorvSvSetup> listedSetup(QorvSvNetwork& network, RecordId id);
Ref<QorvSvObservation> listedObservation(QorvSvNetwork& network, RecordId id);

/// Warns of each shot of the network that is under no setup of its own (`QorvSvNetwork::getStrayShots`), which a
/// command that works through the setups leaves out.
void warnOfStrayShots(Session& session, const QorvSvNetwork& network);

/// Warns of each setup that stands on no point and each shot of no point (`QorvSvNetwork::getRowsOfNoPoint`); with
/// `refuse`, fails naming the first whose point is 0 instead, for a command that would compute a point from it.
void warnOfRowsOfNoPoint(Session& session, const QorvSvNetwork& network, bool refuse = false);

/// Warns of each setup, shot or traverse whose network is not in the project (`QorvSvNetwork::getRowsOfNoNetwork`),
/// which no command on a network shows.
void warnOfRowsOfNoNetwork(Session& session, QorvSvProject& project);
/// The same for the rows of `table` only.
void warnOfRowsOfNoNetwork(Session& session, QorvSvProject& project, std::string_view table);

/// Says how to bring the points up to date, when they are not.
void remindOfUpdate(Session& session, const QorvSvNetwork& network);

/// "N 1000.0000 E 2000.0000 Z 100.000", without the Z where the elevation is unset.
std::string formatPosition(const Point3d& position, const Units& units);

/// Warns of each point that no shot made, which the network's last update moved (`QorvSvNetwork::getTakenPoints`),
/// and says from where.
void warnOfTakenPoints(Session& session, const QorvSvNetwork& network);

}  // namespace qorv::cli
