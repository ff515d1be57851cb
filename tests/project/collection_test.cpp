/*
 * Checks how the collection finds projects in the working folder, and how a project's files travel
 * between two workspaces through a shared store. The store tests attach the same project "Bridge"
 * in both workspaces, then check files out, change the local database and commit, watching what
 * the other side is allowed to do meanwhile. The events of a project or of the collection are
 * compared as lists of codes, so their order matters.
 */
#include "app/store_extension.h"
#include "engineering/working_folder.h"
#include "project/info_file.h"
#include "project/project_collection.h"
#include "support/project_fixture.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Collection : public ModuleTest {
protected:
    Collection() { setSurveyWorkingFolder(folder / "jobs"); }
    ~Collection() override { closeSurveyWorkingFolder(); }

    // Opening is enough to create the project on disk, even read-only. The object is a temporary,
    // so the collection has to find the project by scanning the folder.
    void create(const std::string& name) { ASSERT_OK(QorvSvProject(folder / "jobs" / name, name).openReadOnly()); }

    std::vector<std::string> scan() {
        std::vector<std::string> names;
        for (const auto& project : *collection.getProjects().value) names.push_back(project->getName());
        return names;
    }

    QorvSvProjectCol& collection = QorvSvProjectCol::getInstance();
};

TEST_F(Collection, AScanKeepsWhatItKnowsAndClosesWhatIsGone) {
    // "a" and "A" are two folders, which needs a file system that tells case apart.
    for (const char* name : {"b", "a", "A", "newer"}) create(name);
    folder.write("jobs/no project/notes.txt", "");
    QorvSvSurveySdbxInfo newer(folder / "jobs/newer/Survey.sqlite.info");
    // The version in the info file keeps this project out of the scan, although its folder has all
    // the files of a project.
    newer.setSdbVersion(5);
    ASSERT_OK(newer.write());

    EventLog events(collection);
    EXPECT_THAT(scan(), testing::UnorderedElementsAre("a", "A", "b"));
    EXPECT_THAT(events.take(), ElementsAre(3));
    // The folder is "b": a lookup accepts another case and a trailing slash. Where two folders
    // differ in case alone, as "a" and "A" do, the exact spelling decides.
    QorvSvProject* project = collection.findProjectByFolder(folder / "jobs/B/");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(collection.findProjectByGuid(project->getProjectGuid(), true), project);
    EXPECT_EQ(collection.findProjectByFolder(folder / "jobs/a")->getName(), "a");
    EXPECT_EQ(collection.findProjectByFolder(folder / "jobs/A")->getName(), "A");
    EXPECT_THAT(events.take(), IsEmpty());

    ASSERT_OK(project->open());
    EventLog projectEvents(*project);
    setSurveyWorkingFolder(folder / "elsewhere");
    // The project was open when the working folder changed, so it is closed without being asked,
    // and its listeners hear of it.
    EXPECT_THAT(projectEvents.take(), ElementsAre(6, 7, 2));
    EXPECT_THAT(scan(), IsEmpty());
}

class Store : public Collection {
protected:
    // The two stores are members and so are built before this body runs; the shared folder only
    // has to exist once a project is attached.
    Store() { std::filesystem::create_directory(folder / "shared"); }

    static QorvPseSurvey& attach(ProjectStore& store) {
        return dynamic_cast<QorvPseSurvey&>(*store.attachProject("Bridge")->extensions.at(0));
    }

    /// Adds a list row when asked to, and answers how many the local copy has.
    static std::uint32_t rowsIn(const QorvPseSurvey& extension, RecordId newMember = 0) {
        QorvSvProject project(extension.surveyFolderPath(), "Bridge");
        EXPECT_OK(project.open());
        // A member of 0 adds no row, so the call is a plain count by default.
        EXPECT_OK(project.addListRow(kGroupList, 1, newMember));
        // Closes the project after the count has been read and before the object is destroyed.
        const ScopeExit close([&] { project.close(); });
        return project.countListRowsOfOwner(kGroupList, 1).value;
    }

