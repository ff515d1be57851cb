/*
 * Pins how the id list, the point marker and the point identifier table treat zeros, duplicates,
 * absent values and taken keys; each test builds its own containers.
 */
#include "project/id_list.h"

#include <gmock/gmock.h>

#include "project/point_identifier_table.h"

namespace qorv {
namespace {

using testing::ElementsAre;

TEST(IdList, KeepsOrderAndDuplicatesButNoZero) {
    QorvSvIdList ids;
    ids.addAll(std::vector<RecordId>{7, 0, 3, 7});
    ids.addAllUnique(QorvSvIdList{3, 9});
    // The zero is dropped, and of 3 and 9 only 9 is new. Position 2 is the last 7, counted from
    // zero, and reading past the end gives 0.
    EXPECT_THAT(ids, ElementsAre(7, 3, 7, 9));
    EXPECT_EQ(ids.indexOf(7), 2);
    EXPECT_EQ(ids.indexOf(8), std::nullopt);
    EXPECT_EQ(ids.getAt(4), 0);

    // Takes out the first 7 and leaves 3, 7, 9, so position 3 is then past the end and removeAt
    // changes nothing.
    ids.remove(7);
    ids.removeAt(3);
    EXPECT_THAT(ids, ElementsAre(3, 7, 9));
    EXPECT_FALSE(ids.contains(7));
    EXPECT_TRUE(QorvSvIdList(std::vector<RecordId>{0}).contains(0));
}

TEST(PointMarker, IsAnOrderedSetAcrossItsWords) {
    QorvSvPointMarker marker{UINT32_MAX, 64, 0, 63, 5, 64, 1000};
    marker.remove(1000);
    marker.remove(6);
    EXPECT_THAT(marker, ElementsAre(5, 63, 64, UINT32_MAX));
    EXPECT_EQ(marker.size(), 4);
    EXPECT_EQ(marker.firstFreeFrom(4), 4);
    // 63 and 64 are taken, so the search moves on to 65.
    EXPECT_EQ(marker.firstFreeFrom(63), 65);
    for (std::uint32_t number = 1; number < 192; ++number) marker.add(number);
    EXPECT_EQ(marker.firstFreeFrom(1), 192);
}

TEST(PointIdentifierTable, RefusesTakenKeysAndTranslatesBothWays) {
    QorvSvPointIdentifierTable table;
    EXPECT_TRUE(table.add({12, 1012, "", ""}));
    EXPECT_TRUE(table.add({0, 1013, "OAK", "OAK.1"}));
    // The first three repeat 12, 1012 or OAK.1, which are taken; the others carry a zero number. A
    // refused record leaves no trace, so 14 stays unknown.
    for (const QorvSvPointResolutionRecord& refused : std::vector<QorvSvPointResolutionRecord>{
             {12, 2012, "", ""}, {14, 1012, "", ""}, {14, 2014, "ELM", "OAK.1"}, {14, 0, "", ""}, {0, 2014, "", ""}})
        EXPECT_FALSE(table.add(refused));
    EXPECT_EQ(table.findByOriginalNumber(14), nullptr);

    std::string name = "OAK";
    PointNumber number = 99;
    // No record has 99, so the name decides; further down 1012 wins over OAK.1, which belongs to
    // the other record.
    ASSERT_TRUE(table.getResolved(name, number));
    EXPECT_EQ(std::pair(name, number), std::pair(std::string("OAK.1"), 1013U));
    number = 1012;
    ASSERT_TRUE(table.getOriginal(name, number));
    EXPECT_EQ(std::pair(name, number), std::pair(std::string(), 12U));
}

}  // namespace
}  // namespace qorv
