#include "project/file_commit.h"

#include <algorithm>

namespace qorv {

void FileCommit::join(Part part, std::function<void()> stage) {
    joined_.push_back({part, std::move(stage)});
}

void FileCommit::commit(const std::function<void()>& commitDatabase) {
    std::ranges::stable_sort(joined_, {}, &Joined::part);
    for (const Joined& file : joined_) file.stage();
    joined_.clear();
    if (commitDatabase) commitDatabase();
}

}  // namespace qorv
