/*
 * Lays out the paper of a plot and writes what is printed on it besides the drawing. The
 * constructor fixes the scale, the centre of the ground and the frame, and `place` and the printed
 * parts all work from these. `background` opens the SVG element and leaves it open, so its caller
 * must add the drawing and close it. The sheet refers to the options without copying them, so they
 * must outlive it.
 */
#include "plot/sheet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/core.h>

#include "plot/plot.h"

namespace qorv {
namespace {

/// Between the paper's edge and the border, and between the border and the drawing.
constexpr double kMargin = 36;
constexpr double kPadding = 64;
constexpr double kFooter = 64;
constexpr double kNarrowestFrame = 720;
constexpr double kLowestFrame = 280;
constexpr double kGridSpacing = 220;
constexpr double kLongestScaleBar = 260;
/// What a sheet shows of the ground round a single point.
constexpr double kSpanOfAPoint = 10;

/// The largest of 1, 2 or 5 times a power of ten that does not exceed `limit`.
double roundStep(double limit) {
    // The limit must be above zero for its logarithm to exist. A limit of 37 has the decade 10; 50
    // is too much and 20 is not, so the step is 20.
    const double decade = std::pow(10, std::floor(std::log10(limit)));
    return decade * (limit >= 5 * decade ? 5 : limit >= 2 * decade ? 2 : 1);
}

std::string_view symbolOf(HostUnit unit) {
    switch (unit) {
    case HostUnit::Meter: return "m";
    case HostUnit::Foot: return "ft";
    case HostUnit::UsSurveyFoot: return "US ft";
    default: return "units";
    }
}

/// False when there is nothing, and when a coordinate is infinite, not a number, or too large to subtract.
bool canBeFitted(const Extents& ground) {
    if (ground.isEmpty()) return false;
    const Vector2d span = ground.max().plan() - ground.min().plan();
    return std::isfinite(span.x) && std::isfinite(span.y);
}

/// The multiples of `step` that lie well within `reach` of `centre`.
std::vector<double> gridValues(double centre, double reach, double step) {
    constexpr int kMostLines = 500;
    std::vector<double> values;
    const double first = std::ceil((centre - reach) / step);
    // Each value is computed from its index, so rounding errors do not add up along the grid. The
    // cap also ends the loop where values are so large that adding `i` no longer changes them. A
    // negative reach gives no lines.
    for (int i = 0; i < kMostLines && (first + i) * step <= centre + reach; ++i) values.push_back((first + i) * step);
    return values;
}

}  // namespace

Sheet::Sheet(const Extents& ground, const PlotOptions& options, HostUnit unit) : options_(options), unit_(unit) {
    Vector2d span;
    // Ground that cannot be fitted leaves the span and the centre at their defaults, and still
    // gets a sheet of the smallest frame.
    if (canBeFitted(ground)) {
        span = ground.max().plan() - ground.min().plan();
        groundCentre_ = ground.min().plan() + span / 2;
    }
    const double longest = std::max(span.x, span.y);
    // Ground of 200 by 100 units at size 1400 gets 7 pixels to the unit. With the padding its
    // frame is 1528 by 828 pixels, and with margins and footer the sheet is 1600 by 964. A span
    // within the tolerance would make the scale explode, so a fixed one replaces it.
    scale_ = options.size / (longest > kTolerance ? longest : kSpanOfAPoint);
    frame_ = {kMargin, kMargin, kMargin + std::ceil(std::max(span.x * scale_ + 2 * kPadding, kNarrowestFrame)),
              kMargin + std::ceil(std::max(span.y * scale_ + 2 * kPadding, kLowestFrame))};
    width_ = frame_.right + kMargin;
    height_ = frame_.bottom + kFooter + kMargin;
}

Point2d Sheet::place(Point2d ground) const {
    const Vector2d offset = (ground - groundCentre_) * scale_;
    // Sheet positions grow downwards and northings upwards, hence the minus for y.
    return {(frame_.left + frame_.right) / 2 + offset.x, (frame_.top + frame_.bottom) / 2 - offset.y};
}

std::string Sheet::background() const {
    const std::string title = escapeForSvg(options_.title);
    std::string svg = fmt::format(
        R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}" font-family="sans-serif">
<title>{2}</title>
<rect width="{0}" height="{1}" fill="#fff"/>
)",
        width_, height_, title);
    // SVG paints later elements over earlier ones, so the grid comes before the border.
    if (options_.isPlan) svg += grid() + scaleBar() + northArrow();
    return svg +
           fmt::format(R"(<path d="M{0} {1}H{2}V{4}H{0}ZM{0} {3}H{2}" fill="none" stroke="#222" stroke-width="1.5"/>
<text x="{5}" y="{6}" font-size="20" font-weight="bold" fill="#222">{7}</text>
)",
                       frame_.left, frame_.top, frame_.right, frame_.bottom, frame_.bottom + kFooter, frame_.left + 18,
                       frame_.bottom + kFooter / 2 + 7, title);
}

