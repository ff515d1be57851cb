/*
 * Finds the networks, setups, shots and points that commands name, and reports rows of the survey
 * database that do not fit their network. The find functions turn typed text into a record and
 * throw when none fits, while the listed functions take ids that the network itself gave. The
 * warning functions ask the network or the project for odd rows, let `checked` deal with a failed
 * read, and word one console message per row. Apart from the current network, which is set by id
 * for as long as a `CurrentNetwork` lives, nothing here keeps state between calls.
 */
#include "cli/networks.h"

#include <algorithm>

#include "base/numbers.h"
#include "cli/hints.h"
#include "cli/records.h"
#include "cli/session.h"
#include "network/observation.h"
#include "network/setup.h"
#include "points/point.h"
#include "points/point_cache.h"
#include "project/project.h"
#include "project/storage_guard.h"

namespace qorv::cli {

CurrentNetwork::CurrentNetwork(QorvSvProject& project, std::string_view name, const Arguments* chooser)
    : network_(findNetwork(project, name, chooser)) {
    // Runs after the lookup in the initializer list, so a name that `findNetwork` refuses leaves
    // the current network as it was. The destructor sets 0 and not the id that was current before;
    // one that ends within the life of another leaves none current.
    QorvSvNetwork::setCurrentNetwork(network_->getId());
}

// Passes no chooser, so an `--id` among `arguments` takes no part in finding the network.
CurrentNetwork::CurrentNetwork(QorvSvProject& project, const Arguments& arguments)
    : CurrentNetwork(project, arguments.text("--network")) {}

Command& networkCommand(Command& group, std::string name, std::string summary, std::string example) {
    return group.command(std::move(name), std::move(summary), std::move(example))
        .requiredOption("--network", "NAME", "The network");
}

// Text that reads as a number is returned without asking the project, so the caller cannot take it
// that such a point is stored. Only other text is looked up as a name.
PointNumber pointNumberOf(QorvSvProject& project, std::string_view text) {
    if (const auto number = typedPointNumber(text)) return *number;
    return findPoint(project, text)->getNumber();
}

Ref<QorvSvSetup> findSetup(QorvSvNetwork& network, std::string_view id) {
    // Text that is no integer, such as "abc", is looked up as id 0, and the message below still
    // shows it as typed.
    Ref<QorvSvSetup> setup = network.getSetup(parseInteger<RecordId>(id).value_or(0));
    // An id may belong to a setup of another network, which counts as not found here.
    if (setup && setup->getNetworkId() == network.getId()) return setup;
    throw NotFound("{} has no setup {}; {} shows their ids", network.getName(), id,
                   commandToType("setup list --network {}", network.getName()));
}

Ref<QorvSvObservation> findShot(QorvSvNetwork& network, std::string_view id) {
    const RecordId shotId = parseInteger<RecordId>(id).value_or(0);
    Ref<QorvSvObservation> shot = network.getObservation(shotId);
    // A shot under a setup returns here without the list of stray shots being read. One whose
    // setup id is 0 goes on, and is accepted below only if its id is in that list.
    if (shot && shot->getNetworkId() == network.getId() && shot->getSetupId() != 0) return shot;
    // A shot of no setup is one of the network all the same, which only the list of stray shots tells from its own
    // records.
    const auto stray = checked(network.getStrayShots(), "read the shots");
    if (shot && shot->getNetworkId() == network.getId() &&
        std::ranges::any_of(stray, [&](const QorvSvNetwork::StrayShot& one) { return one.id == shotId; }))
        return shot;
    throw NotFound("{} has no shot {}; {} shows their ids", network.getName(), id,
                   commandToType("shot list --network {}", network.getName()));
}

// Does not compare the network's id as `findSetup` does, since the id comes from the network's own
// list. A caller that runs while unreadable records are left out must test for null.
Ref<QorvSvSetup> listedSetup(QorvSvNetwork& network, RecordId id) {
    Ref<QorvSvSetup> setup = network.getSetup(id);
    if (!setup && !leavesOutUnreadableRecords())
        throw NotFound("cannot read the setup {} of {}", id, network.getName());
    return setup;
}

Ref<QorvSvObservation> listedObservation(QorvSvNetwork& network, RecordId id) {
    Ref<QorvSvObservation> observation = network.getObservation(id);
    if (!observation && !leavesOutUnreadableRecords())
        throw NotFound("cannot read the observation {} of {}", id, network.getName());
    return observation;
}

void warnOfStrayShots(Session& session, const QorvSvNetwork& network) {
    const std::string name = quoteForMessage(network.getName());
    for (const QorvSvNetwork::StrayShot& shot : checked(network.getStrayShots(), "read the shots")) {
        std::string names;
        // Tested first, because a shot of another network may well name a setup that this one has.
        // The stored setup id is compared as text, which keeps a missing value ("NULL") apart from
        // a stored 0; any other, such as 57, is reported as a setup that the network lacks.
        if (shot.ofAnotherNetwork)
            names = fmt::format("the network {}, where its setup {} is one of {}", quoteForMessage(shot.networkId),
                                shot.setupId, name);
        else if (shot.setupId == "NULL")
            names = "no setup: its SetupId holds no value";
        else if (shot.setupId == "0")
            names = "no setup: its SetupId is 0, where the network keeps its known coordinates";
        else
            names =
                fmt::format("the setup {}, which the network {} does not have", quoteForMessage(shot.setupId), name);
        session.console().warn(
            "Shot", fmt::format("the shot of the Observation row with Id {} names {}; it is left out", shot.id, names));
    }
}

// Rows are taken in the order the network gives them, so with `refuse` some warnings of missing
// points may be shown before a later row with 0 throws.
void warnOfRowsOfNoPoint(Session& session, const QorvSvNetwork& network, bool refuse) {
    QorvSvProject& project = *network.getDataSource();
    for (const QorvSvNetwork::RowOfNoPoint& row : checked(network.getRowsOfNoPoint(), "read the setups")) {
        const std::string names =
            row.number == 0 ? fmt::format("the column {} of the {} row with Id {} is 0, which is no point", row.column,
                                          row.table, row.id)
                            : fmt::format(
                                  "the column {} of the {} row with Id {} names the point {}, which is not in "
                                  "the project",
                                  row.column, row.table, row.id, project.formatPointNumber(row.number));
        // A station or a point of a number that is not stored is made again from what the network computes for it, as
        // when a surveyor deleted it; 0 can be no point at all.
        if (refuse && row.number == 0) throw Failure("{}; nothing was computed from it", names);
        // Rows of every table but Setup are headed as shots.
        session.console().warn(row.table == "Setup" ? "Setup" : "Shot", names);
    }
}

namespace {

void warnOfEach(Session& session, const std::vector<QorvSvNetwork::RowOfNoNetwork>& rows) {
    for (const QorvSvNetwork::RowOfNoNetwork& row : rows)
        session.console().warn("Network", fmt::format("the {} row with Id {} names the network {}, which is not in the "
                                                      "project, so no network shows it",
                                                      row.table, row.id, quoteForMessage(row.networkId)));
}

}  // namespace

void warnOfRowsOfNoNetwork(Session& session, QorvSvProject& project) {
    warnOfEach(session, checked(QorvSvNetwork::getRowsOfNoNetwork(project), "read the networks"));
}

void warnOfRowsOfNoNetwork(Session& session, QorvSvProject& project, std::string_view table) {
    // The braces make a list of one table, which limits the search itself.
    warnOfEach(session, checked(QorvSvNetwork::getRowsOfNoNetwork(project, {table}), "read the networks"));
}

void remindOfUpdate(Session& session, const QorvSvNetwork& network) {
    // A network without a last setup gets no reminder, even when it is marked as needing an
    // update.
    if (network.getNeedsUpdate() && network.getLastSetupId() != 0)
        session.console().say("{} brings its points up to date", commandToType("network update {}", network.getName()));
}

// Northing is y and easting is x, so the pair is written in the opposite order to the fields: x
// 2000, y 1000 gives N 1000 E 2000.
std::string formatPosition(const Point3d& position, const Units& units) {
    const std::string plan =
        fmt::format("N {} E {}", units.formatCoordinate(position.y), units.formatCoordinate(position.x));
    return isSet(position.z) ? fmt::format("{} Z {}", plan, units.formatElevation(position.z)) : plan;
}

void warnOfTakenPoints(Session& session, const QorvSvNetwork& network) {
    QorvSvProject& project = *network.getOwner();
    const Units units = session.units();
    for (const QorvSvNetwork::TakenPoint& taken : network.getTakenPoints()) {
        // The list holds only where the point was; where it is now comes from the project, so this
        // belongs right after the update, before anything else moves the point. A number that no
        // longer finds a point is passed over, as there is no new position to show.
        const Ref<QorvSvPoint> point = project.getPointCache().findByNumber(taken.number);
        if (!point) continue;
        session.console().warn(
            "Taken point",
            fmt::format("point {}, which no shot made, moved from {} to {}, where the shots of {} place it",
                        project.formatPointNumber(taken.number), formatPosition(taken.from, units),
                        formatPosition(point->position(), units), quoteForMessage(network.getName())));
    }
}

}  // namespace qorv::cli
