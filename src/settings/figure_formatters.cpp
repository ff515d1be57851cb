/*
 * Words the fields of figures and of their nodes for the change log through two rule tables. Most
 * rules are the shared ones, but the four Double fields of a node mean different things depending
 * on its Code. Their rules therefore read that sibling field, look up the node kind and append a
 * label for what the number holds.
 */
#include <algorithm>
#include <array>

#include "base/flags.h"
#include "figures/vertex_record.h"
#include "settings/field_formatters.h"
#include "settings/field_rules.h"
#include "texts/change_log.h"
#include "texts/names.h"

namespace qorv {
namespace {

using namespace field_rules;
using enum FigureNodeCode;

/// What a kind of node is called and what its four general-purpose numbers hold; null where they hold nothing.
struct NodeKind {
    FigureNodeCode code;
    std::string_view name;
    // Indexed like the fields Double0 to Double3. Entries left out of an initializer are null.
    std::array<const ResourceText*, 4> holds{};
};

// Pointers rather than texts, so the table can be constexpr and the label is loaded only when a
// node is worded.
constexpr const ResourceText* kChordAngle = &Text::HoldsChordAngle;
constexpr const ResourceText* kChord = &Text::HoldsChordLength;
constexpr const ResourceText* kDeflection = &Text::HoldsDeflection;
constexpr const ResourceText* kRadius = &Text::HoldsRadius;

// The entry for None must stay first, because `kindOf` falls back on it for an unknown code.
constexpr NodeKind kNodeKinds[] = {
    {None, ""},
    {NE, "NE", {&Text::HoldsEasting, &Text::HoldsNorthing}},
    {PT, "PT", {&Text::HoldsEasting, &Text::HoldsNorthing}},
    {ZD, "ZD", {&Text::Azimuth, &Text::Distance}},
    {DD, "DD", {kDeflection, &Text::Distance}},
    {CRV_DELTA, "CRV_DELTA", {kChordAngle, kChord, kRadius, kRadius}},
    {CRV_3PT, "CRV_3PT"},
    {CRV_1PT, "CRV_1PT"},
    {CRV_DD, "CRV_DD", {kDeflection, kChord, kRadius}},
    {CRV_ZD, "CRV_ZD", {kChordAngle, kChord, kRadius}},
    {CRV_PTS, "CRV_PTS", {nullptr, nullptr, nullptr, kRadius}},
    {CRV_DD_BULB, "CRV_DD_BULB", {kDeflection, kChord, kRadius}},
    {CRV_ZD_BULB, "CRV_ZD_BULB", {kChordAngle, kChord, kRadius}},
    {CRV_MULTI, "CRV_MULTI"},
    {CRV_MULTI_EXTRA, "CRV_MULTI_EXTRA"},
};

const NodeKind& kindOf(std::int64_t code) {
    const auto isIt = [&](const NodeKind& kind) { return toUnderlying(kind.code) == code; };
    const auto* found = std::ranges::find_if(kNodeKinds, isIt);
    return found == std::end(kNodeKinds) ? kNodeKinds[0] : *found;
}

std::string nodeCode(const Field& field) {
    // An unknown code gets the empty name of None, so the field report leaves it out.
    return std::string(kindOf(field.integer()).name);
}

std::string bulge(const Field& field) {
    // A zero bulge counts as nothing to show: the field report omits it, and a change to or from
    // zero shows the no-value text on that side.
    return field.value == 0 ? std::string() : decimal(field.value, field.units.anglePrecision);
}

/// `text` and what the number at `index` holds in this kind of node. A position is always worded as a coordinate.
std::string nodeNumber(const Field& field, std::size_t index, const std::string& text) {
    // For a ZD node, Double1 has the Distance label, so its length is followed by that label in
    // parentheses. For a CRV_3PT node the entry is null and the bare text is returned.
    const ResourceText* holds = kindOf(field.sibling("Code")).holds[index];
    if (!holds) return text;
    // Compares addresses, not wording, so it holds in any language as long as the table points to
    // these same objects.
    const bool isPosition = holds == &Text::HoldsEasting || holds == &Text::HoldsNorthing;
    return labelled(isPosition ? coordinate(field) : text, *holds);
}

std::string double0(const Field& field) {
    return nodeNumber(field, 0, decimal(field.value, field.units.anglePrecision));
}

std::string double1(const Field& field) {
    return nodeNumber(field, 1, length(field));
}

std::string double2(const Field& field) {
    return nodeNumber(field, 2, length(field));
}

/// Where its kind has no other use for this number, a figure's first node keeps the initial azimuth in it.
std::string double3(const Field& field) {
    const int decimals = field.units.anglePrecision;
    const NodeKind& kind = kindOf(field.sibling("Code"));
    // A PT node with number 0 has no entry at index 3 and gets the azimuth label; the same node
    // with number 1 falls through to a bare distance. CRV_DELTA and CRV_PTS keep their radius
    // label even as first node.
    if (kind.code != None && !kind.holds[3] && field.sibling("NodeNumber") == 0)
        return labelled(decimal(field.value, decimals), Text::HoldsInitialAzimuth);
    return nodeNumber(field, 3, field.units.distance(field.value, decimals));
}

constexpr FieldRule kFigureRules[] = {
    {"FirstPtX", coordinate}, {"FirstPtY", coordinate}, {"LastPtX", coordinate}, {"LastPtY", coordinate},
    {"LastAz", angle},        {"LastDist", length},     {"Forward", yesNo},      {"Closed", yesNo},
    {"Breakline", yesNo},     {"LotLine", yesNo},       {"IsGenerated", yesNo},  {"TypeFlags", hexadecimal},
};

// Names are matched exactly, including case. A field missing here, such as NodeNumber, is still
// reported, as plain text.
constexpr FieldRule kNodeRules[] = {
    {"X", coordinate},    {"Y", coordinate},        {"Z", elevation},         {"Bulge", bulge},
    {"Double0", double0}, {"Double1", double1},     {"Double2", double2},     {"Double3", double3},
    {"Code", nodeCode},   {"CodesEx", hexadecimal}, {"FlagsEx", hexadecimal},
};

}  // namespace

std::string QorvSvFigureFieldFormatter::format(const QorvSvLoggerFieldPairCollection* record, std::string_view field,
                                               const SqlValue& value) const {
    return formatByRules(kFigureRules, record, field, value);
}

std::string QorvSvFigureNodeFieldFormatter::format(const QorvSvLoggerFieldPairCollection* record,
                                                   std::string_view field, const SqlValue& value) const {
    // `sibling` returns 0 for a missing field, and a missing NodeNumber would then pass for the
    // first node. Without both numbers the whole record is left in plain text.
    if (!hasNumbers(record, {"Code", "NodeNumber"})) return plainFieldText(value);
    return formatByRules(kNodeRules, record, field, value);
}

}  // namespace qorv
