/*
 * Holds one survey shot with its raw values, the conditions it was taken under and its ties to a
 * setup, a network and a point, and reduces it to a position. Setters change the record, and a new
 * point number or setup also refreshes the observed point. For a reduction, the values and
 * conditions are joined with the setup's equipment and the project's corrections and passed to the
 * free function reduce. Where a shot lacks a setup or network, some defaults come from the current
 * network instead. Live shots are listed in one shared set, by which copying recognises a pointer
 * that no longer leads to one.
 */
#include <cmath>
#include <unordered_set>

#include "network/members.h"
#include "project/util/angles.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

// Being local to the function, the set is built on first use, so it exists before the first shot
// enters itself.
std::unordered_set<const QorvSvObservation*>& liveObservations() {
    static std::unordered_set<const QorvSvObservation*> observations;
    return observations;
}

// The four bearing quadrants share one type. Which of them is meant shows only in the azimuth held
// in data0, which setAngleType adjusts.
ObservationTypes typeOf(AngleKind kind) {
    switch (kind) {
    case AngleKind::Angle: return ObservationType::Angle;
    case AngleKind::Deflection: return ObservationType::Deflection;
    case AngleKind::Face1: return ObservationType::Face1;
    case AngleKind::Face2: return ObservationType::Face2;
    case AngleKind::Azimuth: return ObservationType::Azimuth;
    case AngleKind::BearingNorthEast:
    case AngleKind::BearingSouthEast:
    case AngleKind::BearingSouthWest:
    case AngleKind::BearingNorthWest: return ObservationType::Bearing;
    }
    return {};
}

/// Of the two types that the kinds 0 and 1 stand for; none for any other number.
ObservationTypes typeOf(auto kind, ObservationType first, ObservationType second) {
    return toUnderlying(kind) == 0 ? first : toUnderlying(kind) == 1 ? second : ObservationTypes();
}

// Gives null for a missing project too, so callers need a single test.
const QorvSvProjectSettings* settingsOf(QorvSvProject* project) {
    return project ? project->getSettings() : nullptr;
}

}  // namespace

// The other constructors delegate to this one, so a shot is listed as live whichever way it is
// made.
QorvSvObservation::QorvSvObservation(QorvSvProject* project)
    : QorvSvDataObject(projectOrCurrent(project)), workingPoint_(std::make_unique<QorvSvPoint>(getOwner())) {
    liveObservations().insert(this);
}

QorvSvObservation::QorvSvObservation(QorvSvNetwork* network)
    : QorvSvObservation(network ? network->getDataSource() : nullptr) {
    network_ = Ref(network);
    networkId_ = network ? network->getId() : 0;
}

// The network comes from the setup, so the two agree from the start; a null setup leaves both ids
// at 0.
QorvSvObservation::QorvSvObservation(QorvSvSetup* setup) : QorvSvObservation(setup ? setup->getNetwork() : nullptr) {
    setup_ = Ref(setup);
    values_.setupId = setup ? setup->getId() : 0;
}

QorvSvObservation::~QorvSvObservation() {
    liveObservations().erase(this);
}

// Compares the address without following it, so the pointer may belong to a shot already
// destroyed. Null is never listed and so is not live.
bool QorvSvObservation::isLive(const QorvSvObservation* observation) {
    return liveObservations().contains(observation);
}

// Drops the ties to setup and network along with their ids, since holdOwners would otherwise find
// references that no longer match. The tolerances are marked stale because none have been worked
// out for the blank values.
void QorvSvObservation::resetPropertySet() {
    QorvSvDataObject::resetPropertySet();
    values_ = {};
    conditions_ = {};
    networkId_ = importEventId_ = 0;
    processOrder_ = kNoProcessOrder;
    setup_.reset();
    network_.reset();
    pointName_ = pointDescription_ = {};
    pushPending_ = false;
    reduction_ = {};
    tolerances_ = {};
    tolerancesStale_ = true;
}

// A source that is no longer live leaves this shot blank rather than half copied. Setup and
// network are shared with the source, not duplicated.
void QorvSvObservation::copyFrom(const QorvSvObservation* other) {
    workingPoint_->detach(*this);
    if (!isLive(other)) return resetPropertySet();
    QorvSvDataObject::copyFrom(other);
    values_ = other->values_;
    conditions_ = other->conditions_;
    networkId_ = other->networkId_;
    importEventId_ = other->importEventId_;
    processOrder_ = other->processOrder_;
    network_ = other->network_;
    setup_ = other->setup_;
    pointName_ = other->pointName_;
    pointDescription_ = other->pointDescription_;
    tolerances_ = other->tolerances_;
    tolerancesStale_ = other->tolerancesStale_;
    *workingPoint_ = *other->workingPoint_;
    static_cast<void>(updateObservedPoint(Push::No));
}

