#include "project/file_commit.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

namespace qorv {
namespace {

using testing::ElementsAre;

TEST(FileCommit, StagesTheDrawingThenTheSideFileThenCommitsWhateverOrderTheyJoinedIn) {
    std::vector<std::string> steps;
    FileCommit files;
    files.join(FileCommit::Part::SideFile, [&] { steps.push_back("side file"); });
    files.join(FileCommit::Part::Drawing, [&] { steps.push_back("drawing"); });
    files.commit([&] { steps.push_back("database"); });
    EXPECT_THAT(steps, ElementsAre("drawing", "side file", "database"));
}

TEST(FileCommit, AFileThatCannotBeStagedKeepsTheDatabaseFromCommitting) {
    std::vector<std::string> steps;
    FileCommit files;
    files.join(FileCommit::Part::Drawing, [] { throw std::runtime_error("full"); });
    files.join(FileCommit::Part::SideFile, [&] { steps.push_back("side file"); });
    EXPECT_THROW(files.commit([&] { steps.push_back("database"); }), std::runtime_error);
    EXPECT_THAT(steps, testing::IsEmpty());
}

}  // namespace
}  // namespace qorv
