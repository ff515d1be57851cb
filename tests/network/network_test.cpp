/*
 * Covers the network record itself: its name, folder, flags, order and queries, and the batch file
 * in its folder. Much of it turns on the link between name and folder. The folder is named after
 * the network, with a number added if the name is taken, and the project stores which folder it
 * gave under a NetworkFolder key with the network's id. Tests often call reopenNetwork before they
 * look, so that they see what was stored and not what the cached object remembers.
 */
#include <filesystem>
#include <fstream>

#include "figures/command_files.h"
#include "geometry/extents.h"
#include "network_fixture.h"
#include "storage/connection.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;
using Network = test::NetworkTest;
using Scope = QorvSvNetwork::Scope;
using testing::ElementsAre;

TEST_F(Network, ANameIsNeitherEmptyNorThatOfAnother) {
    QorvSvNetwork other(&project);
    // Names are trimmed and compared without regard to letter case. A name of blanks gives 43 and
    // one in use gives 44; a refused name is not taken on, so writing afterwards fails with 43. A
    // network may respell its own name.
    EXPECT_EQ(toUnderlying(other.setName("  ")), 43);
    EXPECT_EQ(toUnderlying(other.setName(" MAIN ")), 44);
    EXPECT_EQ(toUnderlying(other.write()), 43);
    EXPECT_OK(network().setName("MAIN"));
}

TEST_F(Network, NoNameLeadsItsFolderOutOfTheProjectOrOntoItsFiles) {
    for (const char* name : {".", "..", "../x", "a/b:c"}) {
        addNetwork(name);
        reopenNetwork();
        // The network keeps the name exactly as given, while its folder must be a direct child of
        // the project's. Comparing canonical paths resolves any dots, and canonical throws unless
        // the folder exists.
        const Path own = network().getFolderPath();
        EXPECT_EQ(network().getName(), name);
        EXPECT_EQ(fs::canonical(own).parent_path(), fs::canonical(folder / "Site")) << name;
    }
    // A plain file blocks a folder name just as a folder does.
    std::ofstream(folder / "Site" / "Notes") << "keep";
    ASSERT_OK(network().setName("Notes"));
    ASSERT_OK(network().write());
    EXPECT_EQ(network().getFolderPath(), folder / "Site" / "Notes.1");
    EXPECT_EQ(fs::file_size(folder / "Site" / "Notes"), 4U);
}

