/*
 * Plots a drawing as an SVG document by running the painter twice: first to collect the extents
 * that fix the sheet, then to draw on it through `SvgPlotter`. Lines and markers gather in
 * separate stroke layers and text in a string of its own, while marker labels wait in a list.
 * `finish` places those labels in the room that markers and text have left, then joins the parts
 * in the order they are to be painted. It moves the result out, so it can be called only once.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "drawing/database.h"
#include "drawing/draw_recorder.h"
#include "plot/occupancy.h"
#include "plot/palette.h"
#include "plot/plot.h"
#include "plot/sheet.h"

namespace qorv {
namespace {

// In pixels, for size 1.
constexpr double kMarkerReach = 3.5;
constexpr double kLargestMarkerReach = 40;
constexpr double kFontSize = 11;
constexpr double kDefaultStroke = 1.1;
constexpr double kPixelsPerLineweight = 96 / 2540.0;

// In font sizes.
constexpr double kCharacterWidth = 0.64;
constexpr double kCapitalHeight = 0.76;
constexpr double kLineSpacing = 1.2;

/// Viewers limit the length of an attribute.
constexpr std::size_t kLongestPathData = 60'000;

template <class... Args>
void append(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
    fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

/// To a hundredth of a pixel. Nearly all of a large plot is these numbers, so they are not printed as reals.
void appendPixels(std::string& out, double value) {
    // Far off any sheet. It keeps a huge value, or one that is not a number, within what can be rounded.
    constexpr double kFarthest = 1e15;
    // `fmin` returns its other argument for a NaN, so that is printed as the farthest value.
    const long long hundredths = std::llround(std::fmin(std::abs(value), kFarthest) * 100);
    // The sign is written apart from the digits, since the whole part of -0.25 is zero and would
    // lose it: 25 hundredths give "-", "0" and ".25".
    if (value < 0) out += '-';
    out += fmt::format_int(hundredths / 100).c_str();
    out += {'.', static_cast<char>('0' + hundredths / 10 % 10), static_cast<char>('0' + hundredths % 10)};
}

void appendStep(std::string& out, char command, Point2d to) {
    out += command;
    appendPixels(out, to.x);
    out += ' ';
    appendPixels(out, to.y);
}

std::string hexOf(Color color) {
    const RgbColor ink = inkOf(color);
    return fmt::format("#{:02x}{:02x}{:02x}", ink.red, ink.green, ink.blue);
}

double widthOf(std::string_view text, double fontSize) {
    // An estimate from the character count alone, as no font is measured. Ten characters at size
    // 11 count as 70.4 pixels.
    return static_cast<double>(characterCount(text)) * kCharacterWidth * fontSize;
}

/// Joins strokes that follow each other with one pen into one element.
class StrokeLayer {
public:
    /// The path data to append to.
    std::string& with(Color color, double width) {
        // The length is tested only between strokes, so a single long stroke is never split and
        // may run past the limit.
        if (!isOpen_ || color != color_ || width != width_ || svg_.size() - start_ > kLongestPathData) {
            close();
            append(svg_, R"(<path stroke="{}" stroke-width="{:.2f}" d=")", hexOf(color), width);
            std::tie(isOpen_, color_, width_, start_) = std::tuple(true, color, width, svg_.size());
        }
        // The element may already hold other strokes, so callers must begin theirs with a move
        // command. They must also finish it before they ask again, as the next call may close the
        // element.
        return svg_;
    }

    const std::string& finish() {
        close();
        return svg_;
    }

private:
    void close() {
        if (std::exchange(isOpen_, false)) svg_ += "\"/>\n";
    }

    std::string svg_;
    bool isOpen_ = false;
    Color color_{};
    double width_ = 0;
    std::size_t start_ = 0;
};

class SvgPlotter : public DrawContext {
public:
    SvgPlotter(const Database& database, const Sheet& sheet, const View& view)
        : DrawContext(view), sheet_(sheet), colors_(database), occupancy_(sheet) {}

    void polyline(std::span<const Point3d> points) override {
        std::string& data = beginLine();
        char command = 'M';
        // `exchange` hands out M for the first point and L for all later ones.
        for (const Point3d point : points) appendStep(data, std::exchange(command, 'L'), sheet_.place(point.plan()));
    }

    void path(const BulgePath& path) override {
        if (path.isEmpty()) return;
        std::string& data = beginLine();
        appendStep(data, 'M', sheet_.place(path.vertices().front().position.plan()));
        for (std::size_t i = 0; i < path.segmentCount(); ++i) appendArc(data, path.segment(i).arc());
    }

    void ellipse(const Ellipse3d& ellipse) override {
        std::string& data = beginLine();
        const double major = ellipse.majorAxis.length() * sheet_.scale();
        // Negated because the sheet's y axis points down, which mirrors angles.
        const double tilt = -inDegrees(std::atan2(ellipse.majorAxis.y, ellipse.majorAxis.x));
        const Vector2d a = ellipse.majorAxis;
        const Vector2d b = ellipse.minorAxis();
        appendStep(data, 'M', sheet_.place(ellipse.centre.plan() + a));
        // An SVG arc whose two ends coincide draws nothing, so the ellipse is made of four
        // quarters that pass through the ends of both axes and return to the start.
        for (const Vector2d quarter : {b, -a, -b, a}) {
            append(data, "A{:.2f} {:.2f} {:.2f} 0 0", major, major * ellipse.radiusRatio, tilt);
            appendStep(data, ' ', sheet_.place(ellipse.centre.plan() + quarter));
        }
    }

    void marker(const MarkerGlyph& marker) override {
        ++plot_.primitives;
        const Point2d at = sheet_.place(marker.position.plan());
        const double reach = std::clamp(kMarkerReach * marker.size, 1.0, kLargestMarkerReach);
        const Color color = colors_.colorOf(traits());
        // The label is queued before the test for a duplicate, so a marker whose symbol is skipped
        // can still show its own label.
        if (!marker.label.empty()) labels_.push_back({at, reach, color, marker.label});
        if (!isNewMarker(at, color, marker.shape)) return;
        // A dot is drawn with a pen as wide as `reach`, so it extends only half as far as the
        // other shapes.
        occupancy_.take(Box::around(at, marker.shape == MarkerShape::Dot ? reach / 2 : reach));
        drawSymbol(marker, at, reach, color);
    }

    void text(const TextGlyph& text) override {
        ++plot_.primitives;
        const double size = kFontSize * text.size;
        const std::vector<std::string_view> lines = splitLines(text.text);
        // The room is taken at once, so text goes down wherever it falls, even over other text.
        // Only marker labels look for a free place, later on.
        const Point2d at = makeRoomFor(text, lines, size);
        append(texts_,
               R"svg(<text transform="translate({:.1f} {:.1f}) rotate({:.2f})" font-size="{:.1f}" fill="{}")svg", at.x,
               at.y, -inDegrees(text.rotation), size, hexOf(colors_.colorOf(traits())));
        append(texts_, " text-anchor=\"{}\">",
               text.anchor == TextAnchor::Left    ? "start"
               : text.anchor == TextAnchor::Right ? "end"
                                                  : "middle");
        double y = 0;
        for (const std::string_view line : lines) {
            // Each line returns to x = 0 and has its y measured from the first baseline, within
            // the turned text element. At size 11 the second line lies at 13.2.
            append(texts_, R"(<tspan x="0" y="{:.1f}">{}</tspan>)", y, escapeForSvg(line));
            y += size * kLineSpacing;
        }
        texts_ += "</text>\n";
    }

    Plot finish() {
        // This has to wait for the whole drawing, since later markers and text take room too, and
        // has to precede the use of `texts_` below.
        placeLabels();
        plot_.contents = sheet_.background();
        plot_.contents
            .append(R"(<g fill="none" stroke-linecap="round" stroke-linejoin="round">)"
                    "\n")
            .append(lines_.finish())
            .append(markers_.finish());
        // With the stroke painted first, the white outline lies behind the letters and keeps them
        // legible over lines.
        append(plot_.contents,
               "</g>\n<g font-size=\"{}\" stroke=\"#fff\" stroke-width=\"2.5\" stroke-linejoin=\"round\" "
               "paint-order=\"stroke\">\n{}</g>\n</svg>\n",
               kFontSize, texts_);
        return std::move(plot_);
    }

private:
    struct Label {
        Point2d at;
        double markerReach;
        Color color;
        std::string text;
    };

    std::string& beginLine() {
        ++plot_.primitives;
        const int weight = static_cast<int>(traits().lineweight);
        // A lineweight of zero or less states no width and gets the default stroke. One of 50
        // becomes 50 * 96 / 2540, about 1.89 pixels.
        return lines_.with(colors_.colorOf(traits()), weight > 0 ? weight * kPixelsPerLineweight : kDefaultStroke);
    }

    void appendArc(std::string& data, const Arc2d& arc) const {
        if (arc.isStraight()) return appendStep(data, 'L', sheet_.place(arc.end));
        // A viewer finds the centre from the rounded ends, which fails as an arc nears a half or a full turn.
        const int pieces = static_cast<int>(std::ceil(std::abs(arc.sweep()) / (2 * std::numbers::pi / 3)));
        // A half turn gives 1.5, hence two pieces of a quarter turn each. No piece exceeds a third
        // of a turn, so the large-arc flag can stay 0, and the last piece ends at the arc's own
        // end.
        for (int piece = 1; piece <= pieces; ++piece) {
            append(data, "A{0:.2f} {0:.2f} 0 0 {1}", arc.radius() * sheet_.scale(), arc.isClockwise() ? 1 : 0);
            appendStep(data, ' ', sheet_.place(arc.pointAt(static_cast<double>(piece) / pieces)));
        }
    }

    /// False when the same ink and shape are already there, which bounds the file by the size of the sheet.
    bool isNewMarker(Point2d at, Color color, MarkerShape shape) {
        constexpr double kCell = 2;
        const auto columns = static_cast<std::size_t>(sheet_.width() / kCell) + 1;
        // Each pair of colour and shape has its own grid of cells, two pixels wide. Size and
        // rotation are not compared, so the first marker in a cell stands for the later ones.
        std::vector<bool>& cells = markedCells_[{color, shape}];
        // Has an effect only on the first use of a pair, as the sheet's size is fixed; new cells
        // start out false. A sheet of 1600 by 964 pixels has 801 by 483 cells.
        cells.resize(columns * (static_cast<std::size_t>(sheet_.height() / kCell) + 1));
        // Leaves out markers off the sheet, and those at a NaN, before the position is turned into
        // an index.
        if (!(at.x >= 0 && at.x < sheet_.width() && at.y >= 0 && at.y < sheet_.height())) return false;
        // For a `vector<bool>` this is a proxy of the stored bit and no copy, so the assignment
        // below marks the cell. `isNew` must be read before that.
        auto cell = cells[static_cast<std::size_t>(at.y / kCell) * columns + static_cast<std::size_t>(at.x / kCell)];
        const bool isNew = !cell;
        cell = true;
        return isNew;
    }

    void drawSymbol(const MarkerGlyph& marker, Point2d at, double reach, Color color) {
        std::string& data = markers_.with(color, marker.shape == MarkerShape::Dot ? reach : kDefaultStroke);
        const auto stroke = [&](std::initializer_list<Vector2d> corners) {
            char command = 'M';
            for (const Vector2d corner : corners) {
                // Corners are in units of `reach`, with y pointing down as on the sheet; the
                // rotation is negated for the same reason.
                appendStep(data, std::exchange(command, 'L'), at + corner.rotated(-marker.rotation) * reach);
            }
        };
        switch (marker.shape) {
        case MarkerShape::Cross: stroke({{-0.8, -0.8}, {0.8, 0.8}}); return stroke({{-0.8, 0.8}, {0.8, -0.8}});
        case MarkerShape::Plus: stroke({{-1, 0}, {1, 0}}); return stroke({{0, -1}, {0, 1}});
        case MarkerShape::Square: return stroke({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}});
        case MarkerShape::Triangle: return stroke({{0, -1.3}, {1.13, 0.65}, {-1.13, 0.65}, {0, -1.3}});
        // A line a hundredth of a pixel long, which the round caps of the enclosing group turn
        // into a disc.
        case MarkerShape::Dot: appendStep(data, 'M', at); return append(data, "h.01");
        case MarkerShape::Circle:
            // A single corner only moves the pen to the centre. From there it goes left by `reach`
            // and draws two half circles: for a reach of 3.5, an arc 7 to the right and one 7
            // back.
            stroke({{0, 0}});
            return append(data, "m-{0:.2f} 0a{0:.2f} {0:.2f} 0 0 0 {1:.2f} 0a{0:.2f} {0:.2f} 0 0 0 -{1:.2f} 0", reach,
                          2 * reach);
        }
    }

    /// Where the text starts: at its position, or as far from there as keeps it within the frame.
    Point2d makeRoomFor(const TextGlyph& text, const std::vector<std::string_view>& lines, double size) {
        double width = 0;
        for (const std::string_view line : lines) width = std::max(width, widthOf(line, size));
        const double left = text.anchor == TextAnchor::Left    ? 0
                            : text.anchor == TextAnchor::Right ? -width
                                                               : -width / 2;
        // Heights are measured from the first baseline: at size 11, two lines reach from -8.36 to
        // 13.2.
        const double top = -size * kCapitalHeight;
        const double bottom = size * kLineSpacing * (static_cast<double>(lines.size()) - 1);

        // The lift is in font sizes and at right angles to the lines of text, so it is turned with
        // them.
        const Point2d at = sheet_.place(text.position.plan()) + Vector2d{0, -text.lift * size}.rotated(-text.rotation);
        Extents covered;
        for (const Vector2d corner :
             {Vector2d{left, top}, {left + width, top}, {left, bottom}, {left + width, bottom}}) {
            covered.add(atElevation(at + corner.rotated(-text.rotation), 0));
        }
        const Box& frame = sheet_.frame();
        // For text that fits the frame, at most one term of each sum is nonzero. If it begins at
        // 20 and the frame at 36, it moves 16 to the right.
        const Vector2d shift{
            std::max(0.0, frame.left - covered.min().x) + std::min(0.0, frame.right - covered.max().x),
            std::max(0.0, frame.top - covered.min().y) + std::min(0.0, frame.bottom - covered.max().y)};
        // Slanted text is covered by a chain of squares as high as the font, half a font size
        // apart along each line. One upright box around it all would block much empty paper.
        for (double x = left + size / 2; x < left + width; x += size / 2) {
            for (double y = top / 2; y <= bottom; y += size * kLineSpacing) {
                occupancy_.take(Box::around(at + shift + Vector2d{x, y}.rotated(-text.rotation), size / 2));
            }
        }
        return at + shift;
    }

    /// What was drawn last lies on top, so it chooses first. A label that two markers share is shown once.
    void placeLabels() {
        std::set<std::tuple<long, long, std::string_view>> shown;
        for (auto label = labels_.rbegin(); label != labels_.rend(); ++label) {
            // The key views the text of the queued label, so `labels_` must not change while
            // `shown` is in use. Positions count as the same when they round to the same pixel.
            const std::tuple key{std::lround(label->at.x), std::lround(label->at.y), std::string_view(label->text)};
            if (shown.contains(key)) continue;
            if (placeLabel(*label)) {
                // Only labels that found room are remembered, so an equal one that follows a
                // failure is tried, and counted, again.
                shown.insert(key);
            } else {
                ++plot_.crowdedLabels;
            }
        }
    }

    bool placeLabel(const Label& label) {
        static constexpr std::array<Vector2d, 8> kSides{
            {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}}};
        // Half the size of the label, with one extra pixel above and below. Four characters give
        // 14.08 by 5.18.
        const Vector2d half{widthOf(label.text, kFontSize) / 2, kFontSize * kCapitalHeight / 2 + 1};
        // All eight sides are tried close to the marker before any is tried farther off. For a
        // reach of 3.5 the gaps are 5 and 10.5.
        for (const double gap : {label.markerReach + 1.5, label.markerReach + 7}) {
            for (const Vector2d side : kSides) {
                // Diagonally, clearing the marker sideways is enough.
                const double rise = half.y + (side.x == 0 ? gap : gap - label.markerReach);
                // With those numbers the first choice, up and to the right, has its centre 19.08
                // to the right and 6.68 up, so the box starts 5 pixels beside the marker.
                const Point2d centre = label.at + Vector2d{side.x * (half.x + gap), side.y * rise};
                const Box box{centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
                if (!occupancy_.isFree(box)) continue;
                occupancy_.take(box);
                // Text starts at its x by default, so the left edge serves as it is. The baseline
                // lies one pixel above the box's bottom, which takes back the extra pixel.
                append(texts_, "<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"{}\">{}</text>\n", box.left, box.bottom - 1,
                       hexOf(label.color), escapeForSvg(label.text));
                return true;
            }
        }
        return false;
    }

    // Only referred to, so the sheet must outlive the plotter.
    const Sheet& sheet_;
    LayerColors colors_;
    Occupancy occupancy_;
    StrokeLayer lines_;
    StrokeLayer markers_;
    std::map<std::pair<Color, MarkerShape>, std::vector<bool>> markedCells_;
    std::vector<Label> labels_;
    std::string texts_;
    Plot plot_;
};

}  // namespace

Plot plotAsSvg(const Database& database, const Painter& paint, const PlotOptions& options) {
    // Both passes get the same view, so that the sheet is fitted to what the second one draws.
    ExtentsCollector ground(options.view);
    paint(ground);
    const Sheet sheet(ground.extents(), options, database.linearUnit());
    SvgPlotter plotter(database, sheet, options.view);
    paint(plotter);
    return plotter.finish();
}

}  // namespace qorv
