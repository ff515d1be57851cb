/*
 * Checks wildcard scores, progress steps, message pumping and status texts.
 */
#include "app/services.h"

#include <gmock/gmock.h>

#include "app/checks.h"
#include "base/input.h"

namespace qorv {
namespace {

// The upper 16 bits of a score count characters matched outside a star, the lower 16 the literal
// ones: "?ab" matches three, two of them literal, hence 0x30002. "é" counts as one character.
TEST(Wildcards, ScoreCountsMatchedAndLiteralCharacters) {
    const struct {
        const char* pattern;
        const char* text;
        std::optional<std::uint32_t> score;
    } cases[] = {
        {"*.f2f_xdef", "Codes.f2f_xdef", 0x90009},
        {"?ab", "xab", 0x30002},
        {"?ab", "éab", 0x30002},
        {"*", "anything", 0},
        {"ab**", "ab", 0x20002},
        {"*ab", "aab", 0x30003},  // The first "a" was matched and given up.
        {"ab", "abc", std::nullopt},
        {"a*c", "ab", std::nullopt},
        {"EP", "ep", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(wildcardMatch(c.pattern, c.text), c.score) << c.pattern << ' ' << c.text;
    EXPECT_TRUE(wildcardMatchNoCase("EP*", "ep1"));
}

TEST(Progress, StepGrowsWithTheCount) {
    // Pairs on both sides of a limit, 1000 and 1001, and a huge count that shows the step stays at
    // 10000.
    const std::pair<int, int> cases[] = {{0, 1},        {1000, 1},        {1001, 10},
                                         {100000, 100}, {1000001, 10000}, {2000000000, 10000}};
    for (const auto& [count, step] : cases) EXPECT_EQ(progressStepForCount(count), step) << count;
}

TEST(Progress, PumpingLeavesTimeForTheWork) {
    int waiting = 40;
    setMessageDispatcher([&] { return waiting > 0 && waiting-- > 0; });
    pumpMessages();
    // Removed before `waiting`, which it refers to, goes out of scope.
    setMessageDispatcher({});
    // Of 40 messages 31 were taken, so pumping stops with some still waiting.
    EXPECT_EQ(waiting, 9);
}

TEST(StatusMessages, EveryStatusHasOneAndOthersShowTheirNumber) {
    for (int code = 1; code <= 104; ++code) {
        // The text for an unknown status contains its number, so one without digits shows that the
        // code has its own.
        EXPECT_THAT(QorvSv::getStatusMessage(static_cast<QorvSvStatus>(code)), testing::MatchesRegex("[^0-9]+\\."));
    }
    EXPECT_THAT(QorvSv::getStatusMessage(static_cast<QorvSvStatus>(-1)), testing::HasSubstr("-1"));
}

}  // namespace
}  // namespace qorv
