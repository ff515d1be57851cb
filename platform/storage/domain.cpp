#include "storage/domain.h"

#include <cmath>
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

std::string ValueDomain::refusalOf(const SqlValue& value) const {
    if (!isNumeric()) return {};
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return takes(*whole) ? std::string() : outsideText();
    const auto* real = std::get_if<double>(&value);
    if (!real) return "no number";
    if (!std::isfinite(*real)) return "no finite number";
    if (!holds(*real)) return outsideText();
    return takes(*real) ? std::string() : "no whole number";
}

std::string ValueDomain::outsideText(double metresPerUnit, std::string_view unitName) const {
    if (!isLength() || metresPerUnit == 1) return outsideText();
    return outsideTextIn(metresPerUnit, unitName);
}

std::string ValueDomain::outsideTextIn(double storedPerUnit, std::string_view unitName) const {
    // Rounded toward the inside at a thousandth, so that either end is taken when it is typed back.
    const auto bound = [&](double stored, double inward) {
        const double shown =
            (inward > 0 ? std::ceil(stored / storedPerUnit * 1000) : std::floor(stored / storedPerUnit * 1000)) / 1000;
        return fmt::format("{:.3f}", shown);
    };
    return fmt::format("out of the range of {}, {} to {} {}", what, bound(least, 1), bound(most, -1), unitName);
}

std::string ValueDomain::outsideText() const {
    return fmt::format("out of the range of {}, {} to {}{}{}", what, boundText(least, least, most),
                       boundText(most, least, most), unit.empty() ? "" : " ", unit);
}

}  // namespace qorv
