/*
 * Replaces the first run of x's in a label with a number, reading the decimals from the x's behind
 * the point and the unit from the mark that follows. Any step that fails returns the text
 * unchanged.
 */
#include "points/import/kvn/value_template.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/text.h"

namespace qorv {
namespace {

struct TemplateUnit {
    std::string_view mark;
    double perHundredthOfFoot;
    double perMillimeter;
};

// The first match wins, so "mm" must stand before "m", which would otherwise match it and then be
// rejected.
constexpr std::array kUnits{
    TemplateUnit{" ", 1, 1},      TemplateUnit{"'", 0.01, 0.00328083}, TemplateUnit{"\"", 0.12, 0.03936996},
    TemplateUnit{"mm", 3.048, 1}, TemplateUnit{"m", 0.003048, 0.001},
};

/// The unit whose mark starts `text`. An "m" must end its word.
const TemplateUnit* unitAt(std::string_view text) {
    const auto unit = std::ranges::find_if(kUnits, [&](const TemplateUnit& u) { return text.starts_with(u.mark); });
    if (unit == kUnits.end() || (unit->mark == "m" && text.size() > 1 && text[1] != ' ')) return nullptr;
    return &*unit;
}

}  // namespace

std::string fillValueTemplate(std::string_view text, std::int32_t value, KvnValueUnit valueUnit) {
    // A single x is no placeholder, but a longer run is consumed whole.
    const std::size_t start = text.find("xx");
    if (start == text.npos) return std::string(text);

    std::string_view rest = trimLeft(text.substr(start), "x");
    std::size_t decimals = 0;
    if (rest.starts_with('.')) {
        const std::string_view fraction = rest.substr(1);
        rest = trimLeft(fraction, "x");
        decimals = fraction.size() - rest.size();
    }
    // A text that ends right behind its x's has no mark, not even a blank, and so stays as it is.
    const TemplateUnit* unit = unitAt(rest);
    if (!unit) return std::string(text);

    // For "xx.x'", 1234 hundredths of a foot become 12.34 and print as 12.3.
    const double scaled =
        value * (valueUnit == KvnValueUnit::Millimeters ? unit->perMillimeter : unit->perHundredthOfFoot);
    // Without decimals, halves round away from zero: 12.5 gives 13 and -12.5 gives -13, since the
    // cast cuts toward zero.
    const std::string number = decimals > 0
                                   ? fmt::format("{:.{}f}", scaled, decimals)
                                   : std::to_string(static_cast<std::int64_t>(scaled + (value < 0 ? -0.5 : 0.5)));
    return fmt::format("{}{}{}", text.substr(0, start), number, rest);
}

}  // namespace qorv