// The id is kept by the base class, so it is filled in on the copy.
OBSERVATION_RECORD QorvSvObservation::copyToPlainRecord() const {
    OBSERVATION_RECORD record = values_;
    record.id = getId();
    return record;
}

// The id and setup id of the record are not taken over: the shot stays the object it was, in the
// setup it had.
void QorvSvObservation::setFromPlainRecord(const OBSERVATION_RECORD& record) {
    setBacksightPoint(record.backsightPoint);
    setStationPoint(record.stationPoint);
    setMask(record.mask);
    setObservationType(record.type);
    using Values = OBSERVATION_RECORD;
    for (const auto value : {&Values::data0, &Values::data1, &Values::data2, &Values::data3, &Values::std0,
                             &Values::std1, &Values::std2, &Values::std3}) {
        changeNumber(values_.*value, record.*value);
    }
    // The prism values come from the current network's default equipment, not from the record.
    // Without a current network the shot keeps those it has.
    if (QorvSvNetwork* current = QorvSvNetwork::getCurrentNetwork()) {
        conditions_.prismOffset = current->getDefaultEquipment().prismOffset;
        conditions_.prismConstant = current->getDefaultEquipment().prismConstant;
    }
    // Comes last, because a changed number refreshes the observed point, which must find the new
    // values in place.
    setPoint(record.point);
}

// Brings the held references in line with the ids, keeping one that already matches. The network
// goes first, since the setup is looked up in it; without a network there is no setup either.
void QorvSvObservation::holdOwners() {
    if (!network_ || network_->getId() != networkId_) {
        network_ = getOwner() ? getOwner()->getNetworkCache().getObject(networkId_) : nullptr;
    }
    if (!setup_ || setup_->getId() != values_.setupId)
        setup_ = network_ ? network_->getSetup(values_.setupId) : nullptr;
}

// Looks the network up even when the id is unchanged, if no reference is held yet.
void QorvSvObservation::setNetworkId(RecordId id) {
    if (change(networkId_, id) || !network_) holdOwners();
}

void QorvSvObservation::setSetupId(RecordId id, TakeSetupPoints take) {
    change(values_.setupId, id);
    // A setup joined by attachSetup is held while the id here is still 0. Once that setup has an
    // id and it is passed in, only the number is recorded, and station and backsight stay as they
    // are.
    if (setup_ && setup_->getId() == id) return;
    holdOwners();
    if (!setup_ || take == TakeSetupPoints::No) return;
    takeSetupPoints();
    static_cast<void>(updateObservedPoint(Push::No));
}

// Needs setup_ to be held, which setSetupId tests first.
void QorvSvObservation::takeSetupPoints() {
    values_.stationPoint = setup_->getStation();
    values_.backsightPoint = setup_->getBacksight();
}

// Meant for a setup known only as an object: a shot that already has a setup id keeps its own
// setup.
void QorvSvObservation::attachSetup(QorvSvSetup* setup) {
    if (values_.setupId == 0 && setup) setup_ = Ref(setup);
}

void QorvSvObservation::setPoint(PointNumber number) {
    if (change(values_.point, number)) static_cast<void>(updateObservedPoint(Push::No));
}

// Names are compared without regard to case and kept in capitals, so "cp1" over "CP1" changes
// nothing. The flag marks the text as pending.
void QorvSvObservation::setPointName(std::string_view name) {
    if (equalsNoCase(name, pointName_.text)) return;
    pointName_ = {toUpper(name), true};
    setDirty();
}

void QorvSvObservation::setPointDescription(std::string_view description) {
    if (change(pointDescription_.text, description)) pointDescription_.pending = true;
}

void QorvSvObservation::addPointIds(QorvSvIdList& numbers) const {
    numbers.add(values_.point);
    // A shot given by coordinates does not depend on its station, so the station counts only for a
    // measured one.
    if (!values_.mask.has(ObservationRole::PlanCoordinates)) numbers.add(values_.stationPoint);
}

