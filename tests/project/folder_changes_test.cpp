#include "project/folder_changes.h"

#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include "base/names_beside.h"
#include "storage/connection.h"
#include "support/project_fixture.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using Kind = FolderChanges::Kind;

class FolderChangesTest : public test::ProjectTest {
protected:
    FolderChangesTest() {
        folder.write("Site/Old/raw1.txt", "raw");
        fs::create_directory(folder / "Site/Kept");
        folder.write("Site/Kept/raw2.txt", "raw");
        fs::create_directory(folder / "Site/Kept/photos");
        folder.write("Site/Kept/locked.txt", "mine");
        setReadOnly(folder / "Site/Kept/locked.txt", true);
    }

    FolderChanges& changes() { return project.folderChanges(); }

    /// The folders of the project's folder, each with its files.
    std::string folders() const {
        std::string all;
        for (const Path& entry : listFolder(folder / "Site")) {
            if (!folderExists(entry)) continue;
            all += entry.filename().string() + ":";
            for (const Path& file : listFolder(entry)) all += " " + file.filename().string();
            all += "\n";
        }
        return all;
    }

    std::optional<std::string> record() const { return project.getNamedValue<std::string>("FolderChanges"); }

    /// As a record names the folder `name` of the project's folder, the project's folder itself for "".
    std::string identityOf(const char* name) const {
        struct stat found {};
        EXPECT_EQ(::stat((folder / "Site" / name).c_str(), &found), 0) << name;
        return fmt::format("{}:{}", found.st_dev, found.st_ino);
    }

    /// As a move or a removal names the folder `name` that it takes, in the project's folder.
    std::string folderIdentity(const char* name) const {
        return fmt::format("{}@{}", identityOf(name), identityOf(""));
    }

    /// As a removal lists the file `file` of the project's folder.
    std::string listedAs(const char* file) const {
        struct stat found {};
        EXPECT_EQ(::stat((folder / "Site" / file).c_str(), &found), 0) << file;
        return fmt::format("{}:{}:{}:{}", found.st_ino, found.st_size,
                           found.st_ctim.tv_sec * 1'000'000'000LL + found.st_ctim.tv_nsec,
                           Path(file).filename().string());
    }

    /// Networks of the names given, and no other, as the work that recorded the changes leaves them.
    void networksAre(std::initializer_list<const char*> names) {
        project.executeStatement("DELETE FROM [Network]");
        RecordId id = 900;
        for (const char* name : names)
            project.executeStatement("INSERT INTO [Network]([Id],[Revision],[Name]) VALUES(?,1,?)", id++,
                                     std::string(name));
    }

    /// What `change` records, in work that is rolled back.
    std::string recordOf(const std::function<void(FolderChanges&)>& change) {
        SqlTransaction work = project.beginTransaction();
        change(changes());
        return record().value();
    }

    /// Moves the folder `from` to `to` in work that commits with the one network `to`.
    void moveCommitted(const char* from, const char* to) {
        SqlTransaction work = project.beginTransaction();
        changes().move(from, to);
        networksAre({to});
        work.commit();
    }
};

struct ChangeCase {
    const char* name;
    std::function<void(FolderChanges&)> change;
    /// The networks once the work is done: before it, Old and Kept have none.
    std::initializer_list<const char*> networks;
    const char* after;
    const char* warning = "";
};

void PrintTo(const ChangeCase& change, std::ostream* out) {
    *out << change.name;
}