// What holds a name, the user's or the project's, gives the folder the next free one, whether the network is made or
// renamed.
TEST_F(Network, ANameInUseOrKeptByTheProjectGivesTheFolderTheNextFreeOne) {
    const Path site = folder / "Site";
    ASSERT_TRUE(createFolders(site / "Photos") && replaceFile(site / "Photos/a", "a") &&
                replaceFile(site / "Notes", "n"));
    // "Photos" and "Notes" are the user's, made above; "NOTES" shows that letter case does not
    // make a name free. "Fresh" is in nobody's way and stays without a number.
    const std::pair<std::string, std::string> cases[] = {
        {"Photos", "Photos.1"},
        {"NOTES", "NOTES.1"},
        {"Site.html", "Site.html.1"},
        {"site.LOG", "site.LOG.1"},
        {"Survey.sqlite", "Survey.sqlite.1"},
        {"surveycache", "surveycache.1"},
        {"Survey.notes", "Survey.notes.1"},
        {".Survey.sdxx.7.tmp", ".Survey.sdxx.7.tmp.1"},
        {"Fresh", "Fresh"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        addNetwork(name);
        EXPECT_EQ(network().getFolderPath(), site / expected);
        ASSERT_TRUE(network().erase() == QorvSvStatus::Ok && !pathExists(site / expected));
        QorvSvNetwork::setCurrentNetwork(0);

        // The same name reached by a rename must lead to the same folder as when the network was
        // made with it.
        addNetwork("Renamed");
        ASSERT_OK(network().setName(name));
        ASSERT_OK(network().write());
        reopenNetwork();
        EXPECT_EQ(network().getFolderPath(), site / expected);
        EXPECT_TRUE(folderExists(site / expected));
        ASSERT_OK(network().erase());
        QorvSvNetwork::setCurrentNetwork(0);
    }
    EXPECT_EQ(readFile(site / "Photos/a"), "a");
    EXPECT_EQ(readFile(site / "Notes"), "n");
}

TEST_F(Network, ANameTooLongForAFolderIsRefusedAndNothingIsWritten) {
    std::string accented;
    // This letter takes two bytes in UTF-8, so 130 of them are 260 bytes. The limit of 255 applies
    // to bytes, not characters, and both names exceed it.
    for (int letter = 0; letter < 130; ++letter) accented += "\u00e9";
    for (const std::string& name : {std::string(300, 'a'), accented}) {
        QorvSvNetwork added(&project);
        ASSERT_OK(added.setName(name));
        EXPECT_EQ(added.write(), QorvSvStatus::CreateFailed);
        // An id of 0 shows that no record was made.
        EXPECT_EQ(added.getId(), 0);
        EXPECT_THAT(added.folderProblem(name), testing::HasSubstr("too long"));

        ASSERT_OK(network().setName(name));
        EXPECT_EQ(network().write(), QorvSvStatus::CreateFailed);
        // The failed write also puts the old name back in the object, so it does not differ from
        // the stored record.
        EXPECT_EQ(network().getName(), "Main");
    }
    EXPECT_EQ(countRows("Network"), 1);
    EXPECT_EQ(network().folderProblem(std::string(255, 'a')), "");
}

// Another spelling of its folder is another folder, such as the user's.
TEST_F(Network, ItsFolderIsTheOneThatItsRecordNamesSpeltAsItStands) {
    const Path site = folder / "Site";
    const RecordId main = network().getId();
    ASSERT_TRUE(replaceFile(site / "Main/book.txt", "book"));
    // Two folders that differ only in case can exist side by side only where the file system tells
    // case apart. From here on "main" is the user's folder, and renaming the network to that
    // spelling must not lead to it.
    ASSERT_TRUE(createFolders(site / "main") && replaceFile(site / "main/mine.txt", "mine"));
    ASSERT_OK(network().setName("main"));
    ASSERT_OK(network().write());
    reopenNetwork();
    EXPECT_EQ(network().getFolderPath(), site / "Main");
    EXPECT_EQ(QorvSvNetwork::folderPathsOf(project), std::vector<Path>{site / "Main"});

    // One that was removed by hand is not found under another spelling either.
    addNetwork("South");
    // The record still says "South", and that is the path the network keeps reporting even though
    // only "SOUTH" is there. Erasing then has no folder to remove and must leave the other one
    // alone.
    fs::remove_all(site / "South");
    ASSERT_TRUE(createFolders(site / "SOUTH") && replaceFile(site / "SOUTH/mine.txt", "mine"));
    reopenNetwork();
    EXPECT_EQ(network().getFolderPath(), site / "South");
    ASSERT_OK(network().erase());

    // The current network was just erased, so the first one is selected again by the id kept at
    // the start.
    QorvSvNetwork::setCurrentNetwork(main);
    ASSERT_OK(network().erase());
    EXPECT_EQ(readFile(site / "main/mine.txt"), "mine");
    EXPECT_EQ(readFile(site / "SOUTH/mine.txt"), "mine");
    EXPECT_FALSE(pathExists(site / "Main"));
}

// The project gives a network's folder the network's name, or that name numbered, in any letter case. A record of any
// other folder, such as the user's or another network's, is named, and neither a rename nor a delete reaches it.
TEST_F(Network, ARecordOfAFolderThatTheProjectNeverGivesItIsNamedAndNotFollowed) {
    const Path site = folder / "Site";
    addNetwork("South");
    // Most of these look like the folder of "Main" without being a name the project gives:
    // "Main.0" and "Main.01" are not numbers it would add, and "Mainland" merely begins alike. The
    // rest point to the user's folder, to another network's or out of the project.
    const std::string records[] = {"Photos", "South",    "Main.0",   "Main.01",   "Main.x",
                                   "Main.",  "Mainland", "Main.1.1", "../Photos", (site / "Photos").string()};
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        const Path named = site / record;
        ASSERT_TRUE(createFolders(named) && replaceFile(named / "mine.txt", record));
        // Stores the record as the network's folder, replacing what the project wrote there.
        const auto forge = [&](RecordId id) {
            project.executeStatement("INSERT OR REPLACE INTO [NamedValue] VALUES (?,?)",
                                     fmt::format("NetworkFolder{}", id), record);
        };
        // Looked up in each round because the network is erased and made again at the end, which
        // gives it another record.
        const RecordId id = QorvSvNetwork::findByName(project, "Main")->getId();
        forge(id);
        // Only the messages of the coming reopening may count, not those of an earlier round.
        messages.clear();
        QorvSvNetwork::setCurrentNetwork(id);
        reopenNetwork();
        EXPECT_EQ(network().getFolderPath(), site / "Main");
        // The message has to name both the key and the value. Only the absolute path can be longer
        // than 20 characters, and its beginning is enough.
        EXPECT_THAT(messages, testing::Contains(testing::AllOf(testing::HasSubstr(fmt::format("NetworkFolder{}", id)),
                                                               testing::HasSubstr(record.substr(0, 20)))));
        EXPECT_THAT(QorvSvNetwork::folderPathsOf(project), testing::Contains(site / "Main"));

        // The rename must move "Main" and not the folder that the record names.
        ASSERT_OK(network().setName("Nord"));
        ASSERT_OK(network().write());
        EXPECT_TRUE(folderExists(site / "Nord"));
        ASSERT_OK(network().setName("Main"));
        ASSERT_OK(network().write());
        // The renames may have stored a proper record, so the wrong one is put back before the
        // delete is tried.
        forge(id);
        reopenNetwork();
        ASSERT_OK(network().erase());
        EXPECT_FALSE(pathExists(site / "Main"));
        EXPECT_EQ(readFile(named / "mine.txt"), record);
        EXPECT_TRUE(folderExists(site / "South"));
        addNetwork("Main");
    }
}