// Clears the whole group before setting the new type, so two types of one group do not stand side
// by side. An empty type just clears the group.
void QorvSvObservation::replaceTypes(ObservationTypes group, ObservationTypes type) {
    values_.type = values_.type.without(group) | type;
    setDirty();
}

void QorvSvObservation::setAngleType(AngleKind kind) {
    // The plan types go as well, because data0 holds either an angle or a northing.
    replaceTypes(kAngleTypes | kPlanTypes, typeOf(kind));
    if (!values_.type.has(ObservationType::Bearing)) return;
    // Relies on the bearing kinds following Azimuth in the same order as the quadrants, as the
    // distance from Azimuth is used as the quadrant.
    const auto quadrant = static_cast<Quadrant>(toUnderlying(kind) - toUnderlying(AngleKind::Azimuth));
    const QuadrantBearing held = azimuthToQuadrantBearing(values_.data0);
    // The bearing is kept and only its quadrant changes: an azimuth of 30 degrees is N 30 E, and
    // choosing south-east makes it S 30 E, stored as 150 degrees. An azimuth already in the
    // quadrant is left untouched.
    if (held.quadrant != quadrant) setData0(bearingToAzimuth(held.bearing, quadrant));
}

void QorvSvObservation::setDistanceType(DistanceKind kind) {
    replaceTypes(kDistanceTypes, typeOf(kind, ObservationType::SlopeDistance, ObservationType::HorizontalDistance));
}

void QorvSvObservation::setVerticalType(VerticalKind kind) {
    replaceTypes(kVerticalTypes, typeOf(kind, ObservationType::VerticalAngle, ObservationType::VerticalDistance));
}

void QorvSvObservation::setTargetType(TargetKind kind) {
    replaceTypes(kTargetTypes, typeOf(kind, ObservationType::TargetHeight, ObservationType::Stadia));
}

// Northing is stored before easting: x 500, y 1000, z 20 gives data0 1000, data1 500 and data2 20.
void QorvSvObservation::setKnownCoordinates(Point3d position, CoordinateKind kind) {
    setData0(position.y);
    setData1(position.x);
    setData2(position.z);
    ObservationMask mask = values_.mask;
    // The kind only adds a role; one that the mask already has is not removed.
    if (kind == CoordinateKind::Control) mask.set(ObservationRole::Control);
    if (kind == CoordinateKind::Sideshot) mask.set(ObservationRole::Sideshot);
    // Plan position and elevation are judged separately, so a point without a height still counts
    // as known in plan. The types below follow the same two tests.
    setMask(mask.set(ObservationRole::PlanCoordinates, hasPlanPosition(position))
                .set(ObservationRole::Elevation, isSet(position.z)));
    setObservationType(Flags(values_.type)
                           .set(kPlanTypes, hasPlanPosition(position))
                           .set(ObservationType::Elevation, isSet(position.z)));
}

void QorvSvObservation::setKnownPoint(const QorvSvPoint& point, CoordinateKind kind) {
    // The coordinates go in before the number, since a changed number refreshes the observed point
    // from them.
    setKnownCoordinates(point.position(), kind);
    setPoint(point.getNumber());
    // A stored point keeps the texts that the caller has none for.
    if (!point.getName().empty()) setPointName(point.getName());
    if (!point.getDescription().empty()) setPointDescription(point.getDescription());
}

// The shot's own flag wins, and kNotStored means that it follows the project. A stored 0 therefore
// stays off even when the project turns the correction on; without settings the answer is false.
bool QorvSvObservation::getFlagCurvatureAndRefraction() const {
    if (conditions_.curvatureAndRefraction != Conditions::kNotStored) return conditions_.curvatureAndRefraction != 0;
    const QorvSvProjectSettings* settings = settingsOf(getOwner());
    return settings && settings->getCurvatureAndRefractionCorrection();
}

bool QorvSvObservation::getFlagAtmosphericConditionsCorrection() const {
    if (conditions_.atmosphere != Conditions::kNotStored) return conditions_.atmosphere != 0;
    const QorvSvProjectSettings* settings = settingsOf(getOwner());
    return settings && settings->getAtmosphericConditionsCorrection();
}

std::optional<QorvSvObservation::WeatherHalf> QorvSvObservation::getMissingWeatherHalf() const {
    // Both set or both unset leaves no half missing. With only a temperature, the answer is
    // Pressure.
    if (isSet(conditions_.temperature) == isSet(conditions_.pressure)) return std::nullopt;
    return isSet(conditions_.temperature) ? WeatherHalf::Pressure : WeatherHalf::Temperature;
}