const ChangeCase kChangeCases[] = {
    {"Make",
     [](FolderChanges& changes) { changes.make("New"); },
     {"New"},
     "Kept: locked.txt photos raw2.txt\nNew:\nOld: raw1.txt\n"},
    {"Move",
     [](FolderChanges& changes) { changes.move("Old", "North"); },
     {"North"},
     "Kept: locked.txt photos raw2.txt\nNorth: raw1.txt\n"},
    {"Remove",
     [](FolderChanges& changes) { EXPECT_TRUE(changes.remove("Old")); },
     {},
     "Kept: locked.txt photos raw2.txt\n"},
    {"RemoveWhatTheUserPutThere",
     [](FolderChanges& changes) { EXPECT_TRUE(changes.remove("Kept")); },
     {},
     "Kept: locked.txt photos\nOld: raw1.txt\n",
     R"(The folder "Kept" of a deleted network stays in the project's folder, with what it holds besides the )"
     R"(network's own files: "locked.txt", "photos".)"},
    // Each in turn, in the order in which they were made.
    {"RemoveThenMoveIntoItsPlace",
     [](FolderChanges& changes) {
         EXPECT_TRUE(changes.remove("Old"));
         changes.make("Second");
         changes.move("Second", "Old");
     },
     {"Old"},
     "Kept: locked.txt photos raw2.txt\nOld:\n"},
    {"MadeAndRemovedInOneWork",
     [](FolderChanges& changes) {
         changes.make("Brief");
         EXPECT_TRUE(changes.remove("Brief"));
     },
     {},
     "Kept: locked.txt photos raw2.txt\nOld: raw1.txt\n"},
};

class FolderChange : public FolderChangesTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(FolderChange, IsCarriedOutOnlyOnceTheWorkIsCommitted) {
    const std::string before = folders();
    {
        SqlTransaction work = project.beginTransaction();
        GetParam().change(changes());
        networksAre(GetParam().networks);
    }
    EXPECT_EQ(folders(), before) << "rolled back";
    EXPECT_EQ(record(), std::nullopt);

    SqlTransaction work = project.beginTransaction();
    GetParam().change(changes());
    networksAre(GetParam().networks);
    EXPECT_EQ(folders(), before) << "before the commit";
    work.commit();
    EXPECT_EQ(folders(), GetParam().after);
    EXPECT_EQ(record(), std::nullopt);
    if (*GetParam().warning != '\0') {
        EXPECT_THAT(messages, ElementsAre(GetParam().warning));
    } else {
        EXPECT_THAT(messages, testing::IsEmpty());
    }
}

