/*
 * Checks list helpers that count positions from one and change the list they are given.
 */
#include "project/util/c_list.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

using Numbers = SvCList<int>;

TEST(CList, PositionsCountFromOne) {
    Numbers list{1, 2};
    // Position 0 is refused, while one past the end, such as 99, appends.
    EXPECT_FALSE(cListInsertAt(list, 9, 0));
    EXPECT_TRUE(cListInsertAt(list, 3, 99));
    EXPECT_TRUE(cListInsertAt(list, 0, 1));
    EXPECT_FALSE(cListRemoveAt(list, 5));
    EXPECT_FALSE(cListRemoveItem(list, 7));
    // Taking the sublist also removes it from the list, leaving 0 and 3.
    EXPECT_EQ(cListSublist(list, 2, 3), (Numbers{1, 2}));
    EXPECT_EQ(list, (Numbers{0, 3}));
}

TEST(CList, MovesARangeBeforeItsDestination) {
    // Destinations use the numbering before the move; 6 means after the last item, and 3, inside
    // the range, changes nothing.
    const std::pair<int, Numbers> cases[] = {
        {1, {2, 3, 1, 4, 5}}, {3, {1, 2, 3, 4, 5}}, {5, {1, 4, 2, 3, 5}}, {6, {1, 4, 5, 2, 3}}};
    for (const auto& [destination, expected] : cases) {
        Numbers list{1, 2, 3, 4, 5};
        cListMoveRange(list, 2, 3, destination);
        EXPECT_EQ(list, expected) << destination;
    }
}

TEST(CList, TokensReplaceTheContent) {
    SvCList<std::string> list{"old"};
    cListAddTokens(list, ";a;;b c", "; ");
    EXPECT_EQ(list, (SvCList<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace qorv