// Compares with the flag in effect, not the stored one. Asking for what the project already gives
// stores nothing, so the shot goes on following the project; an empty option leaves its correction
// alone.
bool QorvSvObservation::changeKeptCorrections(std::optional<bool> curvatureAndRefraction,
                                              std::optional<bool> atmosphere) {
    bool changed = false;
    if (curvatureAndRefraction && *curvatureAndRefraction != getFlagCurvatureAndRefraction()) {
        setFlagCurvatureAndRefraction(*curvatureAndRefraction);
        changed = true;
    }
    if (atmosphere && *atmosphere != getFlagAtmosphericConditionsCorrection()) {
        setFlagAtmosphericConditionsCorrection(*atmosphere);
        changed = true;
    }
    if (changed) setDirty();
    return changed;
}

// Looks first to the setup, then to the current network's defaults. The fallback is static because
// a reference is returned and must outlive the call.
const SvEquipmentValues& QorvSvObservation::getEquipmentRecord() const {
    static const SvEquipmentValues kFallback{.name = {}};
    if (setup_) return setup_->getEquipmentRecord();
    QorvSvNetwork* current = QorvSvNetwork::getCurrentNetwork();
    return current ? current->getDefaultEquipment() : kFallback;
}

void QorvSvObservation::setEquipmentRecord(const SvEquipmentValues& values) {
    // Without a setup the values are dropped, as the shot keeps no equipment record of its own.
    if (setup_) setup_->setEquipmentRecord(values);
}

void QorvSvObservation::setEquipmentPrismOffset(double value) {
    // The reduction takes the prism offset of the shot from conditions_, so this copy has to
    // change along with the equipment. The prism constant below works the same way.
    conditions_.prismOffset = value;
    EquipmentUser::setEquipmentPrismOffset(value);
}

void QorvSvObservation::setEquipmentPrismConstant(double value) {
    conditions_.prismConstant = value;
    EquipmentUser::setEquipmentPrismConstant(value);
}

void QorvSvObservation::clearStandardErrors() {
    for (double* error : {&values_.std0, &values_.std1, &values_.std2, &values_.std3})
        changeNumber(*error, kSvUnsetValue);
}

// Prefers the shot's own network to the current one. Without a network or settings nothing
// changes, the standard errors included.
void QorvSvObservation::applyEquipmentDefaults() {
    QorvSvNetwork* network = network_ ? network_.get() : QorvSvNetwork::getCurrentNetwork();
    const QorvSvProjectSettings* settings = settingsOf(getOwner());
    if (!network || !settings) return;
    // Replaces the conditions as a whole. Both correction flags become stored values here, so the
    // shot no longer follows later changes to these project settings.
    conditions_ = {.temperature = network->getReferencePair().temperature,
                   .pressure = network->getReferencePair().pressure,
                   .scaleFactor = settings->getScaleFactor(),
                   .prismOffset = network->getDefaultEquipment().prismOffset,
                   .prismConstant = network->getDefaultEquipment().prismConstant,
                   .curvatureAndRefraction = settings->getCurvatureAndRefractionCorrection(),
                   .atmosphere = settings->getAtmosphericConditionsCorrection()};
    applyStandardErrors();
    // Has to follow applyStandardErrors, which would fill the errors in again; control coordinates
    // carry none.
    if (values_.mask.has(ObservationRole::Control)) clearStandardErrors();
}

// Each error belongs to the data field of the same number and is chosen by the type of that value.
// Where no type matches, the error keeps its former value.
void QorvSvObservation::applyStandardErrors() {
    using enum ObservationType;
    const SvEquipmentValues& equipment = getEquipmentRecord();
    const ObservationTypes type = values_.type;

    if (type.hasAny({Angle, Face1, Face2}))
        setStd0(kSvUnsetValue);
    else if (type.has(Northing))
        setStd0(equipment.coordinateStd);
    else if (type.hasAny(kAzimuthTypes))
        setStd0(equipment.azimuthStd);

    // Joins the part that grows with distance and the fixed part as a root of squares: distance
    // 1000, edmPpm 5 and edmMm 0.003 give the root of 0.005² + 0.003², about 0.0058. An unset
    // distance counts as 0 and leaves the fixed part alone.
    if (type.hasAny(kDistanceTypes))
        setStd1(std::hypot(valueOr(values_.data1, 0) * equipment.edmPpm * 1e-6, equipment.edmMm));
    else if (type.has(Easting))
        setStd1(equipment.coordinateStd);

    if (type.has(VerticalDistance))
        setStd2(equipment.prismStd);
    else if (type.has(VerticalAngle))
        setStd2(kSvUnsetValue);
    else if (type.has(Elevation))
        setStd2(equipment.elevationStd);

    if (type.hasAny(kTargetTypes)) setStd3(equipment.prismStd);
}

