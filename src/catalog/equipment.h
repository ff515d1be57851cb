#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_collection.h"
#include "catalog/catalog_record.h"
#include "catalog/catalog_table.h"
#include "project/equipment_values.h"

namespace qorv {

class QorvSvEquipmentMemDb;

/// One instrument of an equipment database. `SvEquipmentValues` explains the values and their units.
class QorvSvEquipmentRecord : public CatalogRecordOf<QorvSvEquipmentMemDb> {
public:
    using Values = SvEquipmentValues;
    using CatalogRecordOf::CatalogRecordOf;

    static void resetValues(Values& values) { values.setDefaults(); }

    /// Everything but id and revision.
    Values getValues() const;
    /// Why a setup cannot take these values, which it keeps in its own columns: a constant outside the domain of its
    /// column or a code that is none of its choices, as another program may have written them. Empty when it can.
    std::string findValueNotKept() const;

    double getConstant(double Values::*constant) const;
    bool setConstant(double Values::*constant, double value);

    std::string getDesc() const { return get<std::string>(kDesc); }
    bool getTiltedPrism() const { return get<bool>(kTiltedPrism); }
    bool getLeftAngles() const { return get<bool>(kLeftAngles); }
    EdmMounting getEdm() const { return getCode<EdmMounting>(kEdm); }
    QorvSvDistanceUnit getDistanceUnit() const { return getCode<QorvSvDistanceUnit>(kDistanceUnit); }
    QorvSvAngleUnit getAngleUnit() const { return getCode<QorvSvAngleUnit>(kAngleUnit); }
    VerticalAngleType getVerticalAngleType() const { return getCode<VerticalAngleType>(kVerticalAngleType); }
    double getPrismOffset() const { return getConstant(&Values::prismOffset); }
    double getPrismConstant() const { return getConstant(&Values::prismConstant); }
    double getEdmOffset() const { return getConstant(&Values::edmOffset); }
    double getEdmMm() const { return getConstant(&Values::edmMm); }
    double getEdmPpm() const { return getConstant(&Values::edmPpm); }
    double getHorizontalCollimation() const { return getConstant(&Values::horizontalCollimation); }
    double getVerticalCollimation() const { return getConstant(&Values::verticalCollimation); }
    double getCarrierWaveConstant() const { return getConstant(&Values::carrierWaveConstant); }
    double getFrequencyRefractiveIndex() const { return getConstant(&Values::frequencyRefractiveIndex); }
    double getCenterStd() const { return getConstant(&Values::centerStd); }
    double getTargetStd() const { return getConstant(&Values::targetStd); }
    double getPointingStd() const { return getConstant(&Values::pointingStd); }
    double getCircleStd() const { return getConstant(&Values::circleStd); }
    double getPrismStd() const { return getConstant(&Values::prismStd); }
    double getTheodoliteStd() const { return getConstant(&Values::theodoliteStd); }
    double getVerticalCircleStd() const { return getConstant(&Values::verticalCircleStd); }
    double getCoordinateStd() const { return getConstant(&Values::coordinateStd); }
    double getAzimuthStd() const { return getConstant(&Values::azimuthStd); }
    double getElevationStd() const { return getConstant(&Values::elevationStd); }

