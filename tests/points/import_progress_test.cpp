#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/services.h"
#include "base/scope.h"
#include "points/import/import_entry.h"
#include "points_fixture.h"
#include "settings/import_settings.h"

namespace qorv {
namespace {

class ImportProgress : public test::PointsTest {};

// A large import spends seconds on its groups after the last point: a meter left at its end would look stuck.
TEST_F(ImportProgress, TheGroupsAreSavedAsAStepOfTheirOwnAfterTheLastPoint) {
    constexpr int kPoints = 25'000;  // more than one batch of list rows
    std::string text;
    for (int number = 1; number <= kPoints; ++number) text += fmt::format("{},{},{},1\n", number, number, 2 * number);

    std::vector<std::pair<std::string, std::int64_t>> shown;
    QorvSv::setProgressCallbacks(
        {}, [&](std::int64_t position) { shown.emplace_back(QorvSv::getProgressLabel(), position); }, {}, {});
    const ScopeExit unhook([] { QorvSv::setProgressCallbacks({}, {}, {}, {}); });
    QorvSvTransientImportSettings options;
    options.setPointFileFormat("PNEZD");
    options.setFileList({folder.write("day1.txt", text)});
    QorvSvIdList events;
    ASSERT_OK(importPointFiles(options, nullptr, &project, nullptr, &drawing, events));

    const std::string saving = fmt::format("Saving the groups of {} points", kPoints);
    const auto firstSave = std::ranges::find(shown, saving, &std::pair<std::string, std::int64_t>::first);
    ASSERT_NE(firstSave, shown.end());
    EXPECT_EQ(firstSave->second, 0);
    EXPECT_TRUE(std::ranges::all_of(firstSave, shown.end(), [&](const auto& step) { return step.first == saving; }));
    EXPECT_GT(shown.end() - firstSave, 3);
    // The event's list, its group and the file's group.
    EXPECT_EQ(shown.back().second, 3 * kPoints);
    EXPECT_EQ(countRows("List"), 3 * kPoints);
}

}  // namespace
}  // namespace qorv
