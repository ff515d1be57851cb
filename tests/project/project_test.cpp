/*
 * Follows a project through its life: opening, closing, upgrading, finding and deleting its files,
 * and working from a snapshot. Most tests close the project, change its database or folder from
 * outside, and then check the status of the next open along with the state, the events and the
 * version left in the file. A read-only open only examines the database and leaves the project
 * closed, which makes it the way to learn the state of a version that a normal open refuses. Hooks
 * and the migrator are registered outside the project object, so tests that point them at local
 * variables must reset them.
 */
#include "project/info_file.h"
#include "project/migration.h"
#include "project/project_collection.h"
#include "project/project_files.h"
#include "project/project_scopes.h"
#include "support/project_fixture.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum QorvSvStatus;
using State = QorvSvProjectState;

class Project : public ProjectTest {
protected:
    /// Closes the project and changes its file behind its back.
    void alter(const std::string& sql) {
        // The project stays closed afterwards, so a test has to open it again. The connection is a
        // temporary and is gone when its statement ends.
        project.close();
        SqlConnection(project.getDatabasePath(), SqlConnection::Access::ReadWrite).executeScript(sql);
    }
    void setVersion(std::int64_t version, std::int64_t transitional) {
        alter(fmt::format("REPLACE INTO NamedValue VALUES ('SdbVersion',{}),('SdbTransitionalDevelopmentVersion',{})",
                          version, transitional));
    }
    // Besides lowering the version, takes away parts the upgrade must add back and leaves one
    // Figure row to show what existing rows receive.
    void makeVersion3() {
        setVersion(3, 0);
        alter("DROP TABLE MetaQuery; ALTER TABLE Figure DROP Description; INSERT INTO Figure (Id) VALUES (1)");
    }
    using Version = std::pair<std::int64_t, std::int64_t>;
    Version recordedVersion() const {
        // Goes by the path and not by the project's state, so it also works after a refused open.
        const DatabaseHeader header = readDatabaseInfoFile(project.getDatabasePath()).value;
        return {header.version, header.transitional};
    }
};

TEST_F(Project, KeepsItsIdentityAndAnnouncesEachStep) {
    const Guid guid = project.getProjectGuid();
    ASSERT_FALSE(guid.isNull());
    ASSERT_OK(project.setAutoPointSynch(true));
    // The logs start when the project is already open. Opening it again adds no event, so what
    // they hold comes from the close.
    EventLog events(project);
    EventLog collection(QorvSvProjectCol::getInstance());
    EXPECT_OK(project.open());
    project.close();
    EXPECT_THAT(events.take(), ElementsAre(6, 7));
    EXPECT_THAT(collection.take(), ElementsAre(13, 15));
    EXPECT_FALSE(project.getAutoPointSynch());
    EXPECT_EQ(project.getSettings(), nullptr);

    const Path obsolete = folder.write("Site/SURVEY.MDB", "");
    // Deletes the obsolete file whatever the case of its name. Since the project was not opened,
    // the close that follows reports 6 without 7, and the collection hears nothing.
    EXPECT_OK(project.openReadOnly());
    EXPECT_FALSE(project.isOpen() || fileExists(obsolete));
    project.close();
    EXPECT_FALSE(project.isClosing());
    EXPECT_THAT(events.take(), ElementsAre(6));

    ASSERT_OK(project.open());
    EXPECT_THAT(events.take(), ElementsAre(4, 5));
    EXPECT_THAT(collection.take(), ElementsAre(13, 14));
    EXPECT_EQ(getCurrentProjectText(), "Site");
    EXPECT_EQ(project.getProjectGuid(), guid);
    EXPECT_EQ(readDatabaseInfoFile(project.getDatabasePath()).value.projectGuid, guid);
    // The setting is kept in the database: it reads false while closed and comes back with the
    // open.
    EXPECT_TRUE(project.getAutoPointSynch());
}

TEST_F(Project, OpensOnlyWithTheHostsPermission) {
    project.close();
    EventLog events(project);
    // A missing hook, an answer of 0, and a nonzero answer with the count set to 1 each refuse the
    // open.
    const QorvSvProject::OpenPermissionHook refusals[] = {nullptr, [](std::int32_t&) { return 0; },
                                                          [](std::int32_t& count) { return count = 1; }};
    for (const auto& hook : refusals) {
        QorvSvProject::setOpenPermissionHook(hook);
        EXPECT_EQ(project.open(), PermissionRefused);
        EXPECT_FALSE(project.isOpen());
        // A refused open reports 4 and then the 6 and 7 of a close, in place of the 5 that follows
        // success.
        EXPECT_THAT(events.take(), ElementsAre(4, 6, 7));
    }
}

