/*
 * Keeps one flag for each pixel of a sheet, row by row, so that new text can be tested against
 * what is already there. `take` moves the edges of a box into the frame, while `isFree` turns down
 * a box that is not strictly inside it, so both index only existing flags.
 */
#include "plot/occupancy.h"

#include <cmath>

namespace qorv {
namespace {

/// The pixel from `low` to `high` that is nearest to `position`. Unlike `std::clamp`, it has one for a NaN too.
std::size_t nearestPixel(double position, double low, double high) {
    return static_cast<std::size_t>(std::fmin(std::fmax(position, low), high));
}

}  // namespace

Occupancy::Occupancy(const Sheet& sheet)
    : frame_(sheet.frame()),
      width_(static_cast<std::size_t>(sheet.width())),
      taken_(width_ * static_cast<std::size_t>(sheet.height())) {}

void Occupancy::take(const Box& box) {
    const auto column = [&](double x) { return nearestPixel(x, frame_.left, frame_.right); };
    const auto row = [&](double y) { return nearestPixel(y, frame_.top, frame_.bottom); };
    for (std::size_t y = row(box.top); y <= row(box.bottom); ++y) {
        for (std::size_t x = column(box.left); x <= column(box.right); ++x) taken_[y * width_ + x] = true;
    }
}

bool Occupancy::isFree(const Box& box) const {
    // Negating the whole condition makes a NaN edge fail it too, so the casts below see only
    // positions within the frame.
    if (!(box.left > frame_.left && box.right < frame_.right && box.top > frame_.top && box.bottom < frame_.bottom)) {
        return false;
    }
    for (auto y = static_cast<std::size_t>(box.top); y <= static_cast<std::size_t>(box.bottom); ++y) {
        for (auto x = static_cast<std::size_t>(box.left); x <= static_cast<std::size_t>(box.right); ++x) {
            if (taken_[y * width_ + x]) return false;
        }
    }
    return true;
}

}  // namespace qorv