// A network named as a file that the project keeps has a numbered folder; should its record be gone, the file that its
// name leads to is still no folder of the user's in the way.
TEST_F(Network, ANetworkWhoseRecordIsGoneIsNeverToldToMoveAFileOfTheProjectAway) {
    const Path site = folder / "Site";
    for (const char* name : {"Survey.sqlite", "Survey.sdxx", "Site.log"}) {
        SCOPED_TRACE(name);
        const RecordId id = addNetwork(name);
        ASSERT_EQ(network().getFolderPath(), site / (std::string(name) + ".1"));
        ASSERT_TRUE(replaceFile(network().getFolderPath() / "raw.txt", "raw"));
        // Without the record the network's name is all that is left to go by, and that name leads
        // to a file of the project.
        project.executeStatement("DELETE FROM [NamedValue] WHERE [Name]=?", fmt::format("NetworkFolder{}", id));
        reopenNetwork();
        EXPECT_EQ(network().folderProblem("Renamed"), "");
        ASSERT_OK(network().setName("Renamed"));
        EXPECT_OK(network().write());
        EXPECT_TRUE(fileExists(site / name));
        // Nothing ties the numbered folder to the network any more, so the rename leaves it and
        // its contents where they were.
        EXPECT_EQ(readFile(site / (std::string(name) + ".1") / "raw.txt"), "raw");
        ASSERT_OK(network().erase());
        QorvSvNetwork::setCurrentNetwork(0);
        // The test clears away the leftover folder itself.
        fs::remove_all(site / (std::string(name) + ".1"));
    }
}

TEST_F(Network, ARenameTakesTheFolderAlong) {
    std::ofstream(network().getFolderPath() / "book.txt") << "text";
    // The second name changes only the letter case, which must work as a rename too and keep the
    // contents.
    for (const char* name : {"North", "NORTH"}) {
        ASSERT_OK(network().setName(name));
        ASSERT_OK(network().write());
        reopenNetwork();
        EXPECT_EQ(network().getName(), name);
        EXPECT_TRUE(fs::exists(network().getFolderPath() / "book.txt"));
    }
    EXPECT_FALSE(fs::exists(folder / "Site" / "Main"));
}

