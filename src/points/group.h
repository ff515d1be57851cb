#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/data_object.h"
#include "project/id_list.h"
#include "project/process_manager.h"
#include "project/status_or.h"

namespace qorv {

enum class GroupKind { Point, Figure, Network };
inline constexpr GroupKind kGroupKinds[] = {GroupKind::Point, GroupKind::Figure, GroupKind::Network};

/// The place before all others, for the operations that move something in the process order.
inline constexpr std::int32_t kFrontOfProcessOrder = -2;

/// The first 255 characters, trimmed: what a group or an import event keeps of its name.
std::string_view storedName(std::string_view name);

/// A named set of points, figures or networks. Its members are record ids, kept in the List table and changed at once;
/// its own fields are written by `commit`. An import event has one primary group of each kind, for all that it brought.
///
/// Without a project an operation answers `DatabaseError`, and without a row `ImportEventNotStored`.
class QorvSvGroup : public QorvSvDataObject {
public:
    GroupKind getKind() const { return kind_; }
    const TableDefinition& table() const final;
    std::string_view getTableName() const { return table().name; }
    QorvSvProject* getProject() const { return getOwner(); }
    void setProject(QorvSvProject* project) { setOwner(project); }

    /// A group that has only been given its id reads its row first.
    const std::string& getName();
    const std::string& getDescription();
    void setName(std::string_view name) { fields_.name = storedName(name); }
    void setDescription(std::string_view description);
    RecordId getImportEventId() const { return fields_.importEventId; }
    void setImportEventId(RecordId id) { fields_.importEventId = id; }
    std::int32_t getProcessOrder() const { return fields_.processOrder; }
    void setProcessOrder(std::int32_t order) { fields_.processOrder = order; }
    bool isImportEventPrimary() const { return fields_.importEventPrimary; }
    void setImportEventPrimary(bool primary) { fields_.importEventPrimary = primary; }

    /// With null, `resetPropertySet`.
    void copyFrom(const QorvSvGroup* other);
    void resetPropertySet() override;

    /// Each fires `MembersChanged`. `addMember` passes over a member; `addMembers` does not look.
    QorvSvStatus addMember(RecordId id);
    QorvSvStatus addMembers(const QorvSvIdList& ids);
    QorvSvStatus removeMember(RecordId id);
    QorvSvStatus removeMembers(const QorvSvIdList& ids);
    QorvSvStatus removeAllMembers();

    StatusOr<std::uint32_t> countMembers() const;
    /// 0 after a failure.
    std::uint32_t getMemberCount() const { return countMembers().value; }
    /// In ascending order.
    StatusOr<QorvSvIdList> getMemberObjects() const;
    /// The member ids, as SQL quotes them, of List rows of the group that name no record (0 or less), which
    /// `getMemberObjects` leaves out.
    StatusOr<std::vector<std::string>> getStrayMembers() const;
    /// The member rows whose ListOwnerId names no group of any kind, which no group shows.
    static StatusOr<std::vector<ListRowOfNoOwner>> getRowsOfNoGroup(const QorvSvProject& project);
    /// The members that are in no other group.
    StatusOr<QorvSvIdList> getExclusiveMemberObjects() const;
    /// The rows of `records` that came with this group's import event.
    StatusOr<QorvSvIdList> selectByImportEvent(const TableDefinition& records) const;

    QorvSvStatus loadFromCommand(const SqlCommand& select) override;
    QorvSvStatus reload() override;
    /// A group that is written during an import and belongs to none becomes part of that one.
    QorvSvStatus commit() override;
    /// The members stay in the project.
    QorvSvStatus erase() override;
    /// Moves this primary group behind the one at `position`, or to `kFrontOfProcessOrder`.
    QorvSvStatus renumberProcessOrder(std::int32_t position);

    /// The project's groups of this kind by name, read anew.
    StatusOr<QorvSvGroupArray*> getGroupsOfKind() const;
    /// Fires when a group of this kind comes or goes. Null without a project.
    QorvRefreshCallbackOriginator* getCollectionOriginator() const;

protected:
    /// Without an owner the group belongs to the current project.
    QorvSvGroup(QorvSvProject* owner, GroupKind kind);

    /// The table whose rows are members by their ImportEventId alone; null for a group with member rows.
    virtual const TableDefinition* implicitMembers() const { return nullptr; }

private:
    struct Fields {
        std::string name;
        std::string description;
        RecordId importEventId = 0;
        std::int32_t processOrder = kNoProcessOrder;
        bool importEventPrimary = false;
    };

    void mapColumns(ColumnMap& column) final;
    void ensureLoaded();
    template <class Change>
    QorvSvStatus changeMembers(Change change);
    void stampForWrite();
    QorvSvStatus writeNewRecord();
    QorvSvStatus writeRecord();
    void refreshCachedTwin() const;
    void removeFromOwner();

    GroupKind kind_;
    Fields fields_;
};

class QorvSvPointGroup final : public QorvSvGroup {
public:
    explicit QorvSvPointGroup(QorvSvProject* owner = nullptr) : QorvSvGroup(owner, GroupKind::Point) {}

    /// The point numbers of the members.
    StatusOr<QorvSvPointMarker> getMemberMarker() const;
};

/// The members of a primary figure group are the figures of its import event; adding or removing them changes nothing.
class QorvSvFigureGroup final : public QorvSvGroup {
public:
    explicit QorvSvFigureGroup(QorvSvProject* owner = nullptr) : QorvSvGroup(owner, GroupKind::Figure) {}

private:
    const TableDefinition* implicitMembers() const override { return isImportEventPrimary() ? &SvDb::Figure : nullptr; }
};

class QorvSvNetworkGroup final : public QorvSvGroup {
public:
    explicit QorvSvNetworkGroup(QorvSvProject* owner = nullptr) : QorvSvGroup(owner, GroupKind::Network) {}
};

const TableDefinition& groupTableOf(GroupKind kind);
/// Ignores case.
std::optional<GroupKind> groupKindOfTable(std::string_view tableName);

/// A new group, not yet stored.
Ref<QorvSvGroup> makeGroup(QorvSvProject& project, GroupKind kind);
/// From the project's cache of that kind; null when there is no such group.
Ref<QorvSvGroup> fetchGroup(QorvSvProject& project, GroupKind kind, RecordId id);
/// The groups of an import event by name; for 0, all groups that are not primary.
StatusOr<QorvSvIdList> getGroupIdsOfImport(const QorvSvProject& project, GroupKind kind, RecordId importEventId);

}  // namespace qorv
