/*
 * Checks the order in which a FileCommit stages files, commits the database and settles the files.
 * Each joined function stages one file and returns the function that settles it; here both only
 * note their step in a list.
 */
#include "project/file_commit.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

namespace qorv {
namespace {

using testing::ElementsAre;

/// A file that records its steps in `steps` under `name`.
std::function<FileCommit::Settle()> stager(std::vector<std::string>& steps, std::string name) {
    // The name is copied into both functions, which outlive this call; `steps` is held by
    // reference and has to outlive them.
    return [&steps, name] {
        steps.push_back("stage " + name);
        return [&steps, name] { steps.push_back("settle " + name); };
    };
}

TEST(FileCommit,
     StagesTheDrawingThenTheSideFileThenCommitsThenPutsThemInPlaceAndChangesTheFoldersWhateverOrderTheyJoinedIn) {
    std::vector<std::string> steps;
    FileCommit files;
    // Joined in the reverse of the expected order, so the result can only come from the parts
    // themselves.
    files.join(FileCommit::Part::NetworkFolders, stager(steps, "folders"));
    files.join(FileCommit::Part::SideFile, stager(steps, "side file"));
    files.join(FileCommit::Part::Drawing, stager(steps, "drawing"));
    files.commit([&] { steps.push_back("database"); });
    EXPECT_THAT(steps, ElementsAre("stage drawing", "stage side file", "stage folders", "database", "settle drawing",
                                   "settle side file", "settle folders"));
}

// Settling what was staged then deletes it, once the work is dropped.
TEST(FileCommit, AFileThatCannotBeStagedKeepsTheDatabaseFromCommitting) {
    std::vector<std::string> steps;
    FileCommit files;
    files.join(FileCommit::Part::Drawing, stager(steps, "drawing"));
    // The body only throws, so the return type has to be spelt out for the function to fit.
    files.join(FileCommit::Part::SideFile, []() -> FileCommit::Settle { throw std::runtime_error("full"); });
    EXPECT_THROW(files.commit([&] { steps.push_back("database"); }), std::runtime_error);
    // The drawing, staged before the failure, is still settled; the side file never returned a
    // settle function, and "database" is missing because the commit was not reached.
    EXPECT_THAT(steps, ElementsAre("stage drawing", "settle drawing"));
}

}  // namespace
}  // namespace qorv
