#include "project/file_commit.h"

#include <algorithm>
#include <utility>

#include "base/scope.h"

namespace qorv {

void FileCommit::join(Part part, std::function<Settle()> stage) {
    joined_.push_back({part, std::move(stage)});
}

void FileCommit::commit(const std::function<void()>& commitDatabase) {
    std::ranges::stable_sort(joined_, {}, &Joined::part);
    std::vector<Settle> staged;
    // After a failure the work is still open, and what was staged is deleted once the caller drops it.
    const ScopeExit settle([&] {
        for (const Settle& file : staged) file();
    });
    for (const Joined& file : std::exchange(joined_, {}))
        if (Settle settles = file.stage()) staged.push_back(std::move(settles));
    if (commitDatabase) commitDatabase();
}

}  // namespace qorv