// Its folder is already the one that the new name would get, so nothing is moved.
TEST_F(Network, AFolderThatTookANumberStaysWhereTheNewNameWouldPutItToo) {
    const Path site = folder / "Site";
    ASSERT_TRUE(createFolders(site / "a_b") && replaceFile(site / "a_b/mine.txt", "mine"));
    addNetwork("a/b");
    ASSERT_EQ(network().getFolderPath(), site / "a_b.1");
    ASSERT_TRUE(replaceFile(site / "a_b.1/book.txt", "book"));
    // Each of these names gives "a_b" apart from letter case, since the characters a folder cannot
    // have become underscores. That name is still taken, so the number 1 would be the outcome
    // again.
    for (const char* name : {"A/B", "a:b", "A:b"}) {
        SCOPED_TRACE(name);
        ASSERT_OK(network().setName(name));
        ASSERT_OK(network().write());
        reopenNetwork();
        EXPECT_EQ(network().getFolderPath(), site / "a_b.1");
        EXPECT_EQ(readFile(site / "a_b.1/book.txt"), "book");
    }
    // Only the letter case changes, though the name alone is free again.
    fs::remove_all(site / "a_b");
    ASSERT_OK(network().setName("a:B"));
    ASSERT_OK(network().write());
    reopenNetwork();
    EXPECT_EQ(network().getFolderPath(), site / "a_b.1");
    EXPECT_EQ(readFile(site / "a_b.1/book.txt"), "book");
}

TEST_F(Network, ItsFlagsSaveThemselvesAndTogetherStartAnUpdate) {
    const auto shot = addShot(*addSetup(1, 2), 10, 90, 50);
    // The text passed to countRows goes on with a condition after the table name. The network is
    // never written here, so a count of 1 shows that the flag stored itself.
    EXPECT_EQ(countRows("Network WHERE NeedsUpdate"), 1);
    network().setAutomaticUpdate(true);
    shot->setData1(60);
    // Writing the shot marks the network as in need of an update, and with automatic updates on
    // that runs at once: the point moves to 1060 and the flag is off again.
    ASSERT_OK(shot->write());
    EXPECT_TRUE(isAt(10, {1060, 2000, 100}));
    EXPECT_EQ(countRows("Network WHERE AutomaticUpdate AND NOT NeedsUpdate"), 1);
}

TEST_F(Network, MovingOneKeepsTheOrderOfTheOthers) {
    // Joins each name with its order number, as in "B0 C1 Main2", so that a gap or a repeated
    // number shows up along with a wrong sequence.
    const auto order = [&] {
        return *project.queryValue<std::string>(
            "SELECT group_concat(Name || [Order], ' ') FROM "
            "(SELECT * FROM Network ORDER BY [Order])");
    };
    addNetwork("B");
    addNetwork("C");
    ASSERT_OK(QorvSvNetwork::findByName(project, "main")->moveToOrder(QorvSvNetwork::kLastOrder));
    EXPECT_EQ(order(), "B0 C1 Main2");
    ASSERT_OK(QorvSvNetwork::findByName(project, "Main")->moveToOrder(0));
    EXPECT_EQ(order(), "B0 Main1 C2");
}

