#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "base/scope.h"

namespace qorv {

using Time = std::chrono::system_clock::time_point;

Time currentTime();

/// `time` in the local zone, laid out by a `strftime` pattern.
std::string formatLocalTime(Time time, const char* pattern = "%Y-%m-%d %H:%M:%S");

/// Makes `currentTime` answer `time` until the scope ends.
class [[nodiscard]] StoppedClock {
public:
    explicit StoppedClock(Time time);

private:
    ScopedValue<std::optional<Time>> stopped_;
};

}  // namespace qorv
