/*
 * currentTime answers from one override shared by all threads while a StoppedClock sets it, else
 * from the system clock.
 */
#include "base/clock.h"

#include <array>
#include <ctime>

namespace qorv {
namespace {

std::optional<Time> stoppedAt;

}  // namespace

Time currentTime() {
    return stoppedAt ? *stoppedAt : std::chrono::system_clock::now();
}

std::string formatLocalTime(Time time, const char* pattern) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    std::array<char, 128> text{};
    if (!::localtime_r(&seconds, &local)) return {};
    // Text that does not fit in 128 bytes makes strftime return 0, which gives an empty string.
    return {text.data(), std::strftime(text.data(), text.size(), pattern, &local)};
}

StoppedClock::StoppedClock(Time time) : stopped_(stoppedAt, time) {}

}  // namespace qorv
