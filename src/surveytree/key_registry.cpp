#include "surveytree/key_registry.h"

#include <map>
#include <numeric>
#include <string_view>

#include "base/flags.h"
#include "texts/properties.h"

namespace qorv {
namespace {

using Kind = QorvSvSdxObjectKind;

struct KindNames {
    Kind kind;
    std::string_view fixed;
    ResourceText display;
};

constexpr KindNames kKinds[] = {
    {Kind::Database, "Database", Text::KindDatabase},
    {Kind::Network, "Network", Text::KindNetwork},
    {Kind::Figure, "Figure", Text::KindFigure},
    {Kind::Point, "Point", Text::KindPoint},
    {Kind::NetworkGroup, "NetworkGroup", Text::KindNetworkGroup},
    {Kind::FigureGroup, "FigureGroup", Text::KindFigureGroup},
    {Kind::PointGroup, "PointGroup", Text::KindPointGroup},
};

std::map<CollectionKeyId, CollectionKey> buildKeyTable() {
    using enum SdxSubKind;
    std::map<CollectionKeyId, CollectionKey> keys{
        {1001, {Kind::Database, NamedList, "Survey.FieldNote"}},
        {1002, {Kind::Database, NamedRecord, "CoordinateSystem"}},
        {1003, {Kind::Database, NamedRecord, "CoordinateSystem.Start"}},
        {1004, {Kind::Database, NamedList, "CoordinateSystem.FieldNote"}},
        {3001, {Kind::Network, NamedList, "SurveyHeader.Annotation"}},
        {3002, {Kind::Network, NamedList, "SurveyHeader.AdministrativeArea"}},
        {3003, {Kind::Network, NamedList, "SurveyHeader.AdministrativeDate"}},
        {3004, {Kind::Network, NamedList, "SurveyHeader.MapPoint"}},
        {3005, {Kind::Network, NamedList, "SurveyHeader.Personnel"}},
        {3006, {Kind::Network, NamedList, "SurveyHeader.SurveyorCertificate"}},
        {3007, {Kind::Network, NamedList, "SurveyHeader.PurposeOfSurvey"}},
        {3008, {Kind::Network, NamedList, "SurveyHeader.FieldNote"}},
        {3009, {Kind::Network, NamedRecord, "SurveyHeader.CoordinateSystem"}},
        {3010, {Kind::Network, NamedRecord, "SurveyHeader.CoordinateSystem.Start"}},
        {3011, {Kind::Network, NamedList, "SurveyHeader.CoordinateSystem.FieldNote"}},
        {3012, {Kind::Network, NamedList, "SurveyHeader.HeadOfPower"}},
        {5001, {Kind::Figure, NamedList, "Parcel.Title"}},
        {5002, {Kind::Figure, NamedList, "Parcel.Exclusions"}},
        {5003, {Kind::Figure, NamedList, "Parcel.LocationAddress"}},
        {5004, {Kind::Figure, NamedRecord, "Parcel.Center"}},
    };
    for (const KindNames& names : kKinds) {
        keys[standardCollectionId(names.kind)] = {names.kind, Standard};
        keys[userCollectionId(names.kind)] = {names.kind, UserDefined};
    }
    return keys;
}

const std::map<CollectionKeyId, CollectionKey>& keyTable() {
    static const auto keys = buildKeyTable();
    return keys;
}

}  // namespace

std::vector<CollectionKeyId> allCollectionKeyIds() {
    std::vector<CollectionKeyId> ids;
    for (const auto& entry : keyTable()) ids.push_back(entry.first);
    return ids;
}

CollectionKey collectionKeyForId(CollectionKeyId id) {
    const auto entry = keyTable().find(id);
    return entry == keyTable().end() ? CollectionKey() : entry->second;
}

CollectionKeyId collectionKeyIdOf(const CollectionKey& key) {
    for (const auto& [id, known] : keyTable()) {
        if (known == key) return id;
    }
    return 0;
}

std::vector<std::int32_t> allValueTypes() {
    std::vector<std::int32_t> codes(kCollectionDisplayNameCode);
    std::iota(codes.begin(), codes.end(), 1);
    return codes;
}

PropertyType lookupTypeMapValue(std::int32_t code) {
    return isValid(PropertyType{code}) ? PropertyType{code} : PropertyType::None;
}

std::int32_t lookupTypeMapKey(PropertyType type) {
    return isValid(type) ? toUnderlying(type) : 0;
}

std::string collectionKeyDisplayName(QorvSvSdxObjectKind kind, KindName form) {
    for (const KindNames& names : kKinds) {
        if (names.kind == kind) return form == KindName::Display ? loadText(names.display) : std::string(names.fixed);
    }
    return {};
}

}  // namespace qorv
