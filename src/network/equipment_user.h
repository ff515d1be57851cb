/*
 * Gives named access to the single fields of an equipment record that a derived class keeps. The
 * class holds no data: the getters read through getEquipmentRecord, and the setters go through the
 * private `set`, which copies the record, changes one field and hands the whole copy to
 * setEquipmentRecord. A derived class therefore supplies just those two functions and decides
 * there where the values are stored.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "project/equipment_values.h"

namespace qorv {

// A declaration is enough here because the type is only returned by reference; code that looks
// inside a domain needs the full definition.
struct ValueDomain;

/// The domain of one value of an instrument: that of the column of a setup that keeps it.
const ValueDomain& equipmentDomain(double SvEquipmentValues::*member);

/// The values of the equipment that a setup or an observation was made with, one by one.
class EquipmentUser {
    using Values = SvEquipmentValues;

public:
    // The record must outlive the call, because the getters for name and description pass on
    // references into it. An override cannot build a record on the stack and return that.
    virtual const SvEquipmentValues& getEquipmentRecord() const = 0;
    // Each setter below ends here with a complete record, even when the new value equals the old
    // one. The argument is a local copy in `set` that is gone after the call, so an override must
    // copy what it keeps. To change several fields, one call with a full record avoids a copy and
    // a virtual call for each.
    virtual void setEquipmentRecord(const SvEquipmentValues& values) = 0;

    // The reference leads into the stored record, so a caller that needs the old text after a
    // later set must copy it first.
    const std::string& getEquipmentName() const { return getEquipmentRecord().name; }
    const std::string& getEquipmentDescription() const { return getEquipmentRecord().description; }
    EdmMounting getEquipmentEdm() const { return getEquipmentRecord().edm; }
    bool getEquipmentTiltedPrism() const { return getEquipmentRecord().tiltedPrism; }
    double getEquipmentPrismOffset() const { return getEquipmentRecord().prismOffset; }
    double getEquipmentPrismConstant() const { return getEquipmentRecord().prismConstant; }
    double getEquipmentEdmOffset() const { return getEquipmentRecord().edmOffset; }
    double getEquipmentEdmMm() const { return getEquipmentRecord().edmMm; }
    double getEquipmentEdmPpm() const { return getEquipmentRecord().edmPpm; }
    double getEquipmentHorizontalCollimation() const { return getEquipmentRecord().horizontalCollimation; }
    double getEquipmentVerticalCollimation() const { return getEquipmentRecord().verticalCollimation; }
    double getEquipmentCarrierWaveConstant() const { return getEquipmentRecord().carrierWaveConstant; }
    double getEquipmentFrequencyRefractiveIndex() const { return getEquipmentRecord().frequencyRefractiveIndex; }
    double getEquipmentCenterStd() const { return getEquipmentRecord().centerStd; }
    double getEquipmentTargetStd() const { return getEquipmentRecord().targetStd; }
    double getEquipmentPointingStd() const { return getEquipmentRecord().pointingStd; }
    double getEquipmentCircleStd() const { return getEquipmentRecord().circleStd; }
    double getEquipmentPrismStd() const { return getEquipmentRecord().prismStd; }
    double getEquipmentTheodoliteStd() const { return getEquipmentRecord().theodoliteStd; }
    double getEquipmentVerticalCircleStd() const { return getEquipmentRecord().verticalCircleStd; }
    double getEquipmentCoordinateStd() const { return getEquipmentRecord().coordinateStd; }
    double getEquipmentAzimuthStd() const { return getEquipmentRecord().azimuthStd; }
    double getEquipmentElevationStd() const { return getEquipmentRecord().elevationStd; }
    QorvSvDistanceUnit getEquipmentDistanceUnit() const { return getEquipmentRecord().distanceUnit; }
    QorvSvAngleUnit getEquipmentAngleUnit() const { return getEquipmentRecord().angleUnit; }
    bool getEquipmentLeftAngles() const { return getEquipmentRecord().leftAngles; }
    VerticalAngleType getEquipmentVerticalAngleType() const { return getEquipmentRecord().verticalAngleType; }

    // The text is made a std::string before the call because `set` deduces Value from both
    // arguments, and a string_view would not match the type of the field. The record then owns its
    // text and does not depend on the caller's buffer.
    void setEquipmentName(std::string_view text) { set(&Values::name, std::string(trim(text))); }
    void setEquipmentDescription(std::string_view text) { set(&Values::description, std::string(trim(text))); }
    void setEquipmentEdm(EdmMounting value) { set(&Values::edm, value); }
    void setEquipmentTiltedPrism(bool value) { set(&Values::tiltedPrism, value); }
    // The numeric setters check no range and do not consult equipmentDomain; the number reaches
    // setEquipmentRecord as given, so limits have to be applied by the caller or the override.
    void setEquipmentPrismOffset(double value) { set(&Values::prismOffset, value); }
    void setEquipmentPrismConstant(double value) { set(&Values::prismConstant, value); }
    void setEquipmentEdmOffset(double value) { set(&Values::edmOffset, value); }
    void setEquipmentEdmMm(double value) { set(&Values::edmMm, value); }
    void setEquipmentEdmPpm(double value) { set(&Values::edmPpm, value); }
    void setEquipmentHorizontalCollimation(double value) { set(&Values::horizontalCollimation, value); }
    void setEquipmentVerticalCollimation(double value) { set(&Values::verticalCollimation, value); }
    void setEquipmentCarrierWaveConstant(double value) { set(&Values::carrierWaveConstant, value); }
    void setEquipmentFrequencyRefractiveIndex(double value) { set(&Values::frequencyRefractiveIndex, value); }
    void setEquipmentCenterStd(double value) { set(&Values::centerStd, value); }
    void setEquipmentTargetStd(double value) { set(&Values::targetStd, value); }
    void setEquipmentPointingStd(double value) { set(&Values::pointingStd, value); }
    void setEquipmentCircleStd(double value) { set(&Values::circleStd, value); }
    void setEquipmentPrismStd(double value) { set(&Values::prismStd, value); }
    void setEquipmentTheodoliteStd(double value) { set(&Values::theodoliteStd, value); }
    void setEquipmentVerticalCircleStd(double value) { set(&Values::verticalCircleStd, value); }
    void setEquipmentCoordinateStd(double value) { set(&Values::coordinateStd, value); }
    void setEquipmentAzimuthStd(double value) { set(&Values::azimuthStd, value); }
    void setEquipmentElevationStd(double value) { set(&Values::elevationStd, value); }
    // Changes the unit alone. The lengths in the record are passed on as they were, with no
    // conversion to the new unit; the angle unit below works the same way.
    void setEquipmentDistanceUnit(QorvSvDistanceUnit value) { set(&Values::distanceUnit, value); }
    void setEquipmentAngleUnit(QorvSvAngleUnit value) { set(&Values::angleUnit, value); }
    void setEquipmentLeftAngles(bool value) { set(&Values::leftAngles, value); }
    void setEquipmentVerticalAngleType(VerticalAngleType value) { set(&Values::verticalAngleType, value); }

protected:
    // Protected and not virtual: an object cannot be deleted through an EquipmentUser pointer, so
    // its lifetime is managed through the derived class.
    ~EquipmentUser() = default;

private:
    template <class Value>
    void set(Value Values::*member, Value value) {
        // The change is made on a copy because the record is handed out as const. Until
        // setEquipmentRecord acts, the stored record still has the old value, so an override can
        // compare the two.
        Values values = getEquipmentRecord();
        values.*member = std::move(value);
        setEquipmentRecord(values);
    }
};

}  // namespace qorv
