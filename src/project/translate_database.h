#pragma once

#include "app/status.h"
#include "geometry/matrix.h"
#include "geometry/point.h"

namespace qorv {

class QorvSvProject;

/// Moves every coordinate, elevation and azimuth in the tables of a project; unset values stay unset. It leaves the
/// records in memory alone, which `QorvSvProject::translateDatabase` reloads afterwards.
///
/// Shots entered by azimuth or bearing turn with the rest, as do the setups' azimuths and the direction references.
class QorvSvTranslateDatabase {
public:
    explicit QorvSvTranslateDatabase(QorvSvProject* project) : project_(project) {}

    /// Shifts by (`dx`, `dy`, `dz`), and then turns clockwise by `rotation` about the shifted `base`: all tables or
    /// none. `InvalidArgument` for a value that is unset or not finite, and when nothing would move; `DatabaseError`,
    /// naming the row, for a stored value that is not finite and for a moved value that its column does not take.
    QorvSvStatus translate(Point2d base, double dx, double dy, double dz, double rotation);
    /// Again, with the values of the last call.
    QorvSvStatus translate();

    /// False, leaving the point alone, when there is neither a shift in plan nor a rotation.
    bool transformPoint(Point2d& point) const;

private:
    // Each answers whether it has moved the value.
    bool move(double& easting, double& northing) const;
    bool raise(double& elevation) const;
    bool turn(double& azimuth) const;

    // These throw what the storage layer throws, which refuses to store a value that its column does not take.
    QorvSvStatus translateSetups() const;
    QorvSvStatus translateObservations() const;
    QorvSvStatus translatePoints() const;
    QorvSvStatus translateFigures() const;
    QorvSvStatus translateFigureNodes() const;

    QorvSvProject* project_;
    Vector3d shift_;
    double angle_ = 0;
    Point2d centre_;
    Matrix3d rotation_;
};

}  // namespace qorv
