#include "storage/domain.h"

#include <fmt/format.h>

namespace qorv {
namespace {

/// 1e12 rather than 1e+12, and a full circle to ten digits.
std::string boundText(double bound) {
    std::string text = fmt::format("{:.10g}", bound);
    if (const auto exponent = text.find("e+"); exponent != std::string::npos) text.erase(exponent + 1, 1);
    return text;
}

}  // namespace

std::string ValueDomain::outsideText() const {
    return fmt::format("out of the range of {}, {} to {}{}{}", what, boundText(least), boundText(most),
                       unit.empty() ? "" : " ", unit);
}

}  // namespace qorv
