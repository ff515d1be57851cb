/*
 * Brings older survey databases to the current layout, one file or one project folder at a time.
 * For a file, the version pair in its header decides which steps run, and the information file is
 * rewritten afterwards; for a folder, the project's own opening for upgrade does the work. Legacy
 * files are reached through the module-wide `legacyMigrator`, which a host has to set before one
 * can be converted.
 */
#include "project/migration.h"

#include "base/numbers.h"
#include "project/info_file.h"
#include "project/project.h"
#include "project/project_files.h"

namespace qorv {
namespace {

constexpr std::uint32_t kVersionWithoutMetaQuery = 3;

LegacyMigrator* legacyMigrator = nullptr;

// The cast keeps the low 16 bits: a stored 65539 gives 3, and 65535 gives -1, returned as
// 4294967295. Text that is no number gives `fallback`.
std::uint32_t readLegacyVersion(const Path& database, std::string_view name, std::int32_t fallback) {
    const TypedValue value = queryDatabaseComponentValue(database, name, "Integer", fallback);
    // The legacy format keeps 16 bits, signed; the upper ones are not to be trusted. A negative one becomes a very
    // large version, which is not taken for an older one.
    const std::int16_t version = static_cast<std::int16_t>(parseInt64(toText(value)).value_or(fallback));
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(version));
}

// The change and the header values that record it share one transaction, so the header cannot name
// a layout that the tables lack. When `change` throws, the commit is not reached.
template <class Change>
bool runUpgradeStep(QorvSvDataSource& database, std::uint32_t transitional, Change change) {
    return succeeded(guardStorage([&] {
        SqlTransaction transaction = database.beginTransaction();
        change();
        database.setNamedValue(DatabaseHeader::kVersionName, kCurrentSdbVersion);
        database.setNamedValue(DatabaseHeader::kTransitionalName, transitional);
        transaction.commit();
    }));
}

bool runMissingSteps(QorvSvDataSource& database) {
    DatabaseHeader header;
    if (failed(readHeaderValuesOf(header, database))) return false;
    normalizeSdbVersion(header);
    // The first step records the current version with `kTransitionalWithMetaQuery`, so a database
    // that got no further resumes with the second step alone.
    if (header.version == kVersionWithoutMetaQuery && header.transitional == 0)
        return upgradeToMetaQueryTable(database) && upgradeToFigureDescription(database);
    if (header.version != kCurrentSdbVersion) return false;
    if (header.transitional == kTransitionalWithMetaQuery) return upgradeToFigureDescription(database);
    return header.transitional == 0;
}

}  // namespace

// Later calls use the bare pointer, so the migrator must outlive them or be replaced by null
// first.
void setLegacyMigrator(LegacyMigrator* migrator) {
    legacyMigrator = migrator;
}

TypedValue queryDatabaseComponentValue(const Path& database, std::string_view name, std::string_view typeName,
                                       TypedValue fallback) {
    return legacyMigrator ? legacyMigrator->getValue(database, name, typeName).value_or(fallback) : fallback;
}

DatabaseHeader readLegacyHeader(const Path& database) {
    const TypedValue guid = queryDatabaseComponentValue(database, DatabaseHeader::kGuidName, "GUID", Guid());
    return {Guid::parse(toText(guid)).value_or(Guid()),
            readLegacyVersion(database, DatabaseHeader::kVersionName, kCurrentSdbVersion),
            readLegacyVersion(database, DatabaseHeader::kTransitionalName, 0)};
}

bool migrateProjectFolder(const Path& folder) {
    const std::optional<ProjectFiles> files = detectProjectDatabase(folder);
    if (!files) {
        // Without a detected database, the folder counts as legacy only if the legacy database
        // file exists, and it still needs a migrator.
        const bool isLegacyFolder = fileExists(buildProjectFilePaths(folder, QorvSvProjectState::LegacySdb).database);
        return isLegacyFolder && legacyMigrator && legacyMigrator->migrateFolder(folder);
    }

    QorvSvProject project(folder, "<Temp>", files->state);
    // The read-only opening settles the state before anything is upgraded. A project that is
    // already current gives false too, since nothing was done.
    if (failed(project.openReadOnly()) || project.getState() != QorvSvProjectState::Older) return false;
    const bool upgraded = succeeded(project.openForUpgrade());
    if (upgraded) project.close();
    return upgraded;
}

bool upgradeToMetaQueryTable(QorvSvDataSource& database) {
    return runUpgradeStep(database, kTransitionalWithMetaQuery, [&] { database.createTable(SvDb::MetaQuery); });
}

bool upgradeToFigureDescription(QorvSvDataSource& database) {
    return runUpgradeStep(database, kTransitionalWithFigureDescription,
                          [&] { database.addColumn(SvDb::Figure, "Description"); });
}

bool upgradeSurveyDatabaseFile(const Path& file) {
    QorvSvDataSource database(file);
    if (!database.connect()) return false;

    const QorvSvStatus status = guardStorage([&] {
        SqlTransaction transaction = database.beginTransaction();
        // Returning here skips the outer commit, so a first step that succeeded is not kept when
        // the second fails.
        if (!runMissingSteps(database)) return QorvSvStatus::DatabaseError;
        transaction.commit();
        return QorvSvStatus::Ok;
    });

    // This runs whether or not the steps succeeded. Failures to read, fill or write the
    // information file do not alter the result, which tells of the database alone.
    QorvSvSurveySdbxInfo info(infoFilePathOf(file));
    static_cast<void>(info.read());
    if (succeeded(info.fillFromDataSource(database))) static_cast<void>(info.write());
    return succeeded(status);
}

}  // namespace qorv
