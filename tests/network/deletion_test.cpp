/*
 * Erases or clears the network "Second" and checks that exactly its own data goes. The two
 * networks are entangled on purpose: "Second" has its setup on point 10, which a shot of "Main"
 * made, so a delete that followed points instead of ownership would damage "Main". Other tests
 * cover the folder on disk, which must go with its network but not take along files that belong to
 * something else, and the points that are computed again once a shot or an adjustment is gone.
 */
#include <filesystem>
#include <fstream>

#include "network/traverse.h"
#include "network_fixture.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;

/// "Main", with a setup and a shot, and the current network "Second", which has those and a traverse.
class Deletion : public test::NetworkTest {
protected:
    // Shot 10 lands at (1050, 2000). From there the backsight to point 1 looks west, so 90 degrees
    // clockwise is north and 20 m gives point 20 at (1050, 2020).
    Deletion() {
        addShot(*addSetup(1, 2), 10, 90, 50);
        addNetwork("Second");
        addKnownPoint(3, {0, 0, 0});
        addShot(*addSetup(10, 1), 20, 90, 20);
        QorvSvTraverse traverse(&network());
        traverse.setName("Loop");
        EXPECT_OK(traverse.writeWithChangeReport());
    }

    // The three observations left are the records of known points 1 and 2 and the shot to 10. The
    // inner SELECT sorts the points so that group_concat joins them in the order of their ids.
    void expectOnlyTheDataOfMain() {
        EXPECT_EQ(project.queryValue<std::string>("SELECT group_concat(Number) FROM (SELECT * FROM Point ORDER BY Id)"),
                  "1,2,10");
        EXPECT_EQ(countRows("Observation"), 3);
        EXPECT_EQ(countRows("Setup"), 1);
        EXPECT_EQ(countRows("Traverse"), 0);
    }
};

TEST_F(Deletion, ClearingTakesItsOwnPointsAndKeepsTheNetwork) {
    ASSERT_OK(network().clearNetwork(true));
    expectOnlyTheDataOfMain();
    EXPECT_EQ(countRows("Network"), 2);
    EXPECT_TRUE(fs::exists(folder / "Site" / "Second"));
}

TEST_F(Deletion, DeletingLeavesNoFolderBehindEvenWithAutomaticUpdates) {
    network().setAutomaticUpdate(true);
    std::ofstream(network().getFolderPath() / "book.txt") << "text";
    ASSERT_OK(network().erase());
    QorvSvNetwork::setCurrentNetwork(0);
    expectOnlyTheDataOfMain();
    EXPECT_EQ(countRows("Network"), 1);
    EXPECT_FALSE(fs::exists(folder / "Site" / "Second"));
}

TEST_F(Deletion, AMissingFolderDoesNotStopIt) {
    fs::remove_all(network().getFolderPath());
    ASSERT_OK(network().erase());
    expectOnlyTheDataOfMain();
}

// The network's own row is made impossible to delete. The setups, the points and the file must all
// survive, so the folder may be removed only when the database work has succeeded.
TEST_F(Deletion, OneThatFailsKeepsEverything) {
    const Path book = network().getFolderPath() / "book.txt";
    std::ofstream(book) << "text";
    failOn("DELETE ON Network");
    EXPECT_EQ(network().erase(), QorvSvStatus::DatabaseError);
    EXPECT_EQ(countRows("Setup"), 2);
    EXPECT_TRUE(isAt(20, {1050, 2020, 100}));
    EXPECT_TRUE(fs::exists(book));
}

// The name is written straight into the table, past the checks of setName, and the reopening makes
// the network read it from there. Erasing must succeed all the same and leave the file that the
// name, taken as a path, would lead to.
TEST_F(Deletion, AStoredNameCannotReachTheFilesOfOthers) {
    const std::pair<std::string, Path> cases[] = {
        {".", folder / "Site" / "notes.txt"},
        {"../Other", folder / "Other" / "notes.txt"},
        {"SurveyCache", folder / "Site" / "SurveyCache" / "notes.txt"},
        {"main", folder / "Site" / "Main" / "notes.txt"},
    };
    for (const auto& [name, file] : cases) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "keep";
        project.executeStatement("UPDATE Network SET Name=? WHERE Id=?", name, addNetwork("Doomed"));
        reopenNetwork();
        EXPECT_OK(network().erase());
        EXPECT_TRUE(fs::exists(file)) << name;
    }
}

// Two shots to point 20 are averaged: 20 m and 30 m north give 25, hence 2025. Erasing the second
// brings back 2020 without an explicit update.
TEST_F(Deletion, AnAutomaticUpdateNoLongerCountsAnErasedShot) {
    const auto outlier = addShot(*network().getSetup(network().getLastSetupId()), 20, 90, 30);
    network().setAutomaticUpdate(true);
    EXPECT_TRUE(isAt(20, {1050, 2025, 100}));
    ASSERT_OK(outlier->erase());
    EXPECT_TRUE(isAt(20, {1050, 2020, 100}));
}

TEST_F(Deletion, TakingBackAnAdjustmentKeepsRealControl) {
    // Adds a role to the plan coordinate record that the point already has, keeping its other
    // roles.
    const auto addRole = [&](PointNumber point, ObservationRole role) {
        const auto record =
            network().getObservation(network().runCachedCommand(point, ObservationRole::PlanCoordinates).getAt(0));
        record->setMask(record->getMask() | role);
        EXPECT_OK(record->write());
    };
    // Point 70 is control only through the role that an adjustment gives, whereas point 3 was
    // entered as control. Clearing must undo the first and spare the second, though both carry
    // CoordinateSource.
    addKnownPoint(70, {1, 2, 3}, CoordinateKind::Plain);
    addRole(70, ObservationRole::AdjustedControl);
    addRole(70, ObservationRole::CoordinateSource);
    addRole(3, ObservationRole::CoordinateSource);
    ASSERT_TRUE(stored(70).isControlPoint());

    ASSERT_OK(network().clearContents());
    EXPECT_FALSE(network().hasCoordinateSourceRecords());
    EXPECT_EQ(network().findPointCoordinateRecordId(70), 0);
    EXPECT_FALSE(stored(70).isControlPoint());
    EXPECT_TRUE(stored(3).isControlPoint());
}

TEST_F(Deletion, AFolderThatOnlyLooksLikeItsOwnKeepsItsFiles) {
    const Path site = project.getFolder();
    const auto keep = [&](const char* name) {
        return createFolders(site / name) && replaceFile(site / name / "a", "a");
    };
    ASSERT_TRUE(keep("Photos"));
    addNetwork("Photos");
    // This folder has a name of the numbered kind that networks get, but it was made by hand. Only
    // "Photos.1" belongs to the network.
    ASSERT_TRUE(keep("Photos.2"));
    reopenNetwork();
    EXPECT_EQ(network().getFolderPath(), site / "Photos.1");

    ASSERT_OK(network().erase());
    EXPECT_FALSE(pathExists(site / "Photos.1"));
    EXPECT_TRUE(fileExists(site / "Photos/a") && fileExists(site / "Photos.2/a"));
}

}  // namespace
}  // namespace qorv
