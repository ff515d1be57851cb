/*
 * Turns the extra columns of an imported point file into typed properties of the points.
 * Definitions are set up first: createAttributeDefinitions finds or adds a schema property for a
 * column and remembers it in columnDefinitions_. For a point's record, the texts are then
 * converted to the property's type and to metres or radians, checked, and written or reported.
 * Chosen columns can also be put in front of the point's description; they are looked up by name
 * among the remembered definitions, so that choice must follow the set-up.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "app/checks.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/profile.h"
#include "base/text.h"
#include "drawing/database.h"
#include "engineering/attribute_registry.h"
#include "engineering/drawing_settings.h"
#include "linework/code_definition_file.h"
#include "points/import/import_controller.h"
#include "settings/user_settings.h"
#include "surveytree/key_registry.h"
#include "surveytree/object_pointers.h"
#include "texts/import.h"
#include "texts/points.h"

namespace qorv {
namespace {

constexpr std::string_view kLandSettings = "QorvLand";
constexpr AttributeId kAngleUnitSetting = 0x0D034180;
constexpr AttributeId kDirectionUnitSetting = 0x0D0341C0;
constexpr AttributeId kGeographicUnitSetting = 0x0D034200;

std::string profileText(std::string_view key) {
    std::string text;
    // Without a profile the text stays empty, which callers cannot tell from an empty entry.
    if (const auto profile = QorvSvUserSettings::loadProfile()) profile->read("QorvSvPointImportController", key, text);
    return text;
}

/// What the name of a point's property starts with in a drawing.
std::string pointPrefix() {
    return collectionKeyDisplayName(QorvSvSdxObjectKind::Point, KindName::Fixed) + '.';
}

/// The property that a column stands for, without an id yet.
QorvDbSvAttributeDefinition propertyOf(const UserAttribute& attribute, PropertyType declaredType) {
    const std::optional<PackedId> packed = decodePackedIdGuid(attribute.guid);
    // A GUID that decodes carries its own kind and type. One that does not decode is treated as
    // user-defined, with the type that the file format declares.
    const bool standard = packed && packed->subKind != SdxSubKind::UserDefined;
    std::string name = attribute.name;
    // The schema holds the bare name. With a prefix of "P.", "P.Depth" becomes "Depth"; names of
    // attributes without a packed GUID are left whole.
    if (packed && name.starts_with(pointPrefix())) name.erase(0, pointPrefix().size());
    return {{QorvSvSdxObjectKind::Point, standard ? SdxSubKind::Standard : SdxSubKind::UserDefined},
            0,
            packed ? packed->type : declaredType,
            name,
            {.displayName = name}};
}

// Angles, directions and all remaining types each follow their own drawing setting. Degrees are
// assumed when there is no drawing, no settings node or no stored value.
DrawingAngleUnit angleUnitOf(Database* drawing, PropertyType type) {
    const AttributeId setting = type == PropertyType::Angle ? kAngleUnitSetting
                                : type == PropertyType::Azimuth || type == PropertyType::Direction
                                    ? kDirectionUnitSetting
                                    : kGeographicUnitSetting;
    const auto settings =
        QorvDbTreeNode::open(drawing ? settingsObjectId(*drawing, kLandSettings) : ObjectId(), OpenMode::Read);
    const auto code = settings ? settings->attribute<std::int32_t>(setting) : std::nullopt;
    return code ? static_cast<DrawingAngleUnit>(*code) : DrawingAngleUnit::Degrees;
}

/// Nothing for a text that says neither.
std::optional<bool> truthOf(std::string_view text) {
    const std::string word = toLower(trim(text));
    if (word == "true" || word == "yes" || word == "y" || word == "on") return true;
    if (word == "false" || word == "no" || word == "n" || word == "off") return false;
    const auto number = parseInteger<std::int64_t>(word);
    // Any whole number other than 0 counts as true, so "2" is true and "0" is false.
    return number ? std::optional(*number != 0) : std::nullopt;
}

/// "12" and "12.0", but not "12 m", "n/a" or a number beyond 32 bits.
std::optional<std::int32_t> wholeNumberOf(std::string_view text) {
    if (const auto number = parseInteger<std::int32_t>(text)) return number;
    const std::optional<double> real = parseDouble(text);
    constexpr double kBeyondAnyCount = 1e10;
    // The size is tested before the cast, because converting a double that does not fit the
    // integer type is undefined. Infinity fails that test, and NaN fails the next one, being
    // unequal to itself. 3e9 passes both but does not fit 32 bits, so it gives nothing.
    if (!real || std::abs(*real) > kBeyondAnyCount || *real != std::trunc(*real) ||
        !std::in_range<std::int32_t>(static_cast<std::int64_t>(*real))) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*real);
}

bool hasDisplayName(const QorvDbSvAttributeDefinition& definition, std::string_view wanted) {
    std::string_view name = definition.getDisplayName();
    if (name == wanted) return true;
    // Strips the prefix as often as it is repeated. The loop ends because the prefix contains at
    // least the dot and so shortens the name each time.
    for (const std::string prefix = pointPrefix(); name.starts_with(prefix);) name.remove_prefix(prefix.size());
    return name == wanted;
}

}  // namespace

// 180 degrees and 200 grads both give pi. A value in any other unit is returned as it is, and so
// is taken to be in radians.
double angleUnitCodeToRadians(DrawingAngleUnit unit, double value) {
    switch (unit) {
    case DrawingAngleUnit::Degrees: return value * std::numbers::pi / 180;
    case DrawingAngleUnit::Grads: return value * std::numbers::pi / 200;
    default: return value;
    }
}

double QorvSvPointImportController::convertLinearValue(double value) const {
    // Without a drawing the unit is unknown, and the value is kept as if it were in metres.
    return drawing_ ? convertUnit(value, drawing_->linearUnit(), HostUnit::Meter) : value;
}

double QorvSvPointImportController::convertAreaValue(double value) const {
    // The length factor is applied once for each dimension. With a drawing in feet, 100 square
    // feet become 30.48 and then 9.2903 square metres; a volume takes one step more.
    return convertLinearValue(convertLinearValue(value));
}

double QorvSvPointImportController::convertVolumeValue(double value) const {
    return convertLinearValue(convertAreaValue(value));
}

QorvDbSvAttributeDefinition QorvSvPointImportController::findOrAddDefinition(
    const QorvDbSvAttributeDefinition& wanted) {
    // Opened for writing even for the lookup, since a missing definition is added through the same
    // pointer.
    const QorvDbSvSdxSchemaPointer schema(&project_, OpenMode::Write);
    if (!schema) return {};
    const QorvDbSvAttributeDefinition* stored = schema->getAttributeDefinition(wanted.key(), wanted.xmlName());
    if (AttributeId id = 0; !stored && succeeded(schema->addAttributeDefinition(id, wanted.key(), wanted.valueType(),
                                                                                wanted.xmlName(), wanted.details()))) {
        stored = schema->getAttributeDefinition(id);
    }
    // Returns a copy, as `stored` points into a schema that is held open only within this method.
    // After a failure the result is a default definition.
    return stored ? *stored : QorvDbSvAttributeDefinition();
}

void QorvSvPointImportController::createAttributeDefinitions(const PointFileFormat& format) {
    columnDefinitions_.clear();
    for (const PointFileColumn& column : format.columns) {
        // Ordinary columns such as coordinates are looked up with the id 0, as only extra columns
        // stand for a property.
        const AttributeId columnId = column.field == PointField::Extra ? column.attributeId() : 0;
        const UserAttribute* attribute = findUserAttribute(columnId);
        if (!attribute) continue;

        const QorvDbSvAttributeDefinition stored = findOrAddDefinition(propertyOf(*attribute, column.type));
        // The schema may already hold a property of this name with another type. Such a column is
        // not remembered, so its values are skipped when records are written.
        if (typeOfAttribute(stored.attributeId()) == typeOfAttribute(columnId))
            columnDefinitions_.emplace(columnId, stored);
    }
}

std::optional<AttributeValue> QorvSvPointImportController::convertExtraValue(std::string_view text,
                                                                             PropertyType type) const {
    // Text is taken as it stands, neither trimmed nor parsed, and so is never refused as
    // unreadable.
    if (type == PropertyType::Text) return std::string(text);
    // A value that cannot be read is left out, not stored as another.
    if (type == PropertyType::Boolean) return truthOf(text);
    if (type == PropertyType::Integer) return wholeNumberOf(text);

    const std::optional<double> number = parseDouble(text);
    if (!number) return std::nullopt;
    // Properties are stored in radians, whatever unit the drawing shows.
    if (isAngular(type)) return angleUnitCodeToRadians(angleUnitOf(drawing_, type), *number);
    if (type == PropertyType::Area) return convertAreaValue(*number);
    if (type == PropertyType::Volume) return convertVolumeValue(*number);
    // Only lengths are scaled here. A plain number has no unit and passes unchanged.
    return lengthDimensionOf(type) == 1 ? convertLinearValue(*number) : *number;
}

// An empty answer means that the value can be kept. Otherwise the answer is the reason, worded for
// the message to the user.
std::string QorvSvPointImportController::refusalOfExtraValue(const std::optional<AttributeValue>& value,
                                                             PropertyType type) const {
    if (!value) {
        if (type == PropertyType::Boolean) return loadText(Text::NotATruth);
        return loadText(type == PropertyType::Integer ? Text::NotAWholeNumber : Text::NotANumber);
    }
    const std::string refusal = refusalOf(type, *value);
    if (refusal.empty() || !isAngular(type)) return refusal;
    // The ends of the range are told as the file gives its angles.
    switch (angleUnitOf(drawing_, type)) {
    // The limits are held in radians, so the size of one degree is passed along to express them in
    // degrees: pi would be told as 180.
    case DrawingAngleUnit::Degrees: return domainOf(type).outsideTextIn(std::numbers::pi / 180, "degrees");
    case DrawingAngleUnit::Grads: return domainOf(type).outsideTextIn(std::numbers::pi / 200, "grads");
    default: return refusal;
    }
}

bool QorvSvPointImportController::writeRecordExtendedProperties(const PointFileRecord& record, RecordId pointId,
                                                                std::uint32_t lineNumber) {
    bool written = false;
    for (const PointFileRecord::Extra& extra : record.extras) {
        const auto found = columnDefinitions_.find(extra.id);
        written = found != columnDefinitions_.end();
        // No definition was remembered for this column, so its value is passed over without a
        // message.
        if (!written) continue;
        const QorvDbSvAttributeDefinition& definition = found->second;
        auto converted = convertExtraValue(extra.text, definition.valueType());
        // As a coordinate that cannot be read costs its line, a property's value that cannot be kept costs itself.
        if (const std::string refusal = refusalOfExtraValue(converted, definition.valueType()); !refusal.empty()) {
            reportMessage(MessageLevel::Warning, loadText(Text::PointImportCaption),
                          format(Text::ValueLeftOut, format(Text::FileLine, source_.text, lineNumber),
                                 definition.getDisplayName(), quoteForMessage(extra.text), refusal));
            written = false;
            continue;
        }
        // The value can be taken out unchecked, because a missing one was answered with a refusal
        // above and never gets here.
        const QorvAttribute value{definition.attributeId(), *std::move(converted)};
        written = writePointAttributeRecord(pointId, definition.key(), {&value, 1});
    }
    return written;
}

bool QorvSvPointImportController::writePointAttributeRecord(RecordId pointId, const CollectionKey& collection,
                                                            std::span<const QorvAttribute> values) {
    const QorvDbSvSdxDataPointer data(&project_, QorvSvSdxObjectKind::Point, pointId, OpenMode::Write);
    if (!data) return false;
    auto record = data->getRecordForWrite(collection);
    // A point has no record for a collection until its first property is written; later properties
    // reuse that record.
    if (!record) record = data->addRecord(collection);
    // Stops at the first value that cannot be set, so the ones after it are not tried.
    return record &&
           std::ranges::all_of(values, [&](const QorvAttribute& value) { return record->setAttribute(value); });
}

bool QorvSvPointImportController::prepareCombineFieldsFilter(std::string_view formatName) {
    // The profile names the file formats that the filter applies to. For any other format no
    // columns are chosen.
    if (!wildcardMatch(profileText("CombineFieldsPointFormatFilter"), formatName)) return false;
    setupCombineFieldsFilter();
    return true;
}

void QorvSvPointImportController::setupCombineFieldsFilter() {
    const std::string names = profileText("CombineFields");
    // The columns are kept in the order of the profile's list, not of the file: "Size,Kind" puts
    // the size first even if the file has it last. A name that fits no column is ignored.
    for (const std::string_view name : splitWords(names, ",")) {
        const auto found = std::ranges::find_if(columnDefinitions_,
                                                [&](const auto& entry) { return hasDisplayName(entry.second, name); });
        if (found != columnDefinitions_.end()) combineColumns_.push_back(found->first);
    }
}

auto QorvSvPointImportController::separators() -> const std::optional<Separators>& {
    // The flag is set before the attempt, so the code definition file is read at most once, even
    // if that fails. Later calls return the same result, which is empty after a failure.
    if (std::exchange(separatorsLoaded_, true)) return separators_;
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    QorvSvLwCodeDefinitionF2F_XDef codeSet;
    if (user && codeSet.loadFile(user->getCurrentF2FDefinitionFilePath()) == LwStatus::Ok) {
        separators_ = {codeSet.delimiter(), codeSet.fieldCodeEscape()};
    }
    return separators_;
}

// Puts the chosen values before the description. If the separators were "." between values and "/"
// before the description, the values A and B would turn "TREE" into "A.B/TREE".
void QorvSvPointImportController::applyCombineFieldsFilter(PointFileRecord& record) {
    std::string codes;
    for (const AttributeId id : combineColumns_) {
        const auto extra = std::ranges::find(record.extras, id, &PointFileRecord::Extra::id);
        // The search comes first, so the separators are not loaded until a record really has a
        // chosen value. Without separators no value is added.
        if (extra == record.extras.end() || !separators()) continue;
        codes += (codes.empty() ? "" : separators_->value) + extra->text;
    }
    if (separators_ && !record.description.empty()) codes += separators_->description;
    record.description.insert(0, codes);
}

}  // namespace qorv