TEST_F(Project, EachStoredVersionHasItsOutcome) {
    struct Case {
        std::int64_t version, transitional;
        QorvSvStatus opened;
        State state;
        QorvSvStatus upgraded;
        State stateAfterwards;
    };
    // 4.16 and 3.0 upgrade to the current state; 4.15 upgrades with Ok yet stays
    // OlderTransitional, and 3.2 is refused. 2,147,483,648 would be negative as a signed 32-bit
    // number and so look older than 4 instead of newer.
    const Case cases[] = {
        {4, 17, Ok, State::Current, Ok, State::Current},
        {4, 16, NeedsUpgrade, State::Older, Ok, State::Current},
        {4, 15, NeedsUpgrade, State::OlderTransitional, Ok, State::OlderTransitional},
        {3, 0, NeedsUpgrade, State::Older, Ok, State::Current},
        {3, 2, TransitionalVersion, State::OlderTransitional, TransitionalVersion, State::OlderTransitional},
        {5, 0, NewerVersion, State::Newer, NewerVersion, State::Newer},
        {2'147'483'648, 0, NewerVersion, State::Newer, NewerVersion, State::Newer},
        {4'294'967'295, 16, NewerVersion, State::Newer, NewerVersion, State::Newer},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(fmt::format("{}.{}", test.version, test.transitional));
        setVersion(test.version, test.transitional);
        EXPECT_EQ(project.open(), test.opened);
        EXPECT_EQ(project.isOpen(), test.opened == Ok);
        // A refused open must leave the stored version as it was.
        EXPECT_EQ(recordedVersion(), Version(test.version, test.transitional));
        project.close();
        EXPECT_OK(project.openReadOnly());
        EXPECT_EQ(project.getState(), test.state);
        EXPECT_EQ(project.openForUpgrade(), test.upgraded);
        EXPECT_EQ(project.getState(), test.stateAfterwards);
    }
    // Beyond 32 bits a version says nothing that could be trusted.
    setVersion(4'294'967'296, 0);
    EXPECT_EQ(project.openForUpgrade(), DatabaseError);
    EXPECT_EQ(project.getState(), State::Newer);
    EXPECT_FALSE(project.isOpen());
    setVersion(0, 0);
    // A new object is used so that no state carries over from the cases above.
    EXPECT_EQ(QorvSvProject(project.getFolder(), "Site").open(), DatabaseError);
}

TEST_F(Project, AnUpgradeIsWholeOrNothing) {
    const Guid guid = project.getProjectGuid();
    makeVersion3();
    // Takes a name the upgrade needs, so the upgrade fails, and the version must still read 3.0
    // after both ways of starting it.
    alter("CREATE TABLE NameIndex(x)");
    EXPECT_EQ(project.openForUpgrade(), DatabaseError);
    EXPECT_FALSE(upgradeSurveyDatabaseFile(project.getDatabasePath()));
    EXPECT_EQ(recordedVersion(), Version(3, 0));
    // Discards the message of the expected failure before the attempt that must succeed.
    takeStorageFailure();

    alter("DROP TABLE NameIndex");
    EXPECT_TRUE(migrateProjectFolder(project.getFolder()));
    // The first call has done the work, so the second finds nothing to migrate and answers false.
    // The folder ends at 4.0, while upgrading the file alone, as in the next test, ends at 4.17.
    EXPECT_FALSE(migrateProjectFolder(project.getFolder()));
    EXPECT_EQ(recordedVersion(), Version(4, 0));
    ASSERT_OK(project.open());
    EXPECT_EQ(project.getProjectGuid(), guid);
    EXPECT_EQ(project.queryValue<std::string>("SELECT Description FROM Figure"), "");
    EXPECT_OK(project.getMetaQueryIds().status);
}

TEST_F(Project, AFileIsUpgradedStepByStep) {
    makeVersion3();
    // The second run finds 4.17 and succeeds without a change, unlike a repeated
    // migrateProjectFolder.
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(upgradeSurveyDatabaseFile(project.getDatabasePath()));
        EXPECT_EQ(recordedVersion(), Version(4, 17));
    }
    ASSERT_OK(project.locateDatabase());
    EXPECT_EQ(project.getSdbTransitionalDevelopmentVersion(), 0);
    setVersion(4, 5);
    EXPECT_FALSE(upgradeSurveyDatabaseFile(project.getDatabasePath()));
}

TEST_F(Project, AddsMissingColumnsOnlyWhenAllowed) {
    alter("ALTER TABLE Observation DROP FlagAtmosphericConditionsCorrection");
    // A missing optional column does not stop the open; it is only reported as absent. The plain
    // reopen further down may change the schema and adds it.
    ASSERT_OK(project.open(SchemaChange::Forbidden));
    EXPECT_TRUE(project.hasColumn(OptionalColumn::CurvatureAndRefraction));
    EXPECT_FALSE(project.hasColumn(OptionalColumn::AtmosphericConditionsCorrection));
    reopen();
    EXPECT_TRUE(project.hasColumn(OptionalColumn::AtmosphericConditionsCorrection));
}

TEST_F(Project, ALegacyDatabaseIsLeftToTheMigrator) {
    struct Migrator : LegacyMigrator {
        bool migrateFolder(const Path&) override { return true; }
        std::optional<TypedValue> getValue(const Path&, std::string_view name, std::string_view) override {
            // The low 16 bits of 0x70002 are 2, which is what getSdbVersion reports; the 7 above
            // them is left out.
            return name == "SdbVersion" ? std::optional<TypedValue>(0x70002) : std::nullopt;
        }
    } migrator;
    folder.write("Old/Survey.sdb", "legacy");
    QorvSvProject legacy(folder / "Old", "Old", State::LegacySdb);
    // Without a migrator the version is given as 4 and the folder cannot be migrated.
    EXPECT_EQ(legacy.openForUpgrade(), NeedsUpgrade);
    EXPECT_EQ(legacy.getSdbVersion(), 4);
    EXPECT_FALSE(migrateProjectFolder(folder / "Old"));

    setLegacyMigrator(&migrator);
    EXPECT_EQ(legacy.open(), NeedsUpgrade);
    EXPECT_EQ(legacy.getSdbVersion(), 2);
    EXPECT_TRUE(migrateProjectFolder(folder / "Old"));
    // The registered pointer refers to a local object, so it must be cleared before the test
    // returns.
    setLegacyMigrator(nullptr);
    EXPECT_THAT(listFolder(folder / "Old"), ElementsAre(folder / "Old/Survey.sdb"));
}

TEST_F(Project, FindsAndDeletesItsFilesInAnyCase) {
    const Guid guid = project.getProjectGuid();
    project.close();
    std::filesystem::rename(folder / "Site/Survey.sqlite", folder / "Site/SURVEY.SQLITE");
    std::filesystem::rename(folder / "Site/Survey.sqlite.info", folder / "Site/Survey.sqlite.Info");
    // Passed over while the SQLite database exists. Deleting the database files leaves it behind,
    // and locateDatabase then finds it as a legacy database.
    folder.write("Site/Survey.sdbx", "");
    ASSERT_OK(project.locateDatabase());
    ASSERT_OK(project.open());
    EXPECT_EQ(project.getProjectGuid(), guid);

    project.close();
    // An empty result means success; a value describes what failed.
    EXPECT_FALSE(project.deleteDatabaseFiles().has_value());
    EXPECT_THAT(listFiles(folder / "Site", "info"), IsEmpty());
    EXPECT_OK(project.locateDatabase());
    EXPECT_TRUE(project.isLegacyDatabase());
}

TEST_F(Project, OpeningDeletesTheObsoleteDatabaseButNothingInAReadOnlyFolder) {
    project.close();
    folder.write("Site/Survey.mdb", "");
    setReadOnly(folder / "Site", true);
    // The obsolete file cannot be deleted here, and that must not fail the open.
    EXPECT_OK(project.openReadOnly());
    const auto left = project.deleteDatabaseFiles();
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->error, std::errc::permission_denied);
    EXPECT_FALSE(left->databaseDeleted);
    // With the folder writable again, the same read-only open does delete the obsolete file.
    setReadOnly(folder / "Site", false);
    EXPECT_TRUE(fileExists(folder / "Site/Survey.mdb"));
    EXPECT_TRUE(fileExists(project.getDatabasePath()));

    EXPECT_OK(project.openReadOnly());
    EXPECT_FALSE(fileExists(folder / "Site/Survey.mdb"));
}

TEST_F(Project, TwoCanBeOpenAndCloseInEitherOrder) {
    for (const bool otherFirst : {true, false}) {
        ASSERT_OK(project.open());
        auto other = std::make_unique<QorvSvProject>(folder / "Other", "Other");
        ASSERT_OK(other->open());
        ASSERT_OK(other->addListRow(kGroupList, 1, 2));
        EXPECT_EQ(project.countListRowsOfOwner(kGroupList, 1).value, 0);

        (otherFirst ? *other : project).close();
        // The project opened last is the current one. Closing it leaves none current, although the
        // first is still open; closing the first leaves the other current until it is destroyed.
        EXPECT_EQ(QorvSvProjectCol::getCurrentProject(), otherFirst ? nullptr : other.get());
        EXPECT_OK((otherFirst ? project : *other).addListRow(kPointList, 1, 2));
        other.reset();
        EXPECT_EQ(QorvSvProjectCol::getCurrentProject(), nullptr);
    }
}

TEST_F(Project, ASnapshotIsReadOnlyAndCopiedOnlyWhenOutOfDate) {
    project.close();
    // From here getDatabaseFilePath names the copy, and open uses it without write access. A
    // second refresh finds the source unchanged and must not touch the copy, so its stamp stays
    // the same.
    ASSERT_TRUE(project.refreshMasterSnapshot(false));
    const Path copy = project.getDatabaseFilePath();
    const auto stamp = fileStamp(copy);
    ASSERT_OK(project.open());
    EXPECT_EQ(project.addListRow(kGroupList, 1, 2), NotWritable);
    EXPECT_THROW(project.executeStatement("DELETE FROM NamedValue"), QorvMgdException);
    project.close();
    ASSERT_TRUE(project.refreshMasterSnapshot(false));
    EXPECT_EQ(fileStamp(copy), stamp);

    // Passing true takes the project back to its writable database. The row added there puts the
    // copy out of date, so the next refresh copies again and the snapshot counts 1.
    ASSERT_TRUE(project.refreshMasterSnapshot(true));
    ASSERT_OK(project.open());
    ASSERT_OK(project.addListRow(kGroupList, 1, 2));
    project.close();
    ASSERT_TRUE(project.refreshMasterSnapshot(false));
    ASSERT_OK(project.open());
    EXPECT_EQ(project.countListRowsOfOwner(kGroupList, 1).value, 1);
}

TEST_F(Project, AFailedSnapshotSaysWhyAndCanBeTriedAgain) {
    project.close();
    const std::string database = readFile(project.getDatabasePath()).value();
    folder.write("Site/Survey.sqlite", std::string(4096, 'x'));
    EXPECT_FALSE(project.refreshMasterSnapshot(false));
    // After the failed refresh there is no database to open, and the project does not fall back on
    // the damaged one.
    EXPECT_EQ(project.open(), DatabaseNotFound);
    folder.write("Site/Survey.sqlite", database);
    EXPECT_TRUE(project.refreshMasterSnapshot(false));

    // The folder is the intact one; only the name with its step to the parent folder makes the
    // refresh fail.
    QorvSvProject escaping(project.getFolder(), "../Site");
    EXPECT_FALSE(escaping.refreshMasterSnapshot(false));
    EXPECT_EQ(escaping.getPendingStatus(), SnapshotFailed);
    // Removed last, because a refresh needs this file even when a snapshot was made before.
    removeFile(folder / "Site/Survey.sdxx");
    EXPECT_FALSE(project.refreshMasterSnapshot(false));
    EXPECT_EQ(project.getPendingStatus(), SdxMissing);
}

TEST(RefreshLock, HandsItsTokenFromHookToHook) {
    std::uint64_t seen = 0;
    QorvSvRefreshLock::setStartHook([](std::uint64_t& token) { token = 7; });
    QorvSvRefreshLock::setEndHook([&](std::uint64_t& token) { seen = token; });
    {
        const QorvSvRefreshLock lock;
        // The end hook runs when the lock is destroyed, so nothing has arrived inside the scope.
        EXPECT_EQ(seen, 0);
    }
    EXPECT_EQ(seen, 7);
    // The end hook refers to the local variable seen, so a lock taken after this test must not
    // find it.
    QorvSvRefreshLock::setStartHook(nullptr);
    QorvSvRefreshLock::setEndHook(nullptr);
}

}  // namespace
}  // namespace qorv::test
