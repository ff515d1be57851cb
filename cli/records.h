#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/failure.h"
#include "cli/table.h"
#include "cli/units.h"
#include "points/group.h"

// From what a surveyor types to the records of a project, and back. What is not there throws a `Failure`.

namespace qorv::cli {

class Session;

/// Nothing for a name; a `UsageError` for a number that no point can have.
std::optional<PointNumber> typedPointNumber(std::string_view text);
/// By its number or name.
Ref<QorvSvPoint> findPoint(QorvSvProject& project, std::string_view text);
/// The point that the argument NUMBER names. A number that an import kept for several points names none of them:
/// then option `--id` picks one, and without it the message lists their ids.
Ref<QorvSvPoint> findOnePoint(QorvSvProject& project, const Arguments& arguments);
/// The record ids, ascending, of points given by number, by name or as ranges such as "100-199".
QorvSvIdList findPoints(QorvSvProject& project, const std::vector<std::string>& texts);

/// The groups that are not primary, by their name in any case, ascending by id.
std::vector<Ref<QorvSvGroup>> lookUpGroups(QorvSvProject& project, GroupKind kind, std::string_view name);
/// The first of them; null when there is none.
Ref<QorvSvGroup> lookUpGroup(QorvSvProject& project, GroupKind kind, std::string_view name);
/// Of groups of one name, the one that option `--id` of `arguments` gives; without `arguments` a name that several
/// groups have is refused, with a way to rename one (`chooseNamesake`).
Ref<QorvSvGroup> findGroup(QorvSvProject& project, GroupKind kind, std::string_view name,
                           const Arguments* arguments = nullptr);
/// Warns that `group` lists a record of id `id`, which is not in the project: another writer may have deleted it.
void warnOfMissingMember(Session& session, QorvSvGroup& group, std::string_view id);
/// The same for each List row of the group that names no record (`QorvSvGroup::getStrayMembers`).
void warnOfStrayMembers(Session& session, QorvSvGroup& group);

/// The same for each member row of no group (`QorvSvGroup::getRowsOfNoGroup`), which no group shows.
void warnOfRowsOfNoGroup(Session& session, QorvSvProject& project);

/// "read the group G", the action of a failure to read its members.
std::string readingOf(QorvSvGroup& group);
/// "point", "figure" or "network".
std::string_view wordOf(GroupKind kind);

/// By its name in any case. Of networks of one name, the one that option `--id` of `arguments` gives; without
/// `arguments` a name that several networks have is refused, with a way to rename one (`chooseNamesake`).
Ref<QorvSvNetwork> findNetwork(QorvSvProject& project, std::string_view name, const Arguments* arguments = nullptr);

/// By the id that `event list` shows.
Ref<QorvSvImportEvent> findEvent(QorvSvProject& project, std::string_view id);

/// The number, or the name of a point that has only a name.
std::string labelOf(const QorvSvPoint& point);
Table pointTable(Console& console, const Arguments& arguments);
Table::Row pointRow(const QorvSvPoint& point, const Units& units);

}  // namespace qorv::cli
