/*
 * Runs the catalogues of equipment, figure prefixes and code sets against real files in a
 * temporary folder. The fixture points the settings at that folder, writes the database Crew and
 * opens it through the shared collection. The tests then compare what three places hold: the
 * record in hand, the open database and the file read anew. A record keeps its edits to itself
 * until save(), which either brings them into the open database and its file or reports why not.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "catalog/equipment.h"
#include "catalog/figure_prefix.h"
#include "linework/code_definition_catalog.h"
#include "settings/user_settings.h"
#include "support/module.h"
#include "support/temp_folder.h"

namespace qorv {
namespace {

using enum QorvSvStatus;
using Names = std::vector<std::string>;

/// Catalogues in a folder of their own, with the equipment database "Crew" open: "Sample" and "Robot".
class Catalog : public testing::Test {
protected:
    // The settings must name the folder before a database is created or opened, since databases
    // are found by name in it. A new one has the row Sample of itself; Robot becomes the second,
    // its name trimmed of blanks. The record is saved into the database and the database into its
    // file before the collection opens it.
    Catalog() {
        settings.setEquipmentDbPath(folder.path());
        settings.setFigurePrefixDbPath(folder.path());
        settings.setF2FDefinitionPath(folder.path());
        settings.setEquipmentDbName("Crew");
        QorvSvEquipmentDbXDef created("Crew", IfFileMissing::Create);
        QorvSvEquipmentRecord robot(created, *created.addEquipment());
        robot.setName("  Robot ");
        robot.setPrismConstant(-0.0344);
        EXPECT_EQ(robot.save(), Ok);
        EXPECT_EQ(created.save(), Ok);
        EXPECT_EQ(collection.openCurrentDatabase(crew), Ok);
    }

    /// The database as its file has it now.
    QorvSvEquipmentDbXDef& stored() {
        EXPECT_EQ(reread.loadFrom(file), Ok);
        return reread;
    }

    // Members are built in this order and destroyed in reverse: the folder and the module stand
    // before the settings and the collection are fetched, and crew is let go while both are still
    // there.
    test::TempFolder folder;
    test::LoadedModule loaded;
    QorvSvUserSettings& settings = *QorvSvUserSettings::getCurrent();
    QorvSvEquipmentMemDbCol& collection = *QorvSvEquipmentMemDbCol::getInstance();
    Path file = folder / "Crew.edb_xdef";
    QorvSvEquipmentMemDbRef crew;
    QorvSvEquipmentDbXDef reread;
};

TEST_F(Catalog, EditsStayPrivateUntilSaved) {
    QorvSvEquipmentRecord robot = crew->findRecordByName("ROBOT");
    // A second record on the same row, which shows what the open database holds while robot is
    // being edited.
    const QorvSvEquipmentRecord live(*crew, robot.getId());
    robot.setEdmPpm(9);
    EXPECT_EQ(live.getEdmPpm(), 5);
    EXPECT_EQ(robot.reload(), Ok);
    EXPECT_EQ(robot.getEdmPpm(), 5);

    robot.setEdmPpm(1.5);
    EXPECT_EQ(robot.save(), Ok);
    EXPECT_EQ(live.getEdmPpm(), 1.5);
    EXPECT_EQ(stored().findRecordByName("Robot").getEdmPpm(), 1.5);
    EXPECT_EQ(stored().findRecordByName("Robot").getRevision(), 1u);
}

TEST_F(Catalog, ARefusedSaveChangesNothingAndKeepsTheEdit) {
    const auto bytes = readFile(file);
    // One record has a row that was saved before, the other a row that was added but never saved;
    // only the first one's name is in getNames() below.
    for (QorvSvEquipmentRecord record : {crew->findRecordByName("Robot"), {*crew, *crew->addEquipment()}}) {
        record.setName("  ");
        EXPECT_EQ(record.save(), EquipmentNameEmpty);
        record.setName("SAMPLE");
        EXPECT_EQ(record.save(), EquipmentNameDuplicate);
        EXPECT_EQ(record.getName(), "SAMPLE");
    }
    EXPECT_EQ(crew->getNames(), (Names{"Sample", "Robot"}));
    EXPECT_EQ(readFile(file), bytes);
}

TEST_F(Catalog, AnEditThatCannotBeWrittenIsReported) {
    QorvSvEquipmentRecord robot = crew->findRecordByName("Robot");
    robot.setName("Renamed");
    {
        const auto lock = FileLock::tryLock(file);
        EXPECT_EQ(robot.save(), EquipmentFileReadOnly);
        EXPECT_EQ(robot.remove(), EquipmentFileReadOnly);
        EXPECT_EQ(reread.loadFrom(file), EquipmentFileLocked);
    }
    setReadOnly(file, true);
    // stored() loads the file after it became read-only, so reread knows it and refuses at once,
    // while crew was loaded earlier and finds out only when the write fails.
    EXPECT_EQ(stored().findRecordByName("Robot").remove(), EquipmentFileReadOnly);
    EXPECT_EQ(QorvSvEquipmentRecord(reread, *reread.addEquipment()).save(), EquipmentFileReadOnly);
    EXPECT_EQ(crew->getNames(), reread.getNames());
    EXPECT_EQ(robot.save(), FileWriteFailed) << "the file became read-only after it was loaded";
}

TEST_F(Catalog, TheIdOfADeletedRowIsNotHandedOutAgain) {
    QorvSvEquipmentRecord added(*crew, *crew->addEquipment());
    added.copyValuesFrom(crew->findRecordByName("Robot"));
    added.setName("Second robot");
    ASSERT_EQ(added.save(), Ok);
    // Sample and Robot took the ids 1 and 2, and after the deletion below the next id is 4, not 3
    // again.
    EXPECT_EQ(added.getId(), 3u);
    EXPECT_EQ(added.getPrismConstant(), -0.0344);

    EXPECT_EQ(added.remove(), Ok);
    EXPECT_EQ(stored().getNames(), (Names{"Sample", "Robot"}));
    EXPECT_EQ(crew->nextId(), 4u);
    // The record outlives its row: it reads as Unknown and refuses edits.
    EXPECT_EQ(added.getEdm(), EdmMounting::Unknown);
    EXPECT_FALSE(added.setEdmMm(1));
    EXPECT_EQ(added.remove(), EquipmentNotFound);
}

TEST_F(Catalog, AnOpenDatabaseIsSharedUntilItsLastReferenceGoes) {
    QorvSvEquipmentMemDbRef second;
    ASSERT_EQ(collection.openDatabase("crew", second), Ok);
    EXPECT_EQ(second.get(), crew.get());

    const std::string bytes = *readFile(file);
    removeFile(file);
    crew = {};
    EXPECT_TRUE(second->hasEquipmentNamed("Robot"));

    folder.write(file, replaceAll(bytes, "Robot", "Level"));
    // The last reference goes here, so the next open reads the changed file, in which Robot is
    // called Level.
    second = {};
    ASSERT_EQ(collection.openDatabase("Crew", second), Ok);
    EXPECT_TRUE(second->hasEquipmentNamed("Level"));
}

TEST_F(Catalog, OpeningRefusesBadNamesAndBadFiles) {
    folder.write("Cut.edb_xdef", readFile(file)->substr(0, 500));
    ASSERT_EQ(QorvSvLwCodeDefinitionF2F_XDef().saveAs(folder / "Codes"), LwStatus::Ok);
    ASSERT_TRUE(copyFile(folder / "Codes.f2f_xdef", folder / "Foreign.edb_xdef"));
    // This path leads back to the very file of Crew, and is refused all the same, because a name
    // may not hold a folder.
    const std::string roundabout = "../" + folder.path().filename().string() + "/Crew";

    const std::pair<std::string, QorvSvStatus> cases[] = {
        {"", EquipmentNameEmpty},     {"None", EquipmentFileNotFound},  {roundabout, EquipmentFileNameInvalid},
        {"Cut", EquipmentFileFailed}, {"Foreign", EquipmentFileFailed},
    };
    for (const auto& [name, expected] : cases) {
        QorvSvEquipmentMemDbRef reference;
        EXPECT_EQ(collection.openDatabase(name, reference), expected) << name;
        EXPECT_FALSE(reference.isValid());
    }

    QorvSvStatus status = Ok;
    const QorvSvFigurePrefixDbXDef outside(roundabout, IfFileMissing::Create, &status);
    EXPECT_EQ(status, PrefixFileNameInvalid);

    QorvSvEquipmentDbXDef cut("Cut");
    EXPECT_EQ(cut.load(), EquipmentFileFailed);
    // A database that failed to load will not save either, which keeps the 500 bytes that are left
    // from being overwritten.
    EXPECT_EQ(cut.save(), EquipmentFileFailed);
    EXPECT_EQ(readFile(cut.getFilePath())->size(), 500u);
}

TEST_F(Catalog, ListsTheFolderThatTheSettingsName) {
    for (const char* name : {"b.EDB_XDEF", "Old.edb_xdef.bak", "z.f2f_xdef", "A.f2f_xdef", "a.f2f_xdef"})
        folder.write(name, "");
    setReadOnly(file, true);
    // Extensions match in either case and the .bak file is left out; below, A and a count as one
    // name, so that with z there are 2.
    EXPECT_EQ(collection.getCatalogNames(), (Names{"b", "Crew"}));
    EXPECT_EQ(QorvSvLwCodeDefinitionF2F_XDefCol::getCollection()->getNames().size(), 2u);

    CatalogItem item{.name = "CREW"};
    ASSERT_TRUE(collection.lookupCatalogItem(item));
    EXPECT_TRUE(item.name == "Crew" && item.present && !item.writable);
    removeFile(file);
    ASSERT_TRUE(collection.lookupCatalogItem(item, CatalogLookup::Refresh));
    EXPECT_FALSE(item.present);

    settings.setEquipmentDbPath(folder / "new");
    EXPECT_EQ(collection.getCatalogNames(), Names());
    EXPECT_EQ(settings.save(), Ok);
    EXPECT_TRUE(fileExists(folder / "new/Sample.edb_xdef"));

    settings.setEquipmentDbPath(folder / "NEW");
    EXPECT_EQ(collection.getCatalogNames(), Names());
}

TEST_F(Catalog, ReadsTheDefaultEquipment) {
    SvEquipmentValues values;
    settings.setDefaultEquipmentName("robot");
    EXPECT_EQ(collection.readDefaultEquipment(values), Ok);
    EXPECT_TRUE(values ==
                (SvEquipmentValues{
                    .prismConstant = -0.0344, .verticalAngleType = VerticalAngleType::Unspecified, .name = "Robot"}));

    settings.setDefaultEquipmentName("Lost");
    EXPECT_EQ(collection.readDefaultEquipment(values), EquipmentNotFound);
    // A failed read sets the values back to their defaults instead of leaving Robot's.
    EXPECT_TRUE(values == SvEquipmentValues());

    settings.setDefaultEquipmentName("");
    EXPECT_EQ(collection.readDefaultEquipment(values), Ok);
    EXPECT_EQ(settings.getDefaultEquipmentName(), "Sample");
    EXPECT_TRUE(settings.hasDefaultEquipment());
}

TEST_F(Catalog, TheLongestMatchingPrefixWins) {
    QorvSvFigurePrefixDbXDef prefixes("Roads", IfFileMissing::Create);
    QorvSvFigurePrefixRecord match;
    EXPECT_EQ(prefixes.matchPrefix("EP1", match), PrefixNotFound);
    EXPECT_FALSE(match.isBound());

    for (const char* name : {"*", "ep", "EPX", "E?", "B?", "?Y", "**"}) {
        QorvSvFigurePrefixRecord prefix(prefixes, *prefixes.addFigurePrefix());
        prefix.setName(name);
        ASSERT_EQ(prefix.save(), Ok);
    }
    // EPX12 fits ep too, but EPX is longer. EP fits ep, E? and **, and BY fits B?, ?Y and **, all
    // of two characters; each goes to the one added first. BX1 goes to **, so B? does not stretch
    // over a third character.
    const std::pair<const char*, const char*> cases[] = {
        {"EPX12", "EPX"}, {"EP7", "ep"}, {"EP", "ep"}, {"BX", "B?"}, {"BY", "B?"}, {"BX1", "**"},
    };
    for (const auto& [figure, prefix] : cases) {
        EXPECT_EQ(prefixes.matchPrefix(figure, match), Ok);
        EXPECT_EQ(match.getName(), prefix) << figure;
    }
}

}  // namespace
}  // namespace qorv
