#pragma once

#include <string>
#include <string_view>

#include "base/units.h"
#include "geometry/extents.h"

namespace qorv {

struct PlotOptions;

/// A rectangle of the sheet. Sheet positions are pixels from the top left corner.
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static Box around(Point2d centre, double reach) {
        return {centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach};
    }
};

/// The paper of a plot: where the ground lies on it, and what is printed round that.
class Sheet {
public:
    Sheet(const Extents& ground, const PlotOptions& options, HostUnit unit);

    double width() const { return width_; }
    double height() const { return height_; }
    /// The area within the border.
    const Box& frame() const { return frame_; }
    /// Pixels to the drawing unit.
    double scale() const { return scale_; }
    Point2d place(Point2d ground) const;

    /// The start of the SVG document, with all that lies beneath the drawing.
    std::string background() const;

private:
    std::string grid() const;
    std::string scaleBar() const;
    std::string northArrow() const;

    const PlotOptions& options_;
    HostUnit unit_;
    Point2d groundCentre_;
    double scale_ = 1;
    Box frame_;
    double width_ = 0;
    double height_ = 0;
};

/// As XML character data. Control characters become blanks.
std::string escapeForSvg(std::string_view text);

}  // namespace qorv