std::string Sheet::grid() const {
    constexpr double kLabelRoom = 44;
    // At 7 pixels to the unit the limit is 31.4 units, so lines stand 20 units or 140 pixels
    // apart.
    const double step = roundStep(kGridSpacing / scale_);
    // Just enough decimals to tell neighbouring lines apart: none for a step of 20, one for 0.5
    // and two for 0.05.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step))));
    // Half the frame in ground units, less some room that keeps the outermost labels away from the
    // corners.
    const auto reach = [&](double pixels) { return (pixels / 2 - kLabelRoom) / scale_; };

    std::string lines;
    std::string labels;
    for (const double easting : gridValues(groundCentre_.x, reach(frame_.right - frame_.left), step)) {
        const double x = place({easting, 0}).x;
        lines += fmt::format("M{:.1f} {}V{}", x, frame_.top, frame_.bottom);
        labels += fmt::format("<text x=\"{:.1f}\" y=\"{}\">E {:.{}f}</text>\n", x, frame_.top - 8, easting, decimals);
    }
    for (const double northing : gridValues(groundCentre_.y, reach(frame_.bottom - frame_.top), step)) {
        const double y = place({0, northing}).y;
        lines += fmt::format("M{} {:.1f}H{}", frame_.left, y, frame_.right);
        labels += fmt::format("<text transform=\"translate({} {:.1f}) rotate(-90)\">N {:.{}f}</text>\n",
                              frame_.left - 8, y, northing, decimals);
    }
    return fmt::format(R"(<path d="{}" fill="none" stroke="#e4e4e4"/>
<g font-size="11" fill="#666" text-anchor="middle">
{}</g>
)",
                       lines, labels);
}

std::string Sheet::scaleBar() const {
    // The bar is a round length of at most 260 pixels. At 7 pixels to the unit that is 20 units,
    // drawn 140 pixels long and marked at 0, 10 and 20.
    const double length = roundStep(kLongestScaleBar / scale_);
    const double pixels = length * scale_;
    return fmt::format(R"svg(<g transform="translate({0:.1f} {1})" font-size="11" fill="#222" text-anchor="middle">
<rect width="{2:.1f}" height="6" fill="none" stroke="#222"/><rect width="{3:.1f}" height="6"/>
<text y="-6">0</text><text x="{3:.1f}" y="-6">{4:g}</text><text x="{2:.1f}" y="-6">{5:g} {6}</text>
</g>
)svg",
                       frame_.right - 100 - pixels, frame_.bottom + kFooter / 2 + 4, pixels, pixels / 2, length / 2,
                       length, symbolOf(unit_));
}

std::string Sheet::northArrow() const {
    return fmt::format(R"svg(<g transform="translate({} {})" fill="#222">
<path d="M0 -8L8 22L0 15L-8 22Z" fill="none" stroke="#222"/><path d="M0 -8V15L-8 22Z"/>
<text y="-12" font-size="13" font-weight="bold" text-anchor="middle">N</text>
</g>
)svg",
                       frame_.right - 36, frame_.bottom + kFooter / 2);
}

std::string escapeForSvg(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        // Without the cast, the bytes of a multibyte UTF-8 character would be negative where
        // `char` is signed, and would turn into blanks.
        default: escaped += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
        }
    }
    return escaped;
}

}  // namespace qorv
