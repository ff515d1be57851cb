#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/files.h"
#include "base/guid.h"
#include "base/ref.h"
#include "drawing/object_id.h"
#include "engineering/attribute.h"
#include "project/records.h"
#include "query/query_element.h"
#include "storage/field.h"

namespace qorv {

class Database;
class QorvQssNativeQuery;
class QorvQssQueryResultsMap;

enum class QorvQssQueryTarget : std::int32_t { Drawing = 0, Survey = 1 };

/// Where a query document was last read or written.
enum class QuerySource : std::uint32_t { None = 0, Project = 1, File = 2 };

/// A time as the number that documents and files hold, and back.
std::uint64_t queryTimeToNumber(Time time);
Time queryTimeFromNumber(std::uint64_t number);

/// One query as an XML document. Its criteria are reached through `getNativeQuery`; whatever replaces the document or
/// changes its target ends the life of that and of all its parts.
class QorvQssHighLevelQuery : QueryElement {
public:
    static constexpr std::string_view kElementName = "meta-query";

    /// Leaves the document as dirty or clean as it was, whatever is changed meanwhile.
    class [[nodiscard]] DirtyPreserver {
    public:
        explicit DirtyPreserver(QorvQssHighLevelQuery* query);

    private:
        std::optional<ScopedValue<bool>> dirty_;
        std::optional<ScopedValue<Time>> modifyStamp_;
    };

    /// A new query without a name, a project or criteria.
    QorvQssHighLevelQuery();
    /// A copy is the same query, with the same id and stored record. It is not dirty.
    QorvQssHighLevelQuery(const QorvQssHighLevelQuery& other);
    QorvQssHighLevelQuery& operator=(const QorvQssHighLevelQuery& other);
    ~QorvQssHighLevelQuery();

    // The document.

    QueryStatus initNew();
    /// `Failed`, and no change, for a text that is not XML.
    QueryStatus parseBuffer(std::string_view xml);
    void adoptDom(XmlDocument document);
    QueryStatus serializeToBuffer(std::string& xml) const;
    void release();
    /// These two are null after `release`.
    XmlElement getRootElement() const { return getElement(); }
    QorvQssNativeQuery* getNativeQuery();

    std::string getName() const;
    /// Cuts the name as `cleanQueryName` does. `Empty` when nothing is left, which is written all the same.
    QueryStatus setName(std::string_view name);
    std::string getDescription() const;
    QueryStatus setDescription(std::string_view description);
    /// What identifies the query across projects and files.
    Guid getExternalId() const;
    QueryStatus setExternalId(const Guid& id);
    QorvQssQueryTarget getTarget() const;
    QueryStatus setTarget(QorvQssQueryTarget target);
    std::int32_t getVersionMajor() const;
    QueryStatus setVersionMajor(std::int32_t version);
    std::int32_t getVersionMinor() const;
    QueryStatus setVersionMinor(std::int32_t version);
    Time getTimeCreate() const;
    QueryStatus setTimeCreate(Time time);
    Time getTimeModify() const;
    QueryStatus setTimeModify(Time time);
    std::string getUserCreate() const;
    QueryStatus setUserCreate(std::string_view user);
    std::string getUserModify() const;
    QueryStatus setUserModify(std::string_view user);

    // The criteria.

    void clearCriteria();
    /// `Unbound` without a project, and `UnknownPart` for a query that `findUnknownPart` finds fault with.
    QueryStatus execute(QorvQssQueryResultsMap& results);
    /// The first part of its criteria whose code or kind this program does not know: such a query could only be taken
    /// for another, so it does not run.
    std::optional<UnknownQueryPart> findUnknownPart();
    /// The extended properties that the conditions name and the project offers, each once.
    QueryStatus getExtendedAttributeIds(QorULongList& ids);

    // The project's stored queries.

    /// Becomes the current project's query with that id, unless it has `UnsavedChanges`. For the null GUID it becomes a
    /// new query of that project under an unused name, not stored yet.
    QueryStatus loadStored(const Guid& externalId);
    /// Becomes an unsaved copy of a stored query, with a new id and name.
    QueryStatus copyFromStored(const Guid& externalId);
    /// Updates its record, or else adds one to the current project. After `TooLong` or `Failed` nothing has changed.
    QueryStatus saveToProject();
    QueryStatus saveToProject(QorvSvProject* projectIfNew);

    // Query files. Saving and loading need a project, whose property definitions travel with the query.

    QueryStatus saveToFile(const Path& path);
    /// Also adds the file's definitions to the project, when that is writable.
    QueryStatus loadFromFile(const Path& path);
    /// Says that the document came from `path`, and binds it to the project's stored query of the same id, if any.
    void attachFile(const Path& path);

    // What is known of the document while it is in memory.

    bool isDirty() const { return dirty_; }
    void setDirty(bool dirty);
    /// When `setDirty` was last called; the epoch after loading.
    Time getModifyStamp() const { return state_.modifyStamp; }
    /// 0 while it is not stored. Setting 0 lets go of the record.
    RecordId getStoredId() const { return state_.storedId; }
    void setStoredId(RecordId id);
    QorvSvMetaQuery* getRecord() const { return state_.record.get(); }
    QorvSvProject* getProject() const { return state_.project; }
    void setProject(QorvSvProject* project) { state_.project = project; }
    const Path& getPath() const { return state_.path; }
    void setPath(const Path& path) { state_.path = path; }
    QuerySource getSource() const { return state_.source; }
    void setSource(QuerySource source) { state_.source = source; }
    /// Kept for the caller.
    ObjectId getObjectId() const { return state_.objectId; }
    void setObjectId(ObjectId id) { state_.objectId = id; }
    Database* getDrawingContext() const { return state_.drawing; }
    void setDrawingContext(Database* drawing) { state_.drawing = drawing; }

private:
    struct State {
        Time modifyStamp;
        RecordId storedId = 0;
        Ref<QorvSvMetaQuery> record;
        QorvSvProject* project = nullptr;
        Path path;
        QuerySource source = QuerySource::None;
        ObjectId objectId;
        Database* drawing = nullptr;
    };

    QueryStatus writeText(std::string_view name, std::string_view text);
    Time readTime(std::string_view name) const;
    void markLoaded(QuerySource source, const Path& path);

    std::optional<XmlDocument> document_;
    std::unique_ptr<QorvQssNativeQuery> nativeQuery_;
    bool dirty_ = false;
    State state_;
};

using QorvQssHighLevelQueryList = std::list<QorvQssHighLevelQuery>;

}  // namespace qorv