    ProjectStore mine{folder / "shared", folder / "mine"};
    ProjectStore theirs{folder / "shared", folder / "theirs"};
};

TEST_F(Store, WorkTravelsFromOneWorkspaceToAnother) {
    ProjectStore::setCurrent(&mine);
    QorvPseSurvey& here = attach(mine);
    EXPECT_TRUE(isReadOnly(here.databasePath()) && isReadOnly(here.sdxxPath()) && isReadOnly(here.infoFilePath()));
    EXPECT_THAT(scan(), ElementsAre("Bridge"));
    QorvPseSurvey& there = attach(theirs);
    // The project is in the store already, but this brings no file here; fetchMissingFiles() does
    // that.
    EXPECT_TRUE(there.ensureInStore());
    EXPECT_FALSE(fileExists(there.databasePath()));
    ASSERT_TRUE(there.fetchMissingFiles());

    QorvSvProject& project = *here.releaseProject();
    EXPECT_EQ(project.getOriginKind(), ProjectOrigin::ProjectStore);
    EventLog events(project);
    ASSERT_TRUE(here.applyOperation7ToStoredFiles());
    // One workspace at a time: while `here` holds the files, `there` is turned away.
    EXPECT_FALSE(there.applyOperation7ToStoredFiles());
    ASSERT_OK(project.open());
    ASSERT_OK(project.addListRow(kGroupList, 1, 2));
    ASSERT_TRUE(here.commitFiles());
    EXPECT_TRUE(here.refreshFileRecords());
    EXPECT_THAT(events.take(), ElementsAre(10, 4, 5, 6, 7, 8, 11));
    EXPECT_TRUE(isReadOnly(here.databasePath()));

    EXPECT_FALSE(here.isDatabaseOutOfDate(true));
    EXPECT_TRUE(there.isDatabaseOutOfDate(true));
    // This also brings the newest database, since the row added by `here` is counted below without
    // another fetch.
    ASSERT_TRUE(there.applyOperation7ToStoredFiles());
    EXPECT_EQ(rowsIn(there), 1);
}

TEST_F(Store, AFailureOfTheDatabaseIsNotHiddenByTheOtherFiles) {
    QorvPseSurvey& here = attach(mine);
    QorvPseSurvey& there = attach(theirs);
    // The other workspace takes the database alone, so `here` gets its remaining files but must
    // still report failure.
    ASSERT_TRUE(theirs.apply(StoreFileOperation::CheckOut, there.databasePath()));
    EXPECT_FALSE(here.applyOperation7ToStoredFiles());
    EXPECT_FALSE(isReadOnly(here.sdxxPath()));

    // Lifts the protection by hand, so that a row can be written to a database this workspace has
    // not checked out.
    setReadOnly(here.databasePath(), false);
    rowsIn(here, 2);
    EXPECT_FALSE(here.commitFiles());
    // The other file was committed all the same, and its version went up, though the call as a
    // whole failed.
    EXPECT_EQ(here.getSdxxRecord()->version, 2);

    StoreFileRecord record;
    ASSERT_TRUE(theirs.commitFile(there.databasePath(), record));
    EXPECT_FALSE(here.fetchMissingFiles());
    // The row written locally is still there: the failed fetch did not replace the changed
    // database.
    EXPECT_EQ(rowsIn(here), 1);
}

TEST_F(Store, ARefusedOpenStillHandsOverTheDatabase) {
    QorvSvProject::setOpenPermissionHook(nullptr);
    const QorvPseSurvey& extension = attach(mine);
    EXPECT_TRUE(extension.getDatabaseRecord()->isStored());
    EXPECT_FALSE(extension.getSdxxRecord()->isStored());

    // An extension that belongs to no project answers false, null or an empty path.
    QorvPseSurvey unbound;
    EXPECT_FALSE(unbound.addToStore() || unbound.commitFiles() || unbound.getDatabaseRecord());
    EXPECT_EQ(unbound.databasePath(), Path());
}

}  // namespace
}  // namespace qorv::test
