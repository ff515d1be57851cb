#pragma once

#include <cstddef>
#include <vector>

#include "plot/sheet.h"

namespace qorv {

/// Which pixels of a sheet are taken by markers and text.
class Occupancy {
public:
    explicit Occupancy(const Sheet& sheet);

    void take(const Box& box);
    /// Within the frame, and clear of all that was taken.
    bool isFree(const Box& box) const;

private:
    Box frame_;
    std::size_t width_;
    std::vector<bool> taken_;
};

}  // namespace qorv
