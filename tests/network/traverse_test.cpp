/*
 * Checks how a traverse reads, stores and follows its list of stations. Station text is parsed
 * into point ids and written back in a tidy form, and ids can also be set directly. From the
 * stations and the two end points, the traverse then picks the setups that link each station to
 * the next.
 */
#include "network/traverse.h"

#include "network_fixture.h"

namespace qorv {
namespace {

using Traverse = test::NetworkTest;
using Validate = QorvSvTraverse::Validate;
using testing::ElementsAre;

TEST_F(Traverse, TheStationTextIsReadAndWrittenBackTidily) {
    // A named point has an id with the name key bit set, so A1 can stand in a list but cannot
    // bound a range.
    addPoint(kPointNameKeyBit, "A1");
    const std::pair<const char*, const char*> cases[] = {
        {"1-3,7,8,10", "1-3,7,8,10"},
        {"9-5", "5-9"},
        {"3,1-2", "3,1,2"},
        {"5,5", "5"},
        {"5-", ""},
        {"1-2-3", "2,3"},
        {"A1,100", "A1,100"},
        {"1-A1,4", "4"},
        {"1-4000000000", ""},
        {"5-Nowhere", "0"},
    };
    // One traverse serves all cases, so each text must replace the stations of the case before.
    // Runs of three or more are written as a range, shorter ones as a list, and the typed order is
    // kept between entries: 3,1-2 becomes 3,1,2.
    QorvSvTraverse traverse(&network());
    for (const auto& [typed, tidy] : cases) {
        traverse.setStationsText(typed);
        EXPECT_EQ(traverse.getStationsText(), tidy) << typed;
    }
}

TEST_F(Traverse, TheCurrentOneGoesWithItsOwnProjectOnly) {
    RecordId id = 0;
    {
        QorvSvTraverse traverse(&network());
        traverse.setName("Loop");
        ASSERT_OK(traverse.writeWithChangeReport());
        id = traverse.getId();
    }
    QorvSvTraverse::setCurrentTraverse(id);
    // Opening another project must leave the current network and traverse alone; reopening their
    // own project clears the traverse.
    ASSERT_OK(QorvSvProject(folder / "Other", "Other").openReadOnly());
    EXPECT_NE(QorvSvNetwork::getCurrentNetwork(), nullptr);
    EXPECT_EQ(QorvSvTraverse::getCurrentTraverseId(), id);
    reopen();
    EXPECT_EQ(QorvSvTraverse::getCurrentTraverse(), nullptr);
}

TEST_F(Traverse, AStationWhoseNameLooksLikeARangeSurvivesAReopen) {
    addPoint(kPointNameKeyBit, "CP-1");
    RecordId id = 0;
    {
        QorvSvTraverse traverse(&network());
        // The ids are set directly because CP-1 would read as a range in text. The same list must
        // come back from storage.
        traverse.setStationIds({7, kPointNameKeyBit});
        EXPECT_NE(traverse.writeWithChangeReport(), QorvSvStatus::Ok) << "it has no name";
        traverse.setName("Loop");
        ASSERT_OK(traverse.writeWithChangeReport());
        id = traverse.getId();
    }
    reopenNetwork();
    EXPECT_THAT(network().getTraverse(id)->getStationIds(), ElementsAre(7, kPointNameKeyBit));
}

TEST_F(Traverse, ItsSetupsSightThePreviousStationAndObserveTheNext) {
    const auto first = addSetup(1, 2);
    addShot(*first, 10, 90, 50);
    // Two decoys stand on station 10: this one observes the next point, 11, but sights 2 instead
    // of 1, and the following one sights 1 but observes 12.
    addShot(*addSetup(10, 2), 11, 10, 5);
    addShot(*addSetup(10, 1), 12, 10, 5);
    const auto second = addSetup(10, 1);
    addShot(*second, 11, 90, 20);

    QorvSvTraverse traverse(&network());
    traverse.setInitialBacksight(2);
    traverse.setInitialStation(1);
    traverse.setStationsText("10");
    traverse.setFinalForesight(11);
    EXPECT_THAT(traverse.getSetupIds().toVector(), ElementsAre(first->getId(), second->getId()));
    // Validation thins the range down to 1 and 10, the numbers a setup stands on here, although 2,
    // 11 and 12 lie inside it too.
    EXPECT_THAT(traverse.parseStationText("1-12", Validate::Yes), ElementsAre(1, 10));
}

}  // namespace
}  // namespace qorv
