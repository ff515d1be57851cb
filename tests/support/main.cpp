/*
 * Runs the tests with a listener that points the home and temporary folder variables into a new
 * folder before each test and removes it afterwards.
 */
#include <cstdlib>
#include <optional>

#include <gmock/gmock.h>

#include "support/temp_folder.h"

namespace {

/// Gives every test a user data folder and a temporary folder of its own.
class Isolation : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        folder_.emplace();
        ::setenv("VELMORA_HOME", (*folder_ / "home").c_str(), 1);
        ::setenv("TMPDIR", folder_->path().c_str(), 1);
    }

    // TMPDIR goes back to the parent first, so it never names a removed folder.
    void OnTestEnd(const testing::TestInfo&) override {
        ::setenv("TMPDIR", folder_->path().parent_path().c_str(), 1);
        folder_.reset();
    }

    std::optional<qorv::test::TempFolder> folder_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // The listener list takes ownership and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
    return RUN_ALL_TESTS();
}
