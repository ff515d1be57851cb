/*
 * Keeps the derived values of a setup in step with its inputs: a new station, backsight or plan
 * position leads to the backsight azimuth, a new elevation or theodolite height to the instrument
 * height. Computing the azimuth first refreshes the display points, which can fill in a missing
 * station position from the stored point, and only then looks for a direction. Refreshing also
 * drops the point map and may write a station point to the project. The setup owns both display
 * points and overwrites them in place.
 */
#include "network/members.h"
#include "points/point_array.h"
#include "project/util/cogo.h"
#include "texts/network.h"

namespace qorv {
namespace {

/// Refreshing computes the azimuth, which refreshes.
bool refreshingDisplayPoints = false;

void changePosition(QorvSvPoint& point, Point3d position) {
    point.setCoordinates(position.x, position.y, position.z);
}

}  // namespace

QorvSvSetup::QorvSvSetup(QorvSvNetwork* network)
    : QorvSvDataObject(projectOrCurrent(network ? network->getDataSource() : nullptr)),
      values_{.theodolite = 0},
      networkId_(network ? network->getId() : 0),
      network_(network),
      stationPoint_(std::make_unique<QorvSvPoint>(getOwner())),
      backsightPoint_(std::make_unique<QorvSvPoint>(getOwner())),
      observedPoints_(std::make_unique<QorvSvPointArray>()) {
    // Runs in the body because it reads network_; without a network the current network's defaults
    // serve.
    resetEquipment();
}

QorvSvSetup::~QorvSvSetup() = default;

void QorvSvSetup::resetPropertySet() {
    QorvSvDataObject::resetPropertySet();
    values_ = {.theodolite = 0};
    face1_ = face2_ = kSvUnsetValue;
    networkId_ = 0;
    // Let go before resetEquipment, which would otherwise take the defaults of the former network.
    network_.reset();
    resetEquipment();
}

// The display points are copied by value, since each setup owns its own pair, while the network is
// shared. The loaded shots are released even when other is null.
void QorvSvSetup::copyFrom(const QorvSvSetup* other) {
    QorvSvDataObject::copyFrom(other);
    if (other) {
        values_ = other->values_;
        face1_ = other->face1_;
        face2_ = other->face2_;
        equipment_ = other->equipment_;
        networkId_ = other->networkId_;
        network_ = other->network_;
        *stationPoint_ = *other->stationPoint_;
        *backsightPoint_ = *other->backsightPoint_;
    }
    releaseObservations();
    noteShotsChanged();
}

SETUP_RECORD QorvSvSetup::copyToPlainRecord() {
    // Comes before the copy because it can fill in a missing position from the stored station
    // point.
    refreshDisplayPoints();
    SETUP_RECORD record = values_;
    record.id = getId();
    return record;
}

// The order matters. Station, backsight and position each recompute the azimuth and its flag, and
// position and theodolite each derive the instrument height, so the record's own azimuth,
// instrument height and flag are set after them and replace what was derived.
void QorvSvSetup::setFromPlainRecord(const SETUP_RECORD& record) {
    setStation(record.station);
    setBacksight(record.backsight);
    setStationCoordinates(record.position);
    setOrientation(record.orientation);
    setAzimuth(record.azimuth);
    setTheodolite(record.theodolite);
    setInstrument(record.instrument);
    setAzimuthFlag(record.azimuthFlag);
    setUserAzimuth(record.userAzimuth);
    refreshDisplayPoints();
}

std::optional<SETUP_RECORD> QorvSvSetup::getSetupRecord(RecordId id) {
    const QorvSvNetwork* network = QorvSvNetwork::getCurrentNetwork();
    const Ref<QorvSvSetup> setup = network ? network->getSetup(id != 0 ? id : network->getLastSetupId()) : nullptr;
    return setup ? std::optional(setup->copyToPlainRecord()) : std::nullopt;
}

QorvSvProject* QorvSvSetup::getDataSource() const {
    return projectOrCurrent(network_ ? network_->getDataSource() : nullptr);
}

void QorvSvSetup::setNetwork(QorvSvNetwork* network) {
    // With null the setup only lets go of its network: owner, network id and equipment stay as
    // they were.
    network_ = Ref(network);
    if (!network) return;
    setOwner(network->getDataSource());
    setNetworkId(network->getId());
    resetEquipment();
}

void QorvSvSetup::resetEquipment() {
    QorvSvNetwork* network = network_ ? network_.get() : QorvSvNetwork::getCurrentNetwork();
    equipment_ = network ? network->getDefaultEquipment() : SvEquipmentValues();
}

std::string QorvSvSetup::getDisplayName() const {
    QorvSvProject* project = getDataSource();
    if (!project) return format(Text::SetupName, values_.station, values_.backsight);
    return format(Text::SetupName, project->formatPointNumber(values_.station),
                  project->formatPointNumber(values_.backsight));
}

void QorvSvSetup::setStation(PointNumber number) {
    if (change(values_.station, number)) computeBacksightAzimuth();
}

void QorvSvSetup::setBacksight(PointNumber number) {
    if (change(values_.backsight, number)) computeBacksightAzimuth();
}

void QorvSvSetup::setStationCoordinates(Point3d position) {
    if (!change(values_.position, position)) return;
    // The new position may bring another elevation, which the instrument height is built on.
    updateInstrument();
    computeBacksightAzimuth();
}

void QorvSvSetup::setNorthing(double northing) {
    if (changeNumber(values_.position.y, northing)) computeBacksightAzimuth();
}

void QorvSvSetup::setEasting(double easting) {
    if (changeNumber(values_.position.x, easting)) computeBacksightAzimuth();
}

void QorvSvSetup::setElevation(double elevation) {
    // The azimuth is taken between plan positions, so a new elevation affects only the instrument
    // height.
    if (changeNumber(values_.position.z, elevation)) updateInstrument();
}

void QorvSvSetup::setTheodolite(double height) {
    if (changeNumber(values_.theodolite, height)) updateInstrument();
}

void QorvSvSetup::updateInstrument() {
    // An elevation of 100 and a theodolite height of 1.5 give 101.5. When either is unset, the
    // previous instrument height stays.
    if (isSet(values_.position.z) && isSet(values_.theodolite)) setInstrument(values_.position.z + values_.theodolite);
}

// Sources are tried in order: the network's reference azimuth, then the coordinates of the stored
// backsight. The flag ends up false only when the backsight is stored with a plan position and no
// reference azimuth came first.
void QorvSvSetup::computeBacksightAzimuth() {
    refreshDisplayPoints();
    const auto takeAzimuth = [&](double azimuth) {
        // An azimuth entered by the user is kept, though the flag is still updated around it.
        if (!values_.userAzimuth) setAzimuth(azimuth);
    };
    // Zero, and a number that is negative as a signed 32-bit value, count as no backsight. The
    // azimuth then stays as it is.
    if (static_cast<std::int32_t>(values_.backsight) <= 0 || !getDataSource()) return setAzimuthFlag(true);

    if (const auto stored =
            network_ ? network_->getReferenceAzimuth(values_.station, values_.backsight) : std::nullopt) {
        takeAzimuth(*stored);
        return setAzimuthFlag(true);
    }
    const Ref<QorvSvPoint> backsight = getDataSource()->getPointCache().findByNumber(values_.backsight);
    const bool placed = backsight && hasPlanPosition(backsight->position());
    // A stored backsight without a plan position, or a station without one, unsets the azimuth; a
    // backsight that is not stored leaves it alone.
    if (backsight) {
        takeAzimuth(placed && hasPlanPosition(values_.position)
                        ? azimuthBetweenPoints(values_.position.plan(), backsight->position().plan())
                        : kSvUnsetValue);
    }
    setAzimuthFlag(!placed);
}

void QorvSvSetup::refreshDisplayPoints() {
    // The guard is shared by all setups, so a refresh started from within another returns at once,
    // whichever setup it is for. Without it, refreshing and computing the azimuth would call each
    // other without end.
    if (refreshingDisplayPoints) return;
    const ScopedValue refreshing(refreshingDisplayPoints, true);
    // Done ahead of the network check, so that the map is dropped for a setup without a network
    // too.
    invalidatePointMap();
    if (!network_) return;
    if (values_.station != 0) refreshStationPoint();
    if (values_.backsight != 0) refreshBacksightPoint();
}

// The setup's own coordinates win: a stored station point is read only when the setup has no plan
// position, and it is not moved here.
void QorvSvSetup::refreshStationPoint() {
    QorvSvProject& project = *getDataSource();
    stationPoint_->setNumber(values_.station);
    changePosition(*stationPoint_, values_.position);
    stationPoint_->setAuxCode(SvAuxCode::Setup);

    if (!project.pointNumberExists(values_.station)) {
        // A setup with id 0 is not stored yet, and one without a plan position has nothing to give
        // the new point.
        if (getId() == 0 || !hasPlanPosition(values_.position)) return;
        // A copy is committed, so the display point itself is not the object written. The status
        // is dropped on purpose: a failed write does not stop the refresh.
        QorvSvPoint missing(*stationPoint_);
        missing.setDirty();
        static_cast<void>(missing.commit());
    } else if (!hasPlanPosition(values_.position)) {
        const Ref<QorvSvPoint> stored = project.getPointCache().findByNumber(values_.station);
        if (!stored) return;
        // Assigned directly, because setStationCoordinates would start another azimuth computation
        // from inside the refresh.
        change(values_.position, stored->position());
        changePosition(*stationPoint_, values_.position);
        if (stored->isControlPoint()) stationPoint_->setAuxCode(SvAuxCode::Control);
    }
}

void QorvSvSetup::refreshBacksightPoint() {
    const auto show = [&](Point3d position, SvAuxCode code) {
        changePosition(*backsightPoint_, position);
        backsightPoint_->setAuxCode(code);
    };
    backsightPoint_->setNumber(values_.backsight);
    if (const Ref<QorvSvPoint> stored = getDataSource()->getPointCache().findByNumber(values_.backsight)) {
        // Any stored backsight that is not a control point is shown with the Setup code.
        return show(stored->position(), stored->isControlPoint() ? SvAuxCode::Control : SvAuxCode::Setup);
    }
    // Only a stored setup has shots that could place a backsight that is no point, and it waits for the update.
    show(kNullPoint3d, SvAuxCode::Backsight);
}

QorvSvPoint* QorvSvSetup::resolveBacksightPoint() {
    QorvSvPoint& shown = *backsightPoint_;
    // A position found earlier is reused until a refresh resets it, which saves going through the
    // shots for the sight radius.
    if (hasPlanPosition(shown.position()) || !getDataSource()) return &shown;

    shown.setNumber(values_.backsight);
    if (const Ref<QorvSvPoint> stored = getDataSource()->getPointCache().findByNumber(values_.backsight)) {
        changePosition(shown, stored->position());
        if (stored->isControlPoint()) shown.setAuxCode(SvAuxCode::Control);
    } else if (isSet(values_.azimuth) && hasPlanPosition(values_.position)) {
        // The made-up point lies at the station's elevation, as nothing here gives the height of a
        // backsight that is not stored.
        changePosition(shown, atElevation(pointAlongAzimuth(values_.position.plan(), values_.azimuth, getSightRadius()),
                                          values_.position.z));
        shown.setAuxCode(SvAuxCode::Backsight);
    }
    return &shown;
}

double QorvSvSetup::getSightRadius() {
    double radius = 0;
    // Without a plan position there is nothing to measure from, so the loop runs over an empty
    // list.
    for (const RecordId id : hasPlanPosition(values_.position) ? getObservationIds() : QorvSvIdList()) {
        const Ref<QorvSvObservation> shot = network_->getObservation(id);
        if (!shot || !shot->isReducible() || !hasPlanPosition(shot->getComputedCoordinates())) continue;
        // Measured in plan to the computed coordinates, not taken from the distance read: points
        // 35 and 120 away give 120.
        radius = std::max(radius, values_.position.plan().distanceTo(shot->getComputedCoordinates().plan()));
    }
    // Zero also results when every usable shot falls on the station itself, and the default then
    // serves as well.
    return radius > 0 ? radius : kDefaultSightRadius;
}

}  // namespace qorv
