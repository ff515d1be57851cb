#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/status.h"
#include "base/files.h"
#include "base/guid.h"
#include "geometry/point.h"
#include "query/query_status.h"
#include "storage/field.h"

namespace qorv {

class Database;
class Extents;
class QorvSvIdList;
class QorvSvProject;
enum class QueryFeatureType : std::int32_t;

/// An entry of a list of queries: either a stored query or a query file.
struct QorvQssMetaQuery {
    std::string name = {};
    std::string description = {};
    Guid externalId = {};

    RecordId storedId = 0;
    Guid projectGuid = {};

    Path path = {};
};

class QorvQssMetaQueryMap : public std::map<Guid, QorvQssMetaQuery> {
public:
    /// Of two with one external id the first stays.
    void add(const QorvQssMetaQuery& entry) { try_emplace(entry.externalId, entry); }
};

struct StoredQueryName {
    std::string name;
    RecordId storedId = 0;
};

namespace QorvQssQueryHelpers {

// Lists of queries.

enum class WithDot { No, Yes };
std::string_view queryFileExtension(WithDot withDot = WithDot::Yes);

/// Lists the query files of `folder`, by default the current project's or else the survey content folder, and changes
/// nothing. A file that cannot be read is listed with an empty name and a new id.
QueryStatus scanQueryFolder(Path folder, QorvQssMetaQueryMap& entries);
QueryStatus listStoredQueries(QorvSvProject* project, QorvQssMetaQueryMap& entries);
QueryStatus listStoredQueriesOfCurrentProject(QorvQssMetaQueryMap& entries);

// The stored queries of the current project.

/// An empty query under the name that `makeNewQueryName` gives.
QueryStatus createStoredQuery(Guid& externalId);
/// The copy is named by `makeUniqueQueryName`.
QueryStatus copyStoredQuery(const Guid& source, Guid& copy);
QueryStatus deleteStoredQuery(const Guid& externalId);

/// The query that the user is working on; null again whenever a project closes.
const Guid& getCurrentQueryExtId();
void setCurrentQueryExtId(const Guid& externalId);

// Names. They compare ignoring case, and a project that is null or closed has none.

/// Oldest first.
std::vector<StoredQueryName> readStoredQueryNames(const QorvSvProject* project);
/// 0 when there is none.
RecordId findStoredQueryByName(const QorvSvProject* project, std::string_view name);
/// "New Query", or the first of "New Query (1)" and so on that is free.
std::string makeNewQueryName(const QorvSvProject* project);
/// "Copy of Trees", or the first of "Copy of Trees (1)" and so on that is free.
std::string makeUniqueQueryName(const QorvSvProject* project, std::string_view baseName);

/// These would not do in the name of a query's file.
inline constexpr std::string_view kForbiddenInName = R"(<>/\":;=|,*?`)";

/// What comes before the first forbidden character.
constexpr std::string_view cleanQueryName(std::string_view name) {
    return name.substr(0, name.find_first_of(kForbiddenInName));
}

// For surfaces. The first two open the project as `QorvQssProjectOpener` does.

QueryStatus evaluateQuerySignature(const Guid& project, const Guid& query, QueryFeatureType type,
                                   std::uint64_t& signature);
/// The selected points or figures. `ids` stays as it is when there are none.
QueryStatus queryPointIds(const Guid& project, const Guid& query, QueryFeatureType type, QorvSvIdList& ids);

/// Appends where `drawing` shows the points, leaving out those that it cannot show. Nothing without a drawing.
QorvSvStatus collectPointPositions(QorvSvProject* project, const QorvSvIdList& pointIds,
                                   std::vector<Point3d>& positions, Database* drawing);

/// Widens `extents` by the points and by the two ends of each figure, in the coordinates of `drawing`. A position
/// without an elevation counts in plan only. False when there was nothing to add.
bool computeQueryExtents(QorvSvProject* project, const QorvSvIdList& pointIds, const QorvSvIdList& figureIds,
                         Extents& extents, Database* drawing);

}  // namespace QorvQssQueryHelpers

}  // namespace qorv
