#include "storage/domain.h"

#include <cstdlib>

#include <fmt/format.h>

namespace qorv {
namespace {

/// 1e12 rather than 1e+12, and a full circle to ten digits, unless those would say a value outside [least, most]:
/// what a message gives is taken when it is typed back.
std::string boundText(double bound, double least, double most) {
    std::string text = fmt::format("{:.10g}", bound);
    if (const double shown = std::strtod(text.c_str(), nullptr); shown < least || shown > most)
        text = fmt::format("{}", bound);
    if (const auto exponent = text.find("e+"); exponent != std::string::npos) text.erase(exponent + 1, 1);
    return text;
}

}  // namespace

std::string ValueDomain::outsideText() const {
    return fmt::format("out of the range of {}, {} to {}{}{}", what, boundText(least, least, most),
                       boundText(most, least, most), unit.empty() ? "" : " ", unit);
}

}  // namespace qorv
