#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/clock.h"
#include "base/files.h"
#include "base/text.h"
#include "base/units.h"
#include "points/group.h"
#include "settings/import_settings.h"

namespace qorv {

class QorvSvLwCodeDefinition;
class QorvSvLwEventMonitor;
class QorvSvLwOutputHandler;
enum class LwPointSelector : std::uint32_t;

enum class SvImportType : std::int32_t {
    None = 0,
    FieldBook = 1,
    LandXml = 2,  ///< May bring several networks: the members of its primary network group.
    DrawingPoints = 4,
    PointFile = 8,
};
constexpr bool isKnownChoice(SvImportType type) {
    using enum SvImportType;
    return type == None || type == FieldBook || type == LandXml || type == DrawingPoints || type == PointFile;
}

enum class CreateGroup { No, IfMissing };

/// What becomes of a network that an import made, once the import's data has left it empty.
enum class CreatedNetworks { Keep, Delete };

/// One import into a project: the options it ran with, and the way to all that it brought.
///
/// Texts are trimmed. No setter marks the event, and `commit` always writes. Reading or committing an event makes the
/// primary groups that it lacks.
class QorvSvImportEvent final : public QorvSvDataObject {
public:
    explicit QorvSvImportEvent(QorvSvProject* owner);

    QorvSvProject* getDataSource() const { return getOwner(); }
    void setDataSource(QorvSvProject* project) { setOwner(project); }

    /// Neither touches the process order, the linework sequence, the equipment or the prefix database.
    void copyFrom(const QorvSvImportEvent* other);
    void resetPropertySet() override;

    const std::string& getName() const { return source_.name; }
    void setName(std::string_view name) { source_.name = storedName(name); }
    const std::string& getDescription() const { return source_.description; }
    void setDescription(std::string_view text) { source_.description = trim(text); }
    const std::string& getFilePath() const { return source_.filePath; }
    void setFilePath(std::string_view path) { source_.filePath = trim(path); }
    const std::string& getUserName() const { return source_.userName; }
    void setUserName(std::string_view name) { source_.userName = trim(name); }
    /// Every commit stores the time of that commit, whatever this is.
    Time getDateTimeStamp() const { return source_.dateTimeStamp; }
    Time setDateTimeStampNow() { return source_.dateTimeStamp = currentTime(); }

    SvImportType getImportType() const { return source_.importType; }
    void setImportType(SvImportType type) { source_.importType = type; }
    const std::string& getPointFormatName() const { return source_.pointFormatName; }
    void setPointFormatName(std::string_view name) { source_.pointFormatName = trim(name); }
    /// The unit of the imported coordinates.
    HostUnit getSourceUnit() const { return source_.sourceUnit; }
    void setSourceUnit(HostUnit unit) { source_.sourceUnit = unit; }
    RecordId getNetworkId() const { return source_.networkId; }
    void setNetworkId(RecordId id) { source_.networkId = id; }
    bool getUsePointIdOffset() const { return source_.usePointIdOffset; }
    void setUsePointIdOffset(bool on) { source_.usePointIdOffset = on; }
    /// It applies only when positive.
    std::int32_t getPointIdOffset() const { return source_.pointIdOffset; }
    void setPointIdOffset(std::int32_t offset) { source_.pointIdOffset = offset; }

    bool getProcessLinework() const { return source_.processLinework; }
    void setProcessLinework(bool on) { source_.processLinework = on; }
    /// The name of the linework code set.
    const std::string& getF2FConventionName() const { return source_.codeSetName; }
    void setF2FConventionName(std::string_view name) { source_.codeSetName = trim(name); }
    QorvSvLineworkSequence getProcessLineworkSequence() const { return lineworkSequence_; }
    void setProcessLineworkSequence(QorvSvLineworkSequence sequence) { lineworkSequence_ = sequence; }
    const std::string& getFigurePrefixDbName() const { return figurePrefixDbName_; }
    void setFigurePrefixDbName(std::string_view name) { figurePrefixDbName_ = trim(name); }
    const std::string& getEquipmentDbName() const { return equipmentDbName_; }
    void setEquipmentDbName(std::string_view name) { equipmentDbName_ = trim(name); }
    const std::string& getEquipmentName() const { return equipmentName_; }
    void setEquipmentName(std::string_view name) { equipmentName_ = trim(name); }

    std::int32_t getProcessOrder() const { return processOrder_; }
    void setProcessOrder(std::int32_t order) { processOrder_ = order; }
    /// Moves the event behind the one at `position`, or to `kFrontOfProcessOrder`. Its groups stay where they are;
    /// `QorvSvProject::moveImportEvent` moves them too.
    QorvSvStatus moveProcessOrder(std::int32_t position);

    // The ImportEvent table.

    const TableDefinition& table() const override { return SvDb::ImportEvent; }
    QorvSvStatus loadFromCommand(const SqlCommand& select) override;
    QorvSvStatus reload() override;
    QorvSvStatus readFromRecord(const SqlReader& row) override;
    QorvSvStatus commit() override;

    /// `ImportEventNameEmpty`, or `ImportEventNameDuplicate` when an event other than `ownId` has the name in any case.
    static QorvSvStatus validateName(QorvSvProject* project, std::string_view name, RecordId ownId = 0);

