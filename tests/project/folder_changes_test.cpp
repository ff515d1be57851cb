#include "project/folder_changes.h"

#include <filesystem>
#include <functional>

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
};

struct ChangeCase {
    const char* name;
    std::function<void(FolderChanges&)> change;
    const char* after;
    const char* warning = "";
};

void PrintTo(const ChangeCase& change, std::ostream* out) {
    *out << change.name;
}

const ChangeCase kChangeCases[] = {
    {"Make", [](FolderChanges& changes) { changes.make("New"); },
     "Kept: locked.txt photos raw2.txt\nNew:\nOld: raw1.txt\n"},
    {"Move", [](FolderChanges& changes) { changes.move("Old", "North"); },
     "Kept: locked.txt photos raw2.txt\nNorth: raw1.txt\n"},
    {"Remove", [](FolderChanges& changes) { changes.remove("Old"); }, "Kept: locked.txt photos raw2.txt\n"},
    {"RemoveWhatTheUserPutThere", [](FolderChanges& changes) { changes.remove("Kept"); },
     "Kept: locked.txt photos\nOld: raw1.txt\n",
     R"(The folder "Kept" of a deleted network stays in the project's folder, with what was put there by hand: )"
     R"("locked.txt", "photos".)"},
    // Each in turn, in the order in which they were made.
    {"RemoveThenMoveIntoItsPlace",
     [](FolderChanges& changes) {
         changes.remove("Old");
         changes.make("Second");
         changes.move("Second", "Old");
     },
     "Kept: locked.txt photos raw2.txt\nOld:\n"},
};

class FolderChange : public FolderChangesTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(FolderChange, IsCarriedOutOnlyOnceTheWorkIsCommitted) {
    const std::string before = folders();
    {
        SqlTransaction work = project.beginTransaction();
        GetParam().change(changes());
    }
    EXPECT_EQ(folders(), before) << "rolled back";
    EXPECT_EQ(record(), std::nullopt);

    SqlTransaction work = project.beginTransaction();
    GetParam().change(changes());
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
    std::string committed;
    {
        SqlTransaction work = project.beginTransaction();
        GetParam().change(changes());
        committed = record().value();
    }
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
    changes().remove("Kept");
    changes().make("Fresh");
    EXPECT_FALSE(changes().holds("old"));
    EXPECT_TRUE(changes().holds("NORTH"));
    EXPECT_TRUE(changes().holds("Fresh"));
    // What the user put there stays, and the folder with it.
    EXPECT_TRUE(changes().holds("Kept"));
    EXPECT_TRUE(changes().isChanging("north"));
    EXPECT_FALSE(changes().isChanging("Other"));
}

// A change that fails is tried again by the next writer, and so is every later one of the same folder; the others are
// carried out.
TEST_F(FolderChangesTest, AChangeThatFailsWaitsForTheNextWriterWithThoseThatFollowIt) {
    folder.write("Site/North", "a file in the way");
    {
        SqlTransaction work = project.beginTransaction();
        changes().move("Old", "North");
        changes().move("Old", "Later");
        changes().make("Fresh");
        work.commit();
    }
    EXPECT_THAT(messages, ElementsAre(HasSubstr(R"(The folder "Old" of a network could not be renamed to "North")")));
    EXPECT_EQ(record(), "move/Old/North|move/Old/Later");
    EXPECT_TRUE(folderExists(folder / "Site/Fresh"));

    fs::remove(folder / "Site/North");
    reopen();
    EXPECT_EQ(record(), std::nullopt);
    EXPECT_TRUE(fileExists(folder / "Site/North/raw1.txt"));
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

}  // namespace
}  // namespace qorv