// The types are tested along with the values because known coordinates fill the same two fields. A
// vertical value is not required.
bool QorvSvObservation::isReducible() const {
    return isSet(values_.data0) && values_.type.hasAny(kAngleTypes) && isSet(values_.data1) &&
           values_.type.hasAny(kDistanceTypes);
}

// The reference returned is to the shot's own member, which the next call overwrites.
const Reduction& QorvSvObservation::reduceObservation() {
    reduction_ = reduce(CircleZero::BacksightReading);
    // Without a setup nothing is placed, and the computed coordinates stay those of the record.
    if (setup_ && settingsOf(getOwner())) computed_ = reduction_.position;
    return reduction_;
}

Reduction QorvSvObservation::reduce(CircleZero zero) const {
    Measurement shot{.type = values_.type,
                     .angle = values_.data0,
                     .distance = values_.data1,
                     .vertical = values_.data2,
                     .target = values_.data3,
                     .temperature = conditions_.temperature,
                     .pressure = conditions_.pressure,
                     .scaleFactor = conditions_.scaleFactor,
                     .prismOffset = conditions_.prismOffset,
                     .prismConstant = conditions_.prismConstant};
    const QorvSvProjectSettings* settings = settingsOf(getOwner());
    // The setup's values and the project's corrections are both needed below, so lacking either,
    // the shot is reduced by itself.
    if (!setup_ || !settings) return reduceWithoutSetup(shot);

    // A face reading is a raw circle reading and needs the setup's reference direction, asked for
    // on the same face. The result tells whether it came from the other face. With another
    // CircleZero the reference fields keep their defaults.
    if (values_.type.hasAny({ObservationType::Face1, ObservationType::Face2}) && zero == CircleZero::BacksightReading) {
        const QorvSvSetup::ReferenceReading reference = setup_->getReferenceDirection(
            *this, values_.type.has(ObservationType::Face2) ? ObservationType::Face2 : ObservationType::Face1);
        shot.referenceDirection = reference.direction;
        shot.referenceZenith = reference.zenith;
        shot.referenceOnOtherFace = reference.onOtherFace;
    }
    // Curvature and atmosphere go through the shot's own flags, which may override the project;
    // the rest is read straight from the settings.
    const Corrections corrections{.horizontalCollimation = settings->getHorizontalCollimationCorrection(),
                                  .verticalCollimation = settings->getVerticalCollimationCorrection(),
                                  .curvatureAndRefraction = getFlagCurvatureAndRefraction(),
                                  .prismEccentricity = settings->getEDMPrismEccentricityCorrection(),
                                  .atmosphere = getFlagAtmosphericConditionsCorrection(),
                                  .seaLevel = settings->getSeaLevelCorrection(),
                                  .scaleFactor = settings->getScaleFactorCorrection(),
                                  .refractionCoefficient = settings->getRefractionCoefficient(),
                                  .spheroidRadius = settings->getSpheroidRadius()};
    // The namespace is needed, as the plain name would find this member instead of the free
    // function.
    return qorv::reduce(shot, setup_->values(), setup_->getEquipmentRecord(), corrections);
}

// Searches the current network only and hands out a copy, so changing the result does not change
// the shot.
std::optional<OBSERVATION_RECORD> getNetworkObservationValues(RecordId id) {
    const QorvSvNetwork* network = QorvSvNetwork::getCurrentNetwork();
    const Ref<QorvSvObservation> observation = network ? network->getObservation(id) : nullptr;
    return observation ? std::optional(observation->copyToPlainRecord()) : std::nullopt;
}

std::optional<OBSERVATION_RECORD> getFirstNetworkObservationValues(PointNumber point) {
    const QorvSvNetwork* network = QorvSvNetwork::getCurrentNetwork();
    // Number 0 stands for no point, so it is turned away before the query.
    if (!network || point == 0) return std::nullopt;
    return getNetworkObservationValues(network->runCachedCommand(point, ObservationRole::PlanCoordinates).getAt(0));
}

}  // namespace qorv
