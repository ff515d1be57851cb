/*
 * Checks when edits to a project's side database reach its file, judged by the bytes on disk and
 * the returned statuses. The tests define attributes and set values through a writer, bracket the
 * edits with transaction references, then reopen the project or read the file again to see what
 * lasted. References on one project share one transaction, so an abort through one of them undoes
 * the edits of the others. Later cases tie the save to the commit of the survey database, with
 * staged files beside the side file holding the new bytes until then.
 */
#include "project/side_database.h"

#include "properties_fixture.h"

namespace qorv::test {
namespace {

using SideDatabaseTest = PropertiesTest;

// Makes each later save report failure, so a status that stays good proves that no save was tried.
// The hook belongs to the class, not to one project.
void failSaves() {
    QorvSvProject::setSaveSdxDatabaseHook([](Database&, const Path&) { return false; });
}

TEST_F(SideDatabaseTest, TheLastTransactionSavesAndNothingElseDoes) {
    const auto empty = readFile(file());
    QorvSvSdxTransactionRef first(&project);
    QorvSvSdxTransactionRef second(&project);
    // A reference joins the transaction when it is constructed, so a second begin on it is
    // refused. After its end it can begin again, as it does further down.
    EXPECT_EQ(first.begin(), Status::SdxNotWritable);
    const AttributeId id = define("Owner");
    ASSERT_OK(writer().setValue(1, {id, "Town"}));
    ASSERT_OK(first.end());
    // The second reference still holds the transaction, so the first end must leave the file
    // alone.
    EXPECT_EQ(readFile(file()), empty);
    ASSERT_OK(second.end());
    EXPECT_NE(readFile(file()), empty);

    // Writing what is already stored leaves nothing to save, so the end succeeds even with a hook
    // that fails each save.
    failSaves();
    reopen();
    ASSERT_OK(first.begin());
    ASSERT_OK(writer().setValue(1, {id, "Town"}));
    ASSERT_OK(writer().setDisplayed(id, true));
    EXPECT_OK(first.end());
}

TEST_F(SideDatabaseTest, AnAbortDropsEveryEditAndResetsWhatWasHeld) {
    const auto before = readFile(file());
    QorvSvSdxTransactionRef outer(&project);
    auto held = writer();
    const AttributeId id = define("Owner");
    const QorvDbSvSdxDataPointer data(&project, Kind::Point, 1, OpenMode::Write);
    // The temporary reference joins the outer transaction and condemns it as a whole. The edits
    // stay visible until the outer end, and a reference made in between is invalid.
    ASSERT_OK(QorvSvSdxTransactionRef(&project).abort());
    EXPECT_FALSE(QorvSvSdxTransactionRef(&project).isValid());
    EXPECT_TRUE(isDefined("Owner"));

    // Ending an aborted transaction is a success, although its edits are dropped and nothing is
    // written.
    ASSERT_OK(outer.end());
    EXPECT_FALSE(isDefined("Owner"));
    EXPECT_EQ(readFile(file()), before);
    EXPECT_FALSE(data.isValid());
    QorULongList ids;
    // A writer obtained before the rollback must answer with a status instead of reaching into the
    // discarded database.
    EXPECT_EQ(held.getAttributeIds(ids), Status::SdxUnavailable);
    EXPECT_EQ(held.setValue(1, {id, "lost"}), Status::SdxUnavailable);
}

TEST_F(SideDatabaseTest, ATransactionCutShortByACloseDoesNotBlockLaterSaves) {
    QorvSvSdxTransactionRef cut(&project);
    project.close();
    EXPECT_EQ(cut.end(), Status::SdxUnavailable);
    ASSERT_OK(project.open());
    {
        // Has no explicit end: leaving the block ends it. Were the cut transaction still counted,
        // this end would not be the last and the attribute would be gone after reopening.
        const QorvSvSdxTransactionRef next(&project);
        define("Owner");
    }
    reopen();
    EXPECT_TRUE(isDefined("Owner"));
}

TEST_F(SideDatabaseTest, TheProjectsOwnTransactionSavesOnCloseAndReportsAFailure) {
    ASSERT_OK(project.resetSdxTransaction(true));
    define("Kept");
    reopen();
    // The close inside reopen saved "Kept" and ended the project's transaction, so a new one has
    // to be started.
    ASSERT_OK(project.resetSdxTransaction(true));
    define("Dropped");
    ASSERT_OK(QorvSvSdxTransactionRef(&project).abort());
    ASSERT_OK(project.commitSdxTransaction());
    EXPECT_TRUE(isDefined("Kept"));
    EXPECT_FALSE(isDefined("Dropped"));

    define("Unsaved");
    failSaves();
    EXPECT_EQ(project.commitSdxTransaction(), Status::SdxUnavailable);
    // The database reference is not itself a transaction, so the one counted is the project's own,
    // still open after the failed save.
    EXPECT_EQ(QorvSvSdxDatabaseRef(&project).transactionCount(), 1U);
}

TEST_F(SideDatabaseTest, ADamagedFileKeepsItsBytesAndAMissingHookOpensNothing) {
    project.close();
    std::string bytes = *readFile(file());
    // Flipping one bit keeps the length unchanged, so the damage has to be noticed from the
    // content.
    bytes[bytes.size() / 2] ^= 1;
    ASSERT_TRUE(replaceFile(file(), bytes));
    EXPECT_EQ(project.open(), Status::SdxUnavailable);
    EXPECT_FALSE(project.isOpen());
    EXPECT_EQ(readFile(file()), bytes);

    QorvSvProject::setReadSdxDatabaseHook(nullptr);
    EXPECT_EQ(project.open(), Status::SdxMissing);
}

TEST_F(SideDatabaseTest, AReadOnlyOneRefusesEditsAndFollowsItsFileWhenNobodyHoldsIt) {
    // Taken before the attribute exists, so that putting these bytes back later is a visible
    // change of the file.
    const std::string empty = *readFile(file());
    const AttributeId id = define("Owner");
    ASSERT_OK(project.saveSdxDatabase());
    setReadOnly(file(), true);
    reopen();

    EXPECT_FALSE(project.isWritable());
    EXPECT_EQ(QorvSvSdxTransactionRef(&project).status(), Status::SdxNotWritable);
    EXPECT_EQ(writer().setValue(1, {id, "Town"}), Status::SdxNotWritable);
    EXPECT_EQ(writer().deleteAttribute(id), Status::SchemaWriteFailed);
    {
        // While this reference lives, the loaded database stays in use and the replaced file goes
        // unnoticed. Once it is released, the next use reads the file again and "Owner" is gone.
        const QorvSvSdxDatabaseRef holder(&project);
        setReadOnly(file(), false);
        ASSERT_TRUE(replaceFile(file(), empty));
        EXPECT_TRUE(isDefined("Owner"));
    }
    EXPECT_FALSE(isDefined("Owner"));
}

TEST_F(SideDatabaseTest, ASaveTakesThePlaceOfTheFileOnlyWhenTheSurveyDatabaseCommits) {
    const auto before = readFile(file());
    const auto stagedFiles = [&] { return stagedSdxFiles(file()); };
    // Saves one attribute inside a survey database transaction. The end of the edit writes a
    // staged file and leaves the real one as it was; without the commit, the destructor of the
    // work rolls back and the staged file must go too.
    const auto saveInTransaction = [&](std::string_view name, bool commit) {
        SqlTransaction work = project.beginTransaction();
        QorvSvSdxTransactionRef edit(&project);
        define(name);
        ASSERT_OK(edit.end());
        EXPECT_EQ(readFile(file()), before);
        EXPECT_EQ(stagedFiles().size(), 1U);
        if (commit) work.commit();
    };

    saveInTransaction("Dropped", false);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_THAT(stagedFiles(), testing::IsEmpty());

    {
        // Read again within the work, the side database has its edits; the file stays the old one.
        SqlTransaction work = project.beginTransaction();
        QorvSvSdxTransactionRef edit(&project);
        define("Reread");
        ASSERT_OK(edit.end());
        ASSERT_OK(project.closeSdxDatabase());
        ASSERT_OK(project.getSdxDatabase().status);
        EXPECT_TRUE(isDefined("Reread"));
        EXPECT_EQ(stagedFiles().size(), 1U);
    }
    EXPECT_EQ(readFile(file()), before);
    EXPECT_THAT(stagedFiles(), testing::IsEmpty());
    reopen();

    saveInTransaction("Kept", true);
    const auto after = readFile(file());
    EXPECT_NE(after, before);
    EXPECT_THAT(stagedFiles(), testing::IsEmpty());

    // As a program stopped between the commit and the move leaves it, beside a file of work that never committed.
    project.close();
    const Path committed = folder / "Site/Survey.sdxx.11111111-2222-3333-4444-555555555555.staged";
    ASSERT_TRUE(replaceFile(committed, *after));
    ASSERT_TRUE(replaceFile(folder / "Site/Survey.sdxx.66666666-7777-8888-9999-AAAAAAAAAAAA.staged", "unfinished"));
    // With the old bytes back in place, "Kept" can come only from the staged file.
    ASSERT_TRUE(replaceFile(file(), *before));
    {
        QorvSvDataSource database(project.getDatabasePath());
        ASSERT_TRUE(database.connect());
        // This named value in the survey database tells which staged file was committed. It holds
        // a bare file name, without a folder.
        database.setNamedValue("SdxxStagedFile", committed.filename().string());
    }
    // A read-only project reads the committed staged file but moves and deletes nothing, so both
    // staged files remain.
    project.setReadOnly(true);
    ASSERT_OK(project.open());
    EXPECT_TRUE(isDefined("Kept"));
    EXPECT_EQ(stagedFiles().size(), 2U);
    project.close();
    ASSERT_TRUE(project.refreshMasterSnapshot(false));
    EXPECT_EQ(readFile(project.getSdxFilePath()), after);
    ASSERT_TRUE(project.refreshMasterSnapshot(true));

    // A writable open completes the move and also clears away the file of the uncommitted work.
    project.setReadOnly(false);
    ASSERT_OK(project.open());
    EXPECT_TRUE(isDefined("Kept"));
    EXPECT_EQ(readFile(file()), after);
    EXPECT_THAT(stagedFiles(), testing::IsEmpty());
}

TEST_F(SideDatabaseTest, TheNamedSideFileIsOneBesideTheSurveyDatabase) {
    const Path site = file().parent_path();
    // This folder and the file outside the site really exist, so the refusals below come from the
    // form of the name and not from a missing target.
    ASSERT_TRUE(createFolders(site / "Survey.sdxx.d"));
    ASSERT_TRUE(replaceFile(folder / "Survey.sdxx.elsewhere.staged", "not this project's"));
    ASSERT_TRUE(replaceFile(site / "Survey.sdxx.11111111-2222-3333-4444-555555555555.staged", "staged"));
    const auto committedFor = [&](const std::string& name) {
        project.setNamedValue("SdxxStagedFile", name);
        return committedSdxFile(*project.getConnection(), file());
    };
    EXPECT_EQ(committedFor("Survey.sdxx.11111111-2222-3333-4444-555555555555.staged"),
              site / "Survey.sdxx.11111111-2222-3333-4444-555555555555.staged");
    EXPECT_EQ(committedFor("Survey.sdxx.d/../../Survey.sdxx.elsewhere.staged"), file());
    EXPECT_EQ(committedFor((folder / "Survey.sdxx.elsewhere.staged").string()), file());
    // The name is well formed but no such file exists, so the ordinary side file is used.
    EXPECT_EQ(committedFor("Survey.sdxx.66666666-7777-8888-9999-AAAAAAAAAAAA.staged"), file());
}

TEST_F(SideDatabaseTest, HandlesOutliveTheirProject) {
    auto other = std::make_unique<QorvSvProject>(folder / "Other", "Other");
    ASSERT_OK(other->open());
    const QorvSvSdxTransactionRef transaction(other.get());
    const QorvDbSvSdxSchemaPointer schema(other.get(), OpenMode::Write);
    // Destroys the project while both handles still refer to it; afterwards they must report its
    // absence rather than follow a stale pointer.
    other.reset();
    EXPECT_EQ(transaction.save(), Status::SdxMissing);
    EXPECT_EQ(schema.object(), nullptr);
}

}  // namespace
}  // namespace qorv::test
