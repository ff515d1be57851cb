/*
 * Defines the layout of an equipment database and turns its rows into `SvEquipmentValues`. One
 * list pairs each numeric constant's column with its member, and the layout, the accessors, the
 * copying and the range check all go through it, so they cannot disagree about a name. A row may
 * load with fields that were not readable or hold unknown codes; such a record is refused when its
 * values are to be used, not when the file is opened. Reading the default equipment therefore goes
 * from opening the database through choosing a record and checking it to copying its values.
 */
#include "catalog/equipment.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "app/checks.h"
#include "base/resource_text.h"
#include "base/switch_words.h"
#include "catalog/table_xml_file.h"
#include "network/equipment_user.h"
#include "settings/user_settings.h"
#include "storage/schema.h"
#include "texts/catalog.h"

namespace qorv {
namespace {

// Ties a column to a `double` member through a pointer to member, so one loop can serve all the
// constants. A new constant needs an entry in `kConstants`; its place there sets its place in the
// table.
struct ConstantColumn {
    std::string_view name;
    double SvEquipmentValues::*member;
};

/// In column order.
constexpr ConstantColumn kConstants[] = {
    {"kPrismOffset", &SvEquipmentValues::prismOffset},
    {"kPrismConstant", &SvEquipmentValues::prismConstant},
    {"kEdmOffset", &SvEquipmentValues::edmOffset},
    {"kEdmMm", &SvEquipmentValues::edmMm},
    {"kEdmPpm", &SvEquipmentValues::edmPpm},
    {"kHorizontalCollimation", &SvEquipmentValues::horizontalCollimation},
    {"kVerticalCollimation", &SvEquipmentValues::verticalCollimation},
    {"kCarrierWaveConstant", &SvEquipmentValues::carrierWaveConstant},
    {"kFrequencyRefractiveIndex", &SvEquipmentValues::frequencyRefractiveIndex},
    {"kCenterStd", &SvEquipmentValues::centerStd},
    {"kTargetStd", &SvEquipmentValues::targetStd},
    {"kPointingStd", &SvEquipmentValues::pointingStd},
    {"kCircleStd", &SvEquipmentValues::circleStd},
    {"kPrismStd", &SvEquipmentValues::prismStd},
    {"kTheodoliteStd", &SvEquipmentValues::theodoliteStd},
    {"kVerticalCircleStd", &SvEquipmentValues::verticalCircleStd},
    {"kCoordinateStd", &SvEquipmentValues::coordinateStd},
    {"kAzimuthStd", &SvEquipmentValues::azimuthStd},
    {"kElevationStd", &SvEquipmentValues::elevationStd},
};

// The member must be listed in `kConstants`, as the search result is used without a check for the
// end. For `edmPpm` the fifth entry matches and gives "kEdmPpm".
std::string_view columnOf(double SvEquipmentValues::*member) {
    const auto isIt = [&](const ConstantColumn& column) { return column.member == member; };
    return std::find_if(std::begin(kConstants), std::end(kConstants), isIt)->name;
}

}  // namespace

// The order of this list is the order of the columns. Initial values come from a default `Values`,
// so a new row starts with the usual defaults; only the id, the revision and the vertical angle
// type are set apart from it. Enumerations are stored as their integer codes.
std::vector<CatalogColumn> QorvSvEquipmentRecord::columns() {
    const Values defaults;
    std::vector<CatalogColumn> columns{{kIdColumn, 0},
                                       {kRevisionColumn, 0},
                                       {kNameColumn, defaults.name, std::string()},
                                       {kDesc, defaults.description},
                                       {kEdm, toField(defaults.edm), toField(EdmMounting::Unknown)},
                                       {kTiltedPrism, defaults.tiltedPrism, false}};
    // The 19 constants follow the first 6 columns, and 4 more come after them, 29 in all.
    for (const ConstantColumn& constant : kConstants) columns.push_back({constant.name, defaults.*constant.member});
    columns.push_back({kDistanceUnit, toField(defaults.distanceUnit)});
    columns.push_back({kAngleUnit, toField(defaults.angleUnit)});
    columns.push_back({kLeftAngles, defaults.leftAngles});
    columns.push_back({kVerticalAngleType, toField(VerticalAngleType::Unspecified)});
    return columns;
}

double QorvSvEquipmentRecord::getConstant(double Values::*constant) const {
    return get<double>(columnOf(constant));
}

bool QorvSvEquipmentRecord::setConstant(double Values::*constant, double value) {
    return set(columnOf(constant), value);
}

// Copies without checking: an unread number arrives as 0, and an unknown code is cast as it is.
// Call `findValueNotKept` first where that matters.
SvEquipmentValues QorvSvEquipmentRecord::getValues() const {
    Values values;
    for (const ConstantColumn& constant : kConstants) values.*constant.member = get<double>(constant.name);
    values.edm = getEdm();
    values.distanceUnit = getDistanceUnit();
    values.angleUnit = getAngleUnit();
    values.verticalAngleType = getVerticalAngleType();
    values.name = getName();
    values.description = getDesc();
    values.tiltedPrism = getTiltedPrism();
    values.leftAngles = getLeftAngles();
    return values;
}

// Reports only the first problem found. The record must belong to a database, whose name goes into
// the message.
std::string QorvSvEquipmentRecord::findValueNotKept() const {
    const auto notKept = [&](std::string_view column, std::string_view value, std::string_view why) {
        return format(Text::CatalogValueNotKept, getName(), getDatabase()->getName(), value, column, why);
    };
    // Unread fields come first because the row holds 0 for them, and a 0 that lies inside the
    // domain, or is a known code, would pass the checks below.
    for (const CatalogColumn& column : QorvSvEquipmentMemDb::kind().columns)
        if (const std::string* text = getUnreadText(column.name))
            return notKept(column.name, fieldTextForMessage(*text),
                           std::holds_alternative<bool>(column.initial)
                               ? fmt::format("no word of a switch ({})", kSwitchWords)
                               : std::string("no number"));
    for (const ConstantColumn& constant : kConstants) {
        const double value = get<double>(constant.name);
        if (const ValueDomain& domain = equipmentDomain(constant.member); !domain.holds(value))
            return notKept(constant.name, fmt::format("{}", value), domain.outsideText());
    }
    // `getCode` casts the stored integer unchecked, so the enumeration can hold a number that none
    // of its choices has. `toField` turns it back, and a stored 99 that is no choice is shown as
    // 99.
    const auto checkCode = [&](std::string_view column, auto code) {
        return isKnownChoice(code) ? std::string()
                                   : notKept(column, fmt::to_string(toField(code)), "none of its choices");
    };
    // All four checks run before the loop starts; their order here decides which one is reported.
    for (std::string why :
         {checkCode(kEdm, getEdm()), checkCode(kDistanceUnit, getDistanceUnit()), checkCode(kAngleUnit, getAngleUnit()),
          checkCode(kVerticalAngleType, getVerticalAngleType())})
        if (!why.empty()) return why;
    return {};
}

const CatalogKind& QorvSvEquipmentMemDb::kind() {
    // Built once, on the first call, and shared by the tables, which keep a reference to it. The
    // folder and the current name are functions, so they ask the user settings at each call and
    // follow a change there. Since `readsUnreadNumbers` is true, `takeUnreadNumbers` refuses a
    // load only for its ids and keeps the other unread texts for `findValueNotKept`.
    static const CatalogKind kKind{
        .className = "QorvSvEquipmentMemDb",
        .classGuid = *Guid::parse("{A46C78E0-DF50-4697-8499-B353608F4298}"),
        .tableGuid = *Guid::parse("{F891DF05-8D50-4789-A96E-DDDDF5FDA5CD}"),
        .description = "Equipment database",
        .extension = ".edb_xdef",
        .columns = Record::columns(),
        .status = {.fileError = QorvSvStatus::EquipmentFileFailed,
                   .emptyName = QorvSvStatus::EquipmentNameEmpty,
                   .duplicateName = QorvSvStatus::EquipmentNameDuplicate,
                   .noSuchFile = QorvSvStatus::EquipmentFileNotFound,
                   .noSuchRecord = QorvSvStatus::EquipmentNotFound,
                   .badFileName = QorvSvStatus::EquipmentFileNameInvalid,
                   .folderReadOnly = QorvSvStatus::EquipmentFolderReadOnly,
                   .fileInUse = QorvSvStatus::EquipmentFileLocked,
                   .readOnly = QorvSvStatus::EquipmentFileReadOnly},
        .createsFirstRow = true,
        .readsUnreadNumbers = true,
        .refusesFolder = isReadOnlyFolderPath,
        .folder = []() -> Path { return QorvSvUserSettings::getCurrent()->getEquipmentDbPath(); },
        .currentName = []() -> std::string { return QorvSvUserSettings::getCurrent()->getEquipmentDbName(); },
    };
    return kKind;
}

QorvSvEquipmentMemDbCol* QorvSvEquipmentMemDbCol::getInstance() {
    return QorvSvUserSettings::getEquipmentDbCollection();
}

QorvSvStatus QorvSvEquipmentMemDbCol::readDefaultEquipment(SvEquipmentValues& values) {
    // Comes before anything that can fail, so each early return leaves the defaults in place.
    QorvSvEquipmentRecord::resetValues(values);
    QorvSvEquipmentMemDbRef database;
    if (const QorvSvStatus status = openCurrentDatabase(database); status != QorvSvStatus::Ok) return status;

    QorvSvUserSettings& settings = *QorvSvUserSettings::getCurrent();
    // Only an empty setting is filled in. A default that names equipment missing from this
    // database is left alone and ends in `noSuchRecord` below.
    if (settings.getDefaultEquipmentName().empty()) {
        if (const std::vector<std::string> names = database->getNames(); !names.empty()) {
            settings.setDefaultEquipmentName(names.front());
            static_cast<void>(settings.save());  // unsaved, the same choice is simply made again
        }
    }

    // If the database has no named row, the setting is still empty here; an empty name finds no
    // row, so the record is unbound.
    const QorvSvEquipmentRecord record = database->findRecordByName(settings.getDefaultEquipmentName());
    if (!record.isBound()) return QorvSvEquipmentMemDb::kind().status.noSuchRecord;
    // Checked before the copy, so the caller never receives a mix of good and unusable values.
    if (!record.findValueNotKept().empty()) return QorvSvStatus::EquipmentValueNotKept;
    values = record.getValues();
    return QorvSvStatus::Ok;
}

}  // namespace qorv
