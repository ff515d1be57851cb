/*
 * Looks up points, groups, networks and import events from what the user typed, and turns points
 * back into labels and table rows. Points go through a number: a name too is mapped to a point
 * number, in a range of keys from `kPointNameKeyBit` up, and record ids are then read for the
 * numbers gathered. Groups and networks are matched by name without regard to case, and
 * `chooseNamesake` settles which is meant when several share it. A lookup that ends with nothing
 * throws `NotFound`, except in `lookUpGroups` and `lookUpGroup`, whose callers must handle an
 * empty result. The warnings report member rows that lead nowhere, without stopping the command.
 */
#include "cli/records.h"

#include <algorithm>
#include <optional>

#include "base/flags.h"
#include "base/numbers.h"
#include "cli/hints.h"
#include "cli/namesakes.h"
#include "cli/session.h"
#include "network/network.h"
#include "points/import_event.h"
#include "points/point_cache.h"
#include "project/project.h"
#include "storage/record_reading.h"

namespace qorv::cli {
namespace {

struct NumberRange {
    PointNumber first;
    PointNumber last;
};

// Takes exactly two whole numbers around one hyphen, so "100-199" is a range while "100" and
// "1-2-3" are not. The upper end is capped below the keys of named points, so that a wide range
// does not sweep those in. A reversed range such as "199-100" is accepted here, but `addRange`
// finds nothing in it.
std::optional<NumberRange> parseRange(std::string_view text) {
    const auto ends = split(text, '-');
    if (ends.size() != 2) return std::nullopt;
    const auto first = parseInteger<PointNumber>(ends[0]);
    const auto last = parseInteger<PointNumber>(ends[1]);
    if (!first || !last) return std::nullopt;
    return NumberRange{*first, std::min(*last, kPointNameKeyBit - 1)};
}

// Adds the numbers in the range that the project has, and tells whether there was one. Gaps are no
// error: if 150 is the sole point from 100 to 199, the range adds 150 and succeeds.
bool addRange(QorvSvProject& project, NumberRange range, QorvSvPointMarker& numbers) {
    bool found = false;
    for (const PointNumber number : project.getPointNumberMarker()) {
        if (number < range.first) continue;
        // Stopping here relies on the marker giving its numbers in ascending order.
        if (number > range.last) break;
        numbers.add(number);
        found = true;
    }
    return found;
}

}  // namespace

std::optional<PointNumber> typedPointNumber(std::string_view text) {
    if (text.empty()) throw UsageError("a point needs a number or a name");
    // The test is for a real number, not a whole one, so that "1.5" is refused as a bad point
    // number below and not taken for a name.
    if (!parseDouble(text)) return std::nullopt;
    // Text that is no whole number becomes 0, which the next line refuses together with a typed 0.
    const PointNumber number = parseInteger<PointNumber>(text).value_or(0);
    if (number == 0 || number >= kPointNameKeyBit)
        throw UsageError("a point number is a whole number from 1 to {}, not '{}'", kPointNameKeyBit - 1,
                         quoteForMessage(text));
    return number;
}

Ref<QorvSvPoint> findPoint(QorvSvProject& project, std::string_view text) {
    if (auto point = project.getPointCache().findByNumber(project.parsePointNumber(text))) return point;
    throw NotFound("there is no point {}", text);
}

Ref<QorvSvPoint> findOnePoint(QorvSvProject& project, const Arguments& arguments) {
    const std::string& text = arguments.text("NUMBER");
    Ref<QorvSvPoint> oldest = findPoint(project, text);
    // The typed text may be a name, so the ids are asked for by the number of the point that was
    // found.
    QorvSvPointMarker number;
    number.add(oldest->getNumber());
    const QorvSvIdList ids = checked(project.getPointIdsOfNumbers(number), "read the points");
    if (arguments.has("--id")) {
        // An id that cannot be read becomes 0. The id must also be among those of this number, so
        // `--id` cannot reach a point of another number.
        const RecordId id = parseInteger<RecordId>(arguments.text("--id")).value_or(0);
        Ref<QorvSvPoint> chosen = ids.contains(id) ? project.getPointCache().getObject(id) : nullptr;
        if (!chosen) throw NotFound("point {} has no id {}", text, quoteForMessage(arguments.text("--id")));
        return chosen;
    }
    // With no namesakes there is nothing to choose.
    if (ids.size() < 2) return oldest;

    std::vector<std::string> each;
    for (const RecordId id : ids) {
        const Ref<QorvSvPoint> point = project.getPointCache().getObject(id);
        // If the point or its import event cannot be fetched, the bare id still goes into the
        // list.
        const auto event = point ? findImportEventById(&project, point->getImportEventId()).value : nullptr;
        each.push_back(event ? fmt::format("{} (from {})", id, event->getName()) : std::to_string(id));
    }
    // The last entry is split off for the "and": ids 12, 15 and 20 read "12, 15 and 20". The list
    // has at least two entries here, so one is left before the "and".
    const std::string last = std::move(each.back());
    each.pop_back();
    throw Failure("the number {} names {} points, with the ids {} and {}; name one of them with --id ID", text,
                  ids.size(), fmt::join(each, ", "), last);
}

QorvSvIdList findPoints(QorvSvProject& project, const std::vector<std::string>& texts) {
    QorvSvPointMarker numbers;
    for (const std::string& text : texts) {
        // The whole text is tried as a point first, so a point named "10-20" wins over the range.
        // A range fails only if it holds no point at all.
        if (const PointNumber number = project.parsePointNumber(text); project.pointNumberExists(number))
            numbers.add(number);
        else if (const auto range = parseRange(text); !range || !addRange(project, *range, numbers))
            throw NotFound("there is no point {}", text);
    }
    return checked(project.getPointIdsOfNumbers(numbers), "read the points");
}

std::vector<Ref<QorvSvGroup>> lookUpGroups(QorvSvProject& project, GroupKind kind, std::string_view name) {
    std::vector<Ref<QorvSvGroup>> groups;
    // Groups that cannot be fetched are skipped. The typed name is first put into the form of
    // `storedName`, to compare like with like.
    for (const RecordId id : checked(getGroupIdsOfImport(project, kind, 0), "read the groups"))
        if (auto group = fetchGroup(project, kind, id); group && equalsNoCase(group->getName(), storedName(name)))
            groups.push_back(std::move(group));
    return groups;
}

Ref<QorvSvGroup> lookUpGroup(QorvSvProject& project, GroupKind kind, std::string_view name) {
    std::vector<Ref<QorvSvGroup>> groups = lookUpGroups(project, kind, name);
    return groups.empty() ? nullptr : std::move(groups.front());
}

Ref<QorvSvGroup> findGroup(QorvSvProject& project, GroupKind kind, std::string_view name, const Arguments* arguments) {
    std::vector<Ref<QorvSvGroup>> groups = lookUpGroups(project, kind, name);
    std::vector<RecordId> ids;
    for (const auto& group : groups) ids.push_back(group->getId());
    const std::string what = fmt::format("{} group", wordOf(kind));
    const auto howToChoose = [&]() -> std::string {
        if (arguments) return "name one of them with --id ID";
        return "give one another name with " +
               commandToType("group edit {} --of {}s --id ID --name NAME", name, wordOf(kind));
    };
    // `chooseNamesake` has to return 0 or one of `ids`, since the result of the search is
    // dereferenced without a test for the end.
    if (const RecordId id = chooseNamesake(arguments, what, name, ids, howToChoose); id != 0)
        return *std::ranges::find(groups, id, &QorvSvGroup::getId);
    throw NotFound("there is no {} group {}; {} shows those there are", wordOf(kind), name,
                   commandToType("group list"));
}

// The id is printed as it is given, so a caller with raw text from a row quotes it first, as
// `warnOfStrayMembers` does.
void warnOfMissingMember(Session& session, QorvSvGroup& group, std::string_view id) {
    session.console().warn("Group", fmt::format("the group {} lists a {} of record id {}, which is not in the project",
                                                quoteForMessage(group.getName()), wordOf(group.getKind()), id));
}

void warnOfRowsOfNoGroup(Session& session, QorvSvProject& project) {
    for (const ListRowOfNoOwner& row : checked(QorvSvGroup::getRowsOfNoGroup(project), "read the groups"))
        session.console().warn("Group", fmt::format("the List row of the member {} names the group {}, which is not in "
                                                    "the project, so no group shows it",
                                                    quoteForMessage(row.id), quoteForMessage(row.ownerId)));
}

std::string readingOf(QorvSvGroup& group) {
    return fmt::format("read the group {}", quoteForMessage(group.getName()));
}

void warnOfStrayMembers(Session& session, QorvSvGroup& group) {
    // A row that another writer left with an id that no record can have names nothing, as a deleted member does.
    for (const std::string& id : checked(group.getStrayMembers(), readingOf(group)))
        warnOfMissingMember(session, group, quoteForMessage(id));
}

std::string_view wordOf(GroupKind kind) {
    // Indexed by the number of the kind, so the words must keep the order of `GroupKind`.
    constexpr std::string_view kWords[] = {"point", "figure", "network"};
    return kWords[toUnderlying(kind)];
}

Ref<QorvSvNetwork> findNetwork(QorvSvProject& project, std::string_view name, const Arguments* arguments) {
    // The network that a listing works in is not one of the records that it lists: a value that keeps it from being
    // read is named, never taken for a missing network. Only the networks of the name are read, so that an odd value
    // of another keeps no command from this one.
    const RecordReadingScope reading(recordReading() == RecordReading::Listing ? RecordReading::Checked
                                                                               : recordReading());
    std::vector<RecordId> ids;
    Ref<QorvSvNetwork> first;
    for (const RecordId id : checked(project.getNetworkIds(), "read the networks")) {
        if (!equalsNoCase(project.getNetworkName(id), trim(name))) continue;
        Ref<QorvSvNetwork> network = project.getNetworkCache().getObject(id);
        // A network that cannot be fetched does not count as a namesake, so it never forces a
        // choice.
        if (!network) continue;
        ids.push_back(id);
        // Keeping the first one saves a second fetch in the usual case of a single match.
        if (!first) first = std::move(network);
    }
    const auto howToChoose = [&]() -> std::string {
        if (arguments) return "name one of them with --id ID";
        return "give one another name with " + commandToType("network edit {} --id ID --name NAME", name);
    };
    // An id other than 0 is taken to come from `ids`, and then `first` is set, as both are filled
    // together.
    if (const RecordId id = chooseNamesake(arguments, "network", name, ids, howToChoose); id != 0)
        return id == first->getId() ? first : project.getNetworkCache().getObject(id);
    throw NotFound("there is no network {}; {} makes it", name, commandToType("network create {}", trim(name)));
}

Ref<QorvSvImportEvent> findEvent(QorvSvProject& project, std::string_view id) {
    // An id that is not a number is looked up as 0.
    if (auto event = findImportEventById(&project, parseInteger<RecordId>(id).value_or(0)).value) return event;
    throw NotFound("there is no import event {}; {} shows their ids", id, commandToType("event list"));
}

std::string labelOf(const QorvSvPoint& point) {
    // A point whose number is a name key shows its name, as the key means nothing to a user; with
    // an empty name the key is all there is to show.
    const bool byName = QorvSvProject::isPointNameKey(point.getNumber()) && !point.getName().empty();
    return byName ? point.getName() : std::to_string(point.getNumber());
}

Table pointTable(Console& console, const Arguments& arguments) {
    // `pointRow` fills these columns by position, so a change to their order or count must be made
    // in both.
    return {console, arguments, {"Number", "Northing", "Easting", "Elevation", "Description", "Name"}};
}

Table::Row pointRow(const QorvSvPoint& point, const Units& units) {
    // A point known by name shows that name twice, here and in the last column.
    return {labelOf(point),
            units.formatCoordinate(point.getNorthing()),
            units.formatCoordinate(point.getEasting()),
            units.formatElevation(point.getElevation()),
            point.getDescription(),
            point.getName()};
}

}  // namespace qorv::cli