    struct FileMatches {
        Ref<QorvSvImportEvent> first;
        std::size_t count = 0;
    };
    /// The events that imported a file, however its path is spelled.
    static StatusOr<FileMatches> findByFilePath(QorvSvProject* project, const Path& path);

    // What the import brought.

    /// `Ok` with null when the group is missing and not to be made.
    StatusOr<Ref<QorvSvGroup>> getPrimaryGroup(GroupKind kind, CreateGroup create = CreateGroup::No) const;
    StatusOr<Ref<QorvSvGroup>> getPrimaryPointGroup(CreateGroup create = CreateGroup::No) const {
        return getPrimaryGroup(GroupKind::Point, create);
    }
    StatusOr<Ref<QorvSvGroup>> getPrimaryFigureGroup(CreateGroup create = CreateGroup::No) const {
        return getPrimaryGroup(GroupKind::Figure, create);
    }
    StatusOr<Ref<QorvSvGroup>> getPrimaryNetworkGroup(CreateGroup create = CreateGroup::No) const {
        return getPrimaryGroup(GroupKind::Network, create);
    }
    /// 0 when there is none.
    RecordId getPrimaryPointGroupId() const { return getPrimaryGroupId(GroupKind::Point); }
    RecordId getPrimaryFigureGroupId() const { return getPrimaryGroupId(GroupKind::Figure); }
    RecordId getPrimaryNetworkGroupId() const { return getPrimaryGroupId(GroupKind::Network); }
    /// The members of a primary group; none when the group is missing.
    StatusOr<QorvSvIdList> getPrimaryMembers(GroupKind kind) const;

    StatusOr<QorvSvIdList> getNonPrimaryGroupIds(GroupKind kind) const;
    /// In ascending order.
    StatusOr<QorvSvIdList> getPointIds() const;
    /// Also those of a linework run over the whole project, which join no primary group.
    StatusOr<QorvSvIdList> getFigureIds() const;
    StatusOr<QorvSvIdList> getNetworkIds() const;
    /// For each point number of the file, the process order of the first point that had it.
    StatusOr<std::unordered_map<PointNumber, std::int32_t>> getOriginalNumberOrder() const;

    // Erasing. An import is deleted by `eraseImportedData` and then `erase`. Each operation is one transaction.

    /// Erases the points, figures, field observations and groups of the import, and their likenesses in the working
    /// drawing. The event and its emptied primary groups stay.
    QorvSvStatus eraseImportedData(CreatedNetworks networks);
    /// Deletes the event, its groups, and then every imported point of the project that is in no group.
    QorvSvStatus erase() override;
    QorvSvStatus erasePoints();
    QorvSvStatus eraseFigures();
    QorvSvStatus eraseNonPrimaryGroups(GroupKind kind);
    /// Takes the import's data out of its networks, and empties its groups.
    QorvSvStatus removeFromNetworks(CreatedNetworks networks);

    // Linework, as one transaction. False when it could not run; wrong codes only reach the monitor. The figures of an
    // earlier run stay, unless `first` deletes them: it runs in the transaction before the first point is read. A
    // deletion belongs there, for figures saved each in a savepoint after their transaction had changed the same pages
    // would each copy the pages anew, in a time that grows with the square of their number.

    /// In the order that the user's settings name. Only `OneImport` keeps to the points of this event.
    bool processLinework(LwPointSelector selector, const QorvSvLwCodeDefinition& codes, QorvSvLwEventMonitor& monitor,
                         QorvSvLwOutputHandler& output, const std::function<void()>& first = {}) const;
    static bool processLineworkForPoints(QorvSvProject* project, QorvSvLineworkSequence order, LwPointSelector selector,
                                         RecordId importEventId, const QorvSvLwCodeDefinition& codes,
                                         QorvSvLwEventMonitor* monitor, QorvSvLwOutputHandler& output,
                                         const std::function<void()>& first = {});

private:
    struct Source {
        std::string name;
        std::string description;
        std::string filePath;
        std::string userName;
        std::string pointFormatName;
        std::string codeSetName;
        Time dateTimeStamp;
        SvImportType importType = SvImportType::None;
        HostUnit sourceUnit = HostUnit::None;
        RecordId networkId = 0;
        std::int32_t pointIdOffset = 0;
        bool usePointIdOffset = false;
        bool processLinework = false;
    };

    static Source freshSource();
    void mapColumns(ColumnMap& column) override;
    bool hasRow() const { return getOwner() && getId() != 0; }
    void stampForWrite();
    QorvSvStatus insertRow();
    QorvSvStatus updateRow();
    void ensurePrimaryGroups() const;
    RecordId getPrimaryGroupId(GroupKind kind) const;

    QorvSvStatus leaveNetwork(RecordId networkId, DrawingPointFate drawingPoints, CreatedNetworks networks);
    QorvSvStatus emptyPrimaryGroup(GroupKind kind);
    QorvSvStatus eraseNonPrimaryGroups();
    QorvSvStatus eraseGroups();

    Source source_ = freshSource();
    QorvSvLineworkSequence lineworkSequence_ = QorvSvLineworkSequence::ByImportOrder;
    std::int32_t processOrder_ = kNoProcessOrder;
    std::string equipmentDbName_;
    std::string equipmentName_;
    std::string figurePrefixDbName_;
};

/// The project's own object of the event; `Ok` with null when it has no such event.
StatusOr<Ref<QorvSvImportEvent>> findImportEventById(QorvSvProject* project, RecordId id);

}  // namespace qorv
