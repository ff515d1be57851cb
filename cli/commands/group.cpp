/*
 * Lists, shows, creates, edits, fills and deletes groups of points, figures or networks. Commands
 * on an existing group get it through namedGroup, and typedRecords turns the typed members into
 * ids, sifted by whether the group already holds them. Changes are made on the writable project
 * and their status goes through check, so that a failure throws before the line of success. The
 * two reading commands also warn of stored rows that belong to no group.
 */
#include <fmt/format.h>

#include "base/text.h"
#include "cli/commands/commands.h"
#include "cli/figures.h"
#include "cli/namesakes.h"
#include "cli/records.h"
#include "cli/session.h"
#include "figures/figure.h"
#include "network/network.h"
#include "points/point_cache.h"
#include "project/project.h"

namespace qorv::cli {
namespace {

// The option's help promises points when --of is not typed, which is the first choice here.
GroupKind kindOf(const Arguments& arguments) {
    return arguments.choice<GroupKind>(
        "--of", {{"points", GroupKind::Point}, {"figures", GroupKind::Figure}, {"networks", GroupKind::Network}});
}

// Finds the group in the kind asked for and, only when that kind has none of the name, looks
// through the others for a better message. With a figure group Walls, "group show Walls" looks
// among points, fails, and tells the user to add --of figures.
Ref<QorvSvGroup> namedGroup(QorvSvProject& project, const Arguments& arguments) {
    const GroupKind kind = kindOf(arguments);
    const std::string& name = arguments.text("NAME");
    if (lookUpGroup(project, kind, name)) return findGroup(project, kind, name, &arguments);
    for (const GroupKind other : kGroupKinds) {
        if (other != kind && lookUpGroup(project, other, name))
            throw Failure("there is no {} group {}, but a {} group; add --of {}s", wordOf(kind), name, wordOf(other),
                          wordOf(other));
    }
    // No kind has the name, so findGroup is left to deal with it as it would have for the kind
    // asked for.
    return findGroup(project, kind, name, &arguments);
}

/// Empty for a record that is gone.
std::string memberName(QorvSvProject& project, GroupKind kind, RecordId id) {
    // Points come from the project's cache, while a figure is loaded into a local object just for
    // its name. showGroup depends on the empty result to notice a member that is gone.
    if (kind == GroupKind::Network) return project.getNetworkName(id);
    if (kind == GroupKind::Figure) {
        QorvSvFigure figure(&project);
        return figure.loadById(id) ? figure.name() : "";
    }
    const auto point = project.getPointCache().getObject(id);
    return point ? labelOf(*point) : "";
}

// Whatever is not a figure is looked up as a network, so this must not be called for a group of
// points; typedRecords resolves those through findPoints.
RecordId findMember(QorvSvProject& project, GroupKind kind, const std::string& name) {
    if (kind == GroupKind::Figure) return findFigure(project, name)->getId();
    return findNetwork(project, name)->getId();
}

/// Those of the typed records that are members of the group, or those that are not.
QorvSvIdList typedRecords(QorvSvGroup& group, const Arguments& arguments, bool areMembers) {
    QorvSvProject& project = *group.getProject();
    // Points are resolved in one call, since an argument may be a range such as 100-199. Names of
    // figures and networks are looked up one at a time, and addUnique keeps a name typed twice
    // from counting twice.
    QorvSvIdList typed;
    if (group.getKind() == GroupKind::Point)
        typed = findPoints(project, arguments.texts("MEMBER"));
    else
        for (const std::string& name : arguments.texts("MEMBER"))
            typed.addUnique(findMember(project, group.getKind(), name));

    // With 12 in the group and 7 12 typed, areMembers false yields 7 and true yields 12. The
    // callers report the size of this list, so their counts tell what changes and not what was
    // typed.
    const QorvSvIdList members = checked(group.getMemberObjects(), readingOf(group));
    QorvSvIdList chosen;
    for (const RecordId id : typed)
        if (members.contains(id) == areMembers) chosen.add(id);
    return chosen;
}

// Checks and sets the name in memory only; the caller must commit the group afterwards.
void rename(QorvSvGroup& group, std::string_view name) {
    // The name is tested in the form it would be stored in, so one that comes down to nothing
    // there is refused.
    if (storedName(name).empty()) throw UsageError("a group needs a name");
    // Only groups of the same kind are compared, so a point group and a figure group may share a
    // name. Comparing ids lets a group be given the name it already has.
    for (const auto& other : lookUpGroups(*group.getProject(), group.getKind(), name)) {
        if (other->getId() != group.getId())
            throw Failure("there is already a {} group {}", wordOf(group.getKind()), other->getName());
    }
    group.setName(name);
}

void listGroups(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    Table table(session.console(), arguments, {"Name", "Kind", "Members", "Description"});
    for (const GroupKind kind : kGroupKinds) {
        if (arguments.has("--of") && kind != kindOf(arguments)) continue;
        for (const RecordId id : checked(getGroupIdsOfImport(project, kind, 0), "read the groups")) {
            // An id whose group cannot be fetched adds no row, and the listing goes on.
            if (const auto group = fetchGroup(project, kind, id)) {
                table.add({group->getName(), std::string(wordOf(kind)), std::to_string(group->getMemberCount()),
                           group->getDescription()});
            }
        }
    }
    table.print();
    warnOfRowsOfNoGroup(session, project);
}

void showGroup(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const auto group = namedGroup(project, arguments);
    // A member without a name does not end the loop unless storage failed, so the others are still
    // printed.
    for (const RecordId id : checked(group->getMemberObjects(), readingOf(*group))) {
        if (const std::string name = memberName(project, group->getKind(), id); !name.empty()) {
            session.console().print("{}", name);
            continue;
        }
        // A member whose record could not be read is there all the same, and why it could not is what matters.
        session.throwStorageFailure();
        // A member that another writer deleted leaves its id in the group, and nothing that could be printed.
        warnOfMissingMember(session, *group, std::to_string(id));
    }
    warnOfStrayMembers(session, *group);
    warnOfRowsOfNoGroup(session, project);
}

void createGroup(Session& session, const Arguments& arguments) {
    const auto group = makeGroup(session.writableProject(), kindOf(arguments));
    rename(*group, arguments.text("NAME"));
    group->setDescription(arguments.text("--description"));
    // Both setters come first, so this one commit stores the name and the description. Should
    // resolving the members then throw, the failure undoes the whole command, and no empty group
    // is left behind.
    check(group->commit(), "create the group");
    // A new group has no members, so false lets through whatever was typed.
    const QorvSvIdList members = typedRecords(*group, arguments, false);
    check(group->addMembers(members), "fill the group");
    session.console().say("Created the group {} with {}", group->getName(),
                          counted(members.size(), wordOf(group->getKind())));
}

void editGroup(Session& session, const Arguments& arguments) {
    const auto group = namedGroup(session.writableProject(), arguments);
    // Each option is applied only when typed, so a new description leaves the name alone and the
    // check for namesakes is not run.
    if (arguments.has("--name")) rename(*group, arguments.text("--name"));
    if (arguments.has("--description")) group->setDescription(arguments.text("--description"));
    check(group->commit(), "change the group");
    session.console().say("Changed the group {}", group->getName());
}

void addMembers(Session& session, const Arguments& arguments) {
    const auto group = namedGroup(session.writableProject(), arguments);
    // Those already in the group are left out: adding 7 and 12 when 12 is there reports one point.
    const QorvSvIdList ids = typedRecords(*group, arguments, false);
    check(group->addMembers(ids), "add to the group");
    session.console().say("Added {} to the group {}", counted(ids.size(), wordOf(group->getKind())), group->getName());
}

void removeMembers(Session& session, const Arguments& arguments) {
    const auto group = namedGroup(session.writableProject(), arguments);
    // Typed records that are not in the group are passed over without an error and do not enter
    // the count.
    const QorvSvIdList ids = typedRecords(*group, arguments, true);
    check(group->removeMembers(ids), "remove from the group");
    session.console().say("Removed {} from the group {}", counted(ids.size(), wordOf(group->getKind())),
                          group->getName());
}

void deleteGroup(Session& session, const Arguments& arguments) {
    const auto group = namedGroup(session.writableProject(), arguments);
    check(group->erase(), "delete the group");
    // The group object outlives its stored record, so its name can still be told here.
    session.console().say("Deleted the group {}", group->getName());
}

// Shared by create, which names a group that is not there yet, and by named below, which adds --id
// for telling groups of one name apart.
Command& ofKind(Command& command) {
    return command.argument("NAME", "The group's name")
        .option("--of", "KIND", "What it holds: points (the default), figures or networks");
}

/// A command on a group that is there.
Command& named(Command& command) {
    return ofKind(command).option("--id", "ID", std::string(kNamesakeIdHelp));
}

}  // namespace

void addGroupCommands(Command& root) {
    // Shared by create, add and remove, whose MEMBER arguments all go through typedRecords; only
    // create lets them be left out.
    const std::string members = "Point numbers, names or ranges; or the names of figures or networks";
    Command& group = root.group("group", "Gather points, figures or networks in groups", "group create Trees 100-199");
    group.command("list", "List the groups", "group list --of points")
        .option("--of", "KIND", "Only those of points, figures or networks")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listGroups);
    named(group.command("show", "Print the members of a group", "group show Trees")).run(showGroup);
    ofKind(group.command("create", "Create a group", "group create Trees 100-199"))
        .optionalArguments("MEMBER", members)
        .option("--description", "TEXT", "What it is for")
        .run(createGroup);
    named(group.command("edit", "Rename or describe a group", "group edit Trees --name Oaks"))
        .option("--name", "NAME", "Its new name")
        .option("--description", "TEXT", "What it is for")
        .run(editGroup);
    named(group.command("add", "Add members to a group", "group add Trees 7 12"))
        .arguments("MEMBER", members)
        .run(addMembers);
    named(group.command("remove", "Take members out of a group", "group remove Trees 12"))
        .arguments("MEMBER", members)
        .run(removeMembers);
    named(group.command("delete", "Delete a group, but not its members", "group delete Trees"))
        .reads(RecordReading::Deleting)
        .run(deleteGroup);
}

}  // namespace qorv::cli