TEST_F(Network, QueriesTellItsRecordsFromItsShotsAndFromOtherNetworks) {
    addKnownPoint(3, {900, 1900, kSvUnsetValue}, CoordinateKind::Sideshot);
    const auto setup = addSetup(1, 2);
    const RecordId shot = addShot(*setup, 2, 0, 100)->getId();
    // Holds on to the first network, because addNetwork makes the new one current and network()
    // then returns that.
    const Ref<QorvSvNetwork> main(&network());
    addNetwork("Other");
    EXPECT_TRUE(network().isEmpty());
    // From point 1 the backsight 3 lies south west, at azimuth 225. Adding 135 gives north, so
    // this shot also ends at point 2.
    addShot(*addSetup(1, 3), 2, 135, 100);

    EXPECT_THAT(main->getSetupIds().toVector(), ElementsAre(setup->getId()));
    EXPECT_THAT(main->getNetworkObservationPointMasksA(), ElementsAre(1, 2));
    EXPECT_THAT(main->getNetworkObservationPointMasksB(), ElementsAre(3));
    EXPECT_EQ(main->getObservationArrayA(Reload::Yes).value->size(), 2U);
    // Within the network only the shot to point 2 is listed, not the record of its coordinates.
    // Across all networks there are three: that record and one shot from each network.
    EXPECT_THAT(main->getObservationIdsOfPoint(2, Scope::ThisNetwork).value.toVector(), ElementsAre(shot));
    EXPECT_EQ(main->getObservationIdsOfPoint(2, Scope::AllNetworks).value.size(), 3U);
    // Point 3 has a record but no shot, and an empty result is reported through the status.
    EXPECT_EQ(main->getObservationIdsOfPoint(3, Scope::ThisNetwork).status, QorvSvStatus::NetworkNotFound);

    Extents extents;
    main->getExtents(extents);
    // The elevation that point 3 lacks counts as 0 here, not as the unset value.
    EXPECT_EQ(extents.min(), (Point3d{900, 1900, 0}));
    EXPECT_EQ(extents.max(), (Point3d{1000, 2100, 100}));
}

TEST_F(Network, ListingTheShotsOfAPointRewritesNone) {
    addShot(*addSetup(1, 2), 10, 90, 50);
    // Reopening empties the cache, so the listing has to load the shot from the database. A
    // revision still at 1 shows that loading did not write it back.
    reopenNetwork();
    EXPECT_EQ(network().getObservationsOfPoint(10, Scope::ThisNetwork).value.size(), 1U);
    EXPECT_EQ(countRows("Observation WHERE Point=10 AND StationPoint=1 AND BacksightPoint=2 AND Revision=1"), 1);
}

TEST_F(Network, NewPointsJoinTheCurrentOneUntilItsProjectCloses) {
    EXPECT_EQ(addPoint(20).getNetworkId(), network().getId());
    // Reopening closes the project and with it the choice of a current network, so the next point
    // belongs to none.
    reopen();
    EXPECT_EQ(QorvSvNetwork::getCurrentNetwork(), nullptr);
    EXPECT_EQ(addPoint(21).getNetworkId(), 0U);
}

TEST_F(Network, TheBatchFileStaysInTheNetworksFolder) {
    const CommandFileFlags oneLine{CommandFileFlag::WriteLine, CommandFileFlag::Close};
    // A name that climbs out of the folder, with either kind of slash, is refused, as is an empty
    // one. The plain name below is accepted and its line gets a line break.
    for (const char* name : {"../batch.txt", "..\\batch.txt", "..", ""}) {
        settings().setBatchFileName(name);
        EXPECT_FALSE(appendToBatchFile(oneLine, "STN 1")) << name;
    }
    settings().setBatchFileName("batch.txt");
    ASSERT_TRUE(appendToBatchFile(oneLine, "STN 1"));
    EXPECT_EQ(readFile(network().getFolderPath() / "batch.txt"), "STN 1\n");
}

// A folder that the open work makes is there only once the work commits; one that was removed by hand is made again.
TEST_F(Network, TheBatchFileGoesInAFolderThatIsThere) {
    const CommandFileFlags oneLine{CommandFileFlag::WriteLine, CommandFileFlag::Close};
    settings().setBatchFileName("batch.txt");
    {
        SqlTransaction work = project.beginTransaction();
        addNetwork("Fresh");
        // Until the commit the folder does not exist, and the refused call must not create it
        // early, or a rollback would leave a folder without a network.
        EXPECT_FALSE(appendToBatchFile(oneLine, "STN 1"));
        EXPECT_FALSE(pathExists(folder / "Site/Fresh"));
        work.commit();
    }
    ASSERT_TRUE(folderExists(folder / "Site/Fresh"));
    // Removing succeeds only for an empty folder, so this also relies on the refused call having
    // left no file. The next call makes the folder again before it writes.
    fs::remove(folder / "Site/Fresh");
    ASSERT_TRUE(appendToBatchFile(oneLine, "STN 2"));
    EXPECT_EQ(readFile(folder / "Site/Fresh/batch.txt"), "STN 2\n");
}

}  // namespace
}  // namespace qorv