// As a run that was stopped between the commit and the change leaves it, however often the change had been made.
TEST_P(FolderChange, WhatAStoppedRunCommittedIsCarriedOutByTheNextWriter) {
    const std::string committed = recordOf(GetParam().change);
    networksAre(GetParam().networks);
    for (int done = 0; done < 2; ++done) {
        project.setNamedValue("FolderChanges", committed);
        reopen();
        EXPECT_EQ(folders(), GetParam().after) << "carried out " << done << " times before";
        EXPECT_EQ(record(), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FolderChange, testing::ValuesIn(kChangeCases), testing::PrintToStringParamName());

TEST_F(FolderChangesTest, TheOpenWorkAnswersAsTheDiskWillBe) {
    SqlTransaction work = project.beginTransaction();
    changes().move("Old", "North");
    EXPECT_TRUE(changes().remove("Kept"));
    changes().make("Fresh");
    EXPECT_FALSE(changes().holds("old"));
    EXPECT_TRUE(changes().holds("NORTH"));
    EXPECT_TRUE(changes().holds("Fresh"));
    // What the user put there stays, and the folder with it.
    EXPECT_TRUE(changes().holds("Kept"));
    EXPECT_TRUE(changes().isChanging("north"));
    EXPECT_FALSE(changes().isChanging("Other"));
}

// A folder's time can be set back, and a network file system may serve an old one: what decides whether a name is
// free is looked up on the disk, not in a listing kept while that time stayed the same.
TEST_F(FolderChangesTest, AFolderMadeBehindAKeptListingHoldsItsName) {
    const Path site = folder / "Site";
    const auto setBack = [&] {
        const timespec old[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, site.c_str(), old, 0), 0);
    };
    setBack();
    EXPECT_FALSE(changes().holds("photos"));
    fs::create_directory(site / "Photos");
    setBack();
    EXPECT_TRUE(changes().holds("photos"));
    // As spelt, only that spelling is it.
    EXPECT_TRUE(changes().holdsAsSpelt("Photos"));
    EXPECT_FALSE(changes().holdsAsSpelt("photos"));
}

// A change that fails is tried again by the next writer, and so is every later one of the same folder; the others are
// carried out.
TEST_F(FolderChangesTest, AChangeThatFailsWaitsForTheNextWriterWithThoseThatFollowIt) {
    folder.write("Site/North", "a file in the way");
    {
        SqlTransaction work = project.beginTransaction();
        networksAre({"North", "Old", "Fresh"});
        changes().move("Old", "North");
        changes().move("Kept", "Old");
        changes().make("Fresh");
        work.commit();
    }
    EXPECT_THAT(messages, ElementsAre(HasSubstr(R"(The folder "Old" of a network could not be renamed to "North", )"
                                                R"(which another folder or file holds already. It keeps its name )"
                                                R"(until one of the two is moved away)")));
    EXPECT_EQ(record(),
              fmt::format("move@{}/Old/North|move@{}/Kept/Old", folderIdentity("Old"), folderIdentity("Kept")));
    EXPECT_TRUE(folderExists(folder / "Site/Fresh"));

    fs::remove(folder / "Site/North");
    reopen();
    EXPECT_EQ(record(), std::nullopt);
    EXPECT_TRUE(fileExists(folder / "Site/North/raw1.txt"));
    EXPECT_TRUE(fileExists(folder / "Site/Old/raw2.txt"));
}

// The survey database may hold anything; no change leads out of the project's folder or onto its own files.
TEST_F(FolderChangesTest, ARecordLeadsToNoOtherFolder) {
    folder.write("outside/keep.txt", "keep");
    folder.write("Site/SurveyCache/kept.txt", "the project's own");
    project.setNamedValue("FolderChanges",
                          "remove/..|remove/../outside|remove/Survey.sqlite|remove/SurveyCache|move/Old/../outside/x|"
                          "make/a/b|eat/Old");
    reopen();
    EXPECT_EQ(record(), std::nullopt);
    EXPECT_TRUE(fileExists(folder / "outside/keep.txt"));
    EXPECT_TRUE(fileExists(folder / "Site/Old/raw1.txt"));
    EXPECT_TRUE(fileExists(folder / "Site/Survey.sqlite"));
    EXPECT_TRUE(fileExists(folder / "Site/SurveyCache/kept.txt"));
}

/// A record that names a change which no run of the program could have made, as the networks stand.
struct ForeignRecord {
    const char* name;
    const char* record;
};

void PrintTo(const ForeignRecord& foreign, std::ostream* out) {
    *out << foreign.name;
}

constexpr ForeignRecord kForeignRecords[] = {
    {"RemovalOfALiveNetworksFolder", "remove/Old/raw1.txt"},
    {"MoveOfALiveNetworksFolder", "move/Old/Stolen"},
    {"MoveToNoNetworksFolder", "move/Kept/Stolen"},
    {"RemovalThatSaysNotWhatItTakes", "remove/Old"},
    {"FolderOfNoNetwork", "make/Survey.sqlite-journal"},
    {"MoveToAnotherSpellingOfANetworksFolder", "move/Kept/old"},
};

class ForeignFolderChange : public FolderChangesTest, public testing::WithParamInterface<ForeignRecord> {};

TEST_P(ForeignFolderChange, StaysUndoneAndIsNamed) {
    networksAre({"Old"});
    const std::string before = folders();
    project.setNamedValue("FolderChanges", GetParam().record);
    reopen();
    EXPECT_EQ(folders(), before);
    EXPECT_FALSE(pathExists(folder / "Site/Stolen") || pathExists(folder / "Site/Survey.sqlite-journal"));
    EXPECT_THAT(messages, ElementsAre(HasSubstr(fmt::format("\"{}\", names no change", GetParam().record))));
    EXPECT_EQ(record(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Records, ForeignFolderChange, testing::ValuesIn(kForeignRecords),
                         testing::PrintToStringParamName());

// An earlier version recorded a removal without the files that it takes: the folder stays whole, and is named.
TEST_F(FolderChangesTest, ARemovalOfAnEarlierVersionLeavesTheFolderWhole) {
    const std::string before = folders();
    project.setNamedValue("FolderChanges", "remove/Kept");
    reopen();
    EXPECT_EQ(folders(), before);
    EXPECT_THAT(messages, ElementsAre(HasSubstr(R"("remove/Kept", does not name the files that it takes, as an )"
                                                R"(earlier version wrote it; it was not carried out, and the folder )"
                                                R"("Kept" stays with its files.)")));
    EXPECT_EQ(record(), std::nullopt);
}

// The version before this one listed the files of a removal by their time of modification, which a user sets back
// without thinking: such a removal is named and left, as those of other earlier versions are.
TEST_F(FolderChangesTest, ARemovalThatListsItsFilesByATimeThatCanBeSetLeavesTheFolderWhole) {
    struct stat raw {};
    ASSERT_EQ(::stat((folder / "Site/Kept/raw2.txt").c_str(), &raw), 0);
    const std::string stored = fmt::format("remove@{}/Kept/{}:{}:{}:raw2.txt", identityOf("Kept"), raw.st_ino,
                                           raw.st_size, raw.st_mtim.tv_sec * 1'000'000'000LL + raw.st_mtim.tv_nsec);
    const std::string before = folders();
    project.setNamedValue("FolderChanges", stored);
    reopen();
    EXPECT_EQ(folders(), before);
    EXPECT_THAT(messages,
                ElementsAre(HasSubstr(
                    R"(", names the files that it takes by a time that can be set back, as an earlier )"
                    R"(version wrote it; it was not carried out, and the folder "Kept" stays with its files)")));
    EXPECT_EQ(record(), std::nullopt);
}

// A run stopped after the removal took the files leaves its record; what the user puts in the folder since stays.
TEST_F(FolderChangesTest, ARemovalDoneAgainTakesOnlyWhatTheFolderHeldWhenItWasRecorded) {
    folder.write("Site/Old/raw3.txt", "raw");
    const std::string committed = recordOf([](FolderChanges& changes) { EXPECT_TRUE(changes.remove("Old")); });
    EXPECT_EQ(committed, fmt::format("remove@{}/Old/{}/{}", folderIdentity("Old"), listedAs("Old/raw1.txt"),
                                     listedAs("Old/raw3.txt")));
    fs::remove(folder / "Site/Old/raw1.txt");
    folder.write("Site/Old/mine.txt", "the user's");
    project.setNamedValue("FolderChanges", committed);
    reopen();
    EXPECT_EQ(folders(), "Kept: locked.txt photos raw2.txt\nOld: mine.txt\n");
    EXPECT_THAT(messages, ElementsAre(HasSubstr(R"(network's own files: "mine.txt".)")));
    EXPECT_EQ(record(), std::nullopt);
}

/// What becomes of a folder or a file between the work that recorded a change of it and the writer that carries it
/// out: another folder or file that takes its name is not the one that the change took.
struct TakenSince {
    const char* name;
    std::function<void(FolderChanges&)> change;
    std::initializer_list<const char*> networks;
    std::function<void(test::TempFolder&)> since;
    const char* after;
    const char* warning;
};

void PrintTo(const TakenSince& taken, std::ostream* out) {
    *out << taken.name;
}

const TakenSince kTakenSince[] = {
    {"RemovedFolderReplaced",
     [](FolderChanges& changes) { EXPECT_TRUE(changes.remove("Old")); },
     {},
     [](test::TempFolder& folder) {
         fs::rename(folder / "Site/Old", folder / "Site/Away");
         folder.write("Site/Old/raw1.txt", "the user's");
     },
     "Away: raw1.txt\nKept: locked.txt photos raw2.txt\nOld: raw1.txt\n",
     R"(, was not carried out: "Old" is not the folder that it took, and what lies there stays as it is.)"},
    {"RemovedFileWrittenAgain",
     [](FolderChanges& changes) { EXPECT_TRUE(changes.remove("Old")); },
     {},
     [](test::TempFolder& folder) { folder.write("Site/Old/raw1.txt", "the user's new work"); },
     "Kept: locked.txt photos raw2.txt\nOld: raw1.txt\n",
     R"(The folder "Old" of a deleted network stays in the project's folder, with what it holds besides the )"
     R"(network's own files: "raw1.txt".)"},
    {"RemovedFileMadeAnew",
     [](FolderChanges& changes) { EXPECT_TRUE(changes.remove("Old")); },
     {},
     [](test::TempFolder& folder) {
         fs::rename(folder / "Site/Old/raw1.txt", folder / "Site/Kept/raw1.txt");
         folder.write("Site/Old/raw1.txt", "raw");
         fs::last_write_time(folder / "Site/Old/raw1.txt", fs::last_write_time(folder / "Site/Kept/raw1.txt"));
     },
     "Kept: locked.txt photos raw1.txt raw2.txt\nOld: raw1.txt\n",
     R"(network's own files: "raw1.txt".)"},
    {"MovedFolderReplaced",
     [](FolderChanges& changes) { changes.move("Old", "North"); },
     {"North"},
     [](test::TempFolder& folder) {
         fs::rename(folder / "Site/Old", folder / "Site/Away");
         fs::create_directory(folder / "Site/Old");
     },
     "Away: raw1.txt\nKept: locked.txt photos raw2.txt\nOld:\n",
     R"(, was not carried out: "Old" is not the folder that it took, and what lies there stays as it is.)"},
    {"MovedFolderMovedAway",
     [](FolderChanges& changes) { changes.move("Old", "North"); },
     {"North"},
     [](test::TempFolder& folder) { fs::rename(folder / "Site/Old", folder / "Site/Away"); },
     "Away: raw1.txt\nKept: locked.txt photos raw2.txt\n",
     R"(, was not carried out: the folder "Old" that it renames is no longer there.)"},
};

class FolderTakenSince : public FolderChangesTest, public testing::WithParamInterface<TakenSince> {};

TEST_P(FolderTakenSince, StaysAsItIsAndIsNamed) {
    const std::string committed = recordOf(GetParam().change);
    networksAre(GetParam().networks);
    GetParam().since(folder);
    project.setNamedValue("FolderChanges", committed);
    reopen();
    EXPECT_EQ(folders(), GetParam().after);
    EXPECT_THAT(messages, ElementsAre(HasSubstr(GetParam().warning)));
    EXPECT_EQ(record(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Changes, FolderTakenSince, testing::ValuesIn(kTakenSince), testing::PrintToStringParamName());

// What an earlier version recorded names folders and files by their names alone, which another may have taken since.
TEST_F(FolderChangesTest, AChangeOfAnEarlierVersionIsNamedAndLeftUndone) {
    networksAre({"North"});
    const std::string before = folders();
    for (const char* change : {"move/Kept/North", "remove/Kept/raw2.txt", "remove/Kept/"}) {
        messages.clear();
        project.setNamedValue("FolderChanges", change);
        reopen();
        EXPECT_EQ(folders(), before) << change;
        EXPECT_THAT(messages, ElementsAre(fmt::format(
                                  "The project's record of a change of a network's folder, \"{}\", does not say "
                                  "which folder it takes, as an earlier version wrote it; it was not carried out, "
                                  "and the folder \"Kept\" stays as it is.",
                                  change)));
        EXPECT_EQ(record(), std::nullopt);
    }
}

// A drawing that the project records, whatever it staged beside a file, and the files of a project stay; a folder
// that moves takes the records of its drawings along.
TEST_F(FolderChangesTest, WhatTheProjectKeepsInANetworksFolderStays) {
    const std::string staged =
        stagedName("plan.drawing", "6B29FC40-CA47-1067-B31D-00DD010662DA", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    // The project in the folder is named after it.
    for (const std::string& file : {std::string("plan.drawing"), std::string("sub/deep.drawing"),
                                    std::string("Survey.sqlite"), std::string("North.log"), staged})
        folder.write(Path("Site/Old") / file, "kept");
    project.setNamedValue("DrawingStagedFile Old/plan.drawing", "");
    project.setNamedValue("DrawingStagedFile Old/sub/deep.drawing", "deep.drawing.staged");
    moveCommitted("Old", "North");
    EXPECT_EQ(project.getNamedValue<std::string>("DrawingStagedFile North/plan.drawing"), "");
    EXPECT_EQ(project.getNamedValue<std::string>("DrawingStagedFile North/sub/deep.drawing"), "deep.drawing.staged");
    EXPECT_EQ(project.getNamedValue<std::string>("DrawingStagedFile Old/plan.drawing"), std::nullopt);
    {
        SqlTransaction work = project.beginTransaction();
        EXPECT_TRUE(changes().remove("North"));
        networksAre({});
        work.commit();
    }
    EXPECT_EQ(
        folders(),
        fmt::format("Kept: locked.txt photos raw2.txt\nNorth: North.log plan.drawing {} sub Survey.sqlite\n", staged));
    // A long name is shortened.
    EXPECT_THAT(messages,
                ElementsAre(testing::ContainsRegex(
                    R"("North.log", "plan.drawing", "plan.drawing.6B29FC40[^"]*", "sub", "Survey.sqlite"\.)")));
}

// The records of the drawings follow a folder whose names are not all ASCII.
TEST_F(FolderChangesTest, AMovedFolderOfAnyNameTakesItsDrawingRecordsAlong) {
    folder.write("Site/Nörd/sub/plan.drawing", "kept");
    project.setNamedValue("DrawingStagedFile Nörd/sub/plan.drawing", "plan.drawing.staged");
    moveCommitted("Nörd", "Süd");
    EXPECT_EQ(project.getNamedValue<std::string>("DrawingStagedFile Süd/sub/plan.drawing"), "plan.drawing.staged");
    EXPECT_EQ(project.getNamedValue<std::string>("DrawingStagedFile Nörd/sub/plan.drawing"), std::nullopt);
    EXPECT_TRUE(fileExists(folder / "Site/Süd/sub/plan.drawing"));
}

// As a read-only project's folder is, a read-only folder of a network is left whole, for root too.
TEST_F(FolderChangesTest, AReadOnlyFolderStaysWhole) {
    const std::string committed = recordOf([](FolderChanges& changes) { EXPECT_TRUE(changes.remove("Old")); });
    ASSERT_TRUE(setReadOnly(folder / "Site/Old", true));
    {
        SqlTransaction work = project.beginTransaction();
        EXPECT_FALSE(changes().remove("Old"));
        EXPECT_EQ(record(), std::nullopt);
    }
    // One that became read-only after its removal was committed.
    project.setNamedValue("FolderChanges", committed);
    reopen();
    ASSERT_TRUE(setReadOnly(folder / "Site/Old", false));
    EXPECT_EQ(folders(), "Kept: locked.txt photos raw2.txt\nOld: raw1.txt\n");
    EXPECT_THAT(messages, ElementsAre(HasSubstr(R"(The folder "Old" of a deleted network stays in the project's )"
                                                R"(folder with its files, since it is read-only.)")));
    EXPECT_EQ(record(), std::nullopt);
}

}  // namespace
}  // namespace qorv
