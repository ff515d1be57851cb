#pragma once

#include <cstdint>
#include <optional>

#include "network/observation_record.h"
#include "project/id_list.h"
#include "project/status_or.h"

// Questions about the measurements between two points.

namespace qorv {

/// The means of the shots from one station to one point. A mean whose count is 0 is 0.
struct SvObservationMean {
    Point3d position = kNullPoint3d;
    double heightDifference = 0;
    double horizontalDistance = 0;
    double azimuth = 0;
    double angle = 0;
    std::uint16_t angleCount = 0;
    std::uint16_t azimuthCount = 0;
    std::uint16_t heightDifferenceCount = 0;
    std::uint16_t horizontalDistanceCount = 0;
    /// The coordinates of `position` that a coordinate record gave.
    ObservationTypes coordinateFlags;
};

/// Leaves the position alone.
void resetObservationMeans(SvObservationMean& mean);

/// Computes those coordinates that no coordinate record gave, from the means and the setup.
void computeObservedPosition(const SETUP_RECORD& setup, SvObservationMean& mean);

/// Averages the shots from `station` to `point` of the setups that sight `backsight` or are oriented by an azimuth.
/// `NetworkNotFound` when the network has no observation of the point. A shot from the station whose setup is gone
/// ends the averaging: the means then stand as far as they got, with no position. The current network is the given
/// one while it runs, and is the one before afterwards.
StatusOr<SvObservationMean> AverageObservations(QorvSvNetwork& network, PointNumber station, PointNumber backsight,
                                                PointNumber point);

/// A setup of the current network; for 0, the record of no setup, which is all zero.
std::optional<SETUP_RECORD> findSetupInfo(RecordId setupId);

struct ObservedAzimuth {
    double azimuth;
    double standardError;
};

/// From the current project's first azimuth or bearing between the points, in either sense, that is a direction
/// reference or belongs to the current network.
std::optional<ObservedAzimuth> FindObservationBetweenPoints(PointNumber from, PointNumber to);
std::optional<double> AzimuthBetweenPointsFromObservations(PointNumber from, PointNumber to);

/// The numbers of the points that any network of the project observes. `DatabaseNotFound` without a project.
StatusOr<QorvSvPointMarker> getDistinctObservedPointIds(const QorvSvProject* project);

/// Unset when a coordinate is.
double azimuthBetweenPointsOrNull(Point2d from, Point2d to);

}  // namespace qorv