    bool setDesc(std::string_view text) { return set(kDesc, std::string(text)); }
    bool setTiltedPrism(bool tilted) { return set(kTiltedPrism, tilted); }
    bool setLeftAngles(bool left) { return set(kLeftAngles, left); }
    bool setEdm(EdmMounting code) { return set(kEdm, toField(code)); }
    bool setDistanceUnit(QorvSvDistanceUnit code) { return set(kDistanceUnit, toField(code)); }
    bool setAngleUnit(QorvSvAngleUnit code) { return set(kAngleUnit, toField(code)); }
    bool setVerticalAngleType(VerticalAngleType code) { return set(kVerticalAngleType, toField(code)); }
    bool setPrismOffset(double value) { return setConstant(&Values::prismOffset, value); }
    bool setPrismConstant(double value) { return setConstant(&Values::prismConstant, value); }
    bool setEdmOffset(double value) { return setConstant(&Values::edmOffset, value); }
    bool setEdmMm(double value) { return setConstant(&Values::edmMm, value); }
    bool setEdmPpm(double value) { return setConstant(&Values::edmPpm, value); }
    bool setHorizontalCollimation(double value) { return setConstant(&Values::horizontalCollimation, value); }
    bool setVerticalCollimation(double value) { return setConstant(&Values::verticalCollimation, value); }
    bool setCarrierWaveConstant(double value) { return setConstant(&Values::carrierWaveConstant, value); }
    bool setFrequencyRefractiveIndex(double value) { return setConstant(&Values::frequencyRefractiveIndex, value); }
    bool setCenterStd(double value) { return setConstant(&Values::centerStd, value); }
    bool setTargetStd(double value) { return setConstant(&Values::targetStd, value); }
    bool setPointingStd(double value) { return setConstant(&Values::pointingStd, value); }
    bool setCircleStd(double value) { return setConstant(&Values::circleStd, value); }
    bool setPrismStd(double value) { return setConstant(&Values::prismStd, value); }
    bool setTheodoliteStd(double value) { return setConstant(&Values::theodoliteStd, value); }
    bool setVerticalCircleStd(double value) { return setConstant(&Values::verticalCircleStd, value); }
    bool setCoordinateStd(double value) { return setConstant(&Values::coordinateStd, value); }
    bool setAzimuthStd(double value) { return setConstant(&Values::azimuthStd, value); }
    bool setElevationStd(double value) { return setConstant(&Values::elevationStd, value); }

private:
    friend class QorvSvEquipmentMemDb;

    static constexpr std::string_view kDesc = "kDesc";
    static constexpr std::string_view kEdm = "kEdm";
    static constexpr std::string_view kTiltedPrism = "kTiltedPrism";
    static constexpr std::string_view kDistanceUnit = "kDistanceUnit";
    static constexpr std::string_view kAngleUnit = "kAngleUnit";
    static constexpr std::string_view kLeftAngles = "kLeftAngles";
    static constexpr std::string_view kVerticalAngleType = "kVerticalAngleType";

    static std::vector<CatalogColumn> columns();

    template <class Code>
    static std::int32_t toField(Code code) {
        return static_cast<std::int32_t>(code);
    }
    template <class Code>
    Code getCode(std::string_view column) const {
        return static_cast<Code>(get<std::int32_t>(column));
    }
};

/// A named table of instruments.
class QorvSvEquipmentMemDb : public CatalogTableOf<QorvSvEquipmentMemDb, QorvSvEquipmentRecord> {
public:
    static const CatalogKind& kind();

    /// A new row, not yet in the table: make a record over it and save that.
    QorvSvMemoryDbRecordPtr addEquipment() { return newRow(); }
    /// Ignores case.
    bool hasEquipmentNamed(std::string_view name, std::uint32_t excludedId = 0) const {
        return hasRowNamed(name, excludedId);
    }
};

using QorvSvEquipmentMemDbList = std::vector<std::unique_ptr<QorvSvEquipmentMemDb>>;
using QorvSvEquipmentDbXDef = CatalogFile<QorvSvEquipmentMemDb>;
using QorvSvEquipmentMemDbRef = CatalogRef<QorvSvEquipmentMemDb>;
using QorvSvEdbFileCatalogItemData = CatalogItem;

class QorvSvEquipmentMemDbCol : public CatalogCollection<QorvSvEquipmentMemDb> {
public:
    /// The collection of the user settings; null while the module is not loaded.
    static QorvSvEquipmentMemDbCol* getInstance();

    /// Fills `values` from the user's default equipment in the current database; on failure they hold their defaults,
    /// also when a setup could not keep a value of it (`QorvSvEquipmentRecord::findValueNotKept`).
    /// When the user settings name none, the first equipment of the database becomes the default and is saved as such.
    QorvSvStatus readDefaultEquipment(SvEquipmentValues& values);
};

}  // namespace qorv
