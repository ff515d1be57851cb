#pragma once

#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/survey_points.h"
#include "geometry/point.h"
#include "project/records.h"

namespace qorv {

class svPLINE;

/// The points of a smooth curve, gathered under the name of its figure. While it is in the module's array, it takes
/// every vertex that is added to a polyline of that name.
class QorvSvMpcData {
public:
    explicit QorvSvMpcData(std::string figureName) : name_(std::move(figureName)) {}

    const std::string& name() const { return name_; }
    const std::vector<BoundPosition>& points() const { return points_; }
    void addPoint(Point2d position, PointNumber number) { points_.push_back({atElevation(position, 0), number}); }
    bool isCommitting() const { return committing_; }

    /// Appends the arcs through the points to the figure of `polyline`, which is made when it is new, saves it and
    /// makes `polyline` a copy of its own. The points are dropped either way. False when the curve could not be saved.
    bool commitToPolyline(svPLINE& polyline);

private:
    std::string name_;
    std::vector<BoundPosition> points_;
    bool committing_ = false;
};

/// The open multi-point curves. Names compare ignoring case, and the first match counts.
class QorvSvMpcDataArray {
public:
    QorvSvMpcData& add(std::string figureName) { return curves_.emplace_back(std::move(figureName)); }
    QorvSvMpcData* findByName(std::string_view figureName);
    void removeByName(std::string_view figureName);
    void clear() { curves_.clear(); }

    /// Finishes the current polyline, appends each curve to the figure of its name or to a new one, and leaves no curve
    /// open and no polyline current. False when any of that failed.
    bool commitAll();

private:
    std::list<QorvSvMpcData> curves_;
};

QorvSvMpcDataArray& getMpcDataArray();

}  // namespace qorv
