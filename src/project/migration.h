#pragma once

#include <optional>
#include <string_view>

#include "base/files.h"
#include "project/project_state.h"
#include "storage/typed_value.h"

// Bringing the databases of earlier versions up to date without opening them as projects.

namespace qorv {

/// Reads and converts the legacy "Survey.sdb" format. A host may have one; this module does not know the format.
class LegacyMigrator {
public:
    virtual ~LegacyMigrator() = default;

    virtual bool migrateFolder(const Path& folder) = 0;
    /// A header value of a legacy database file. `typeName` is "GUID" or "Integer".
    virtual std::optional<TypedValue> getValue(const Path& database, std::string_view name,
                                               std::string_view typeName) = 0;
};

/// The caller keeps ownership. With none, which is how the module starts, no legacy database can be converted.
void setLegacyMigrator(LegacyMigrator* migrator);

/// The migrator's answer, or `fallback` when it has none.
TypedValue queryDatabaseComponentValue(const Path& database, std::string_view name, std::string_view typeName,
                                       TypedValue fallback);

/// What the migrator can tell of a legacy database; by default no GUID and the current version.
DatabaseHeader readLegacyHeader(const Path& database);

/// Upgrades the older database in `folder`, or has the migrator convert a legacy one. True when one of them was done.
bool migrateProjectFolder(const Path& folder);

/// The two steps from version 3 to the current layout. Each records its version, and is done wholly or not at all.
bool upgradeToMetaQueryTable(QorvSvDataSource& database);
bool upgradeToFigureDescription(QorvSvDataSource& database);

/// Runs the steps that a database file still lacks and rewrites its information file. True when it is up to date.
bool upgradeSurveyDatabaseFile(const Path& database);

}  // namespace qorv
