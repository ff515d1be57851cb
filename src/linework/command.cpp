/*
 * Sorts commands by what their numbers mean, reads parameter values as other types, and files
 * commands under figure names. The number readers build on each other, asDouble on asInteger and
 * that on asShort, so a wider one also accepts the narrower types. addAll goes through add, so one
 * rule decides what both refuse.
 */
#include "linework/command.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "base/numbers.h"

namespace qorv {

bool takesLengths(LwCommandType type) {
    using enum LwCommandType;
    return type == HOffset || type == VOffset || type == Rectangle || type == RightTurn || type == Extend ||
           type == Circle;
}

bool hasUnusableValue(const QorvSvLwCommand& command) {
    // No survey measures beyond the coordinates that a project keeps, and within them no later computation overflows.
    return std::ranges::any_of(command.params, [&](const QorvSvLwCommandParam& param) {
        // The cap mark counts for any command, the size limit only where the numbers are lengths,
        // so a large point number passes.
        return param.wasCapped() || (takesLengths(command.commandType) && param.hasValue() &&
                                     std::abs(param.doubleValue()) > kLargestMeasure);
    });
}

void QorvSvLwCommandParam::clearValue() {
    std::visit([](auto& value) { value = {}; }, value_);
}

LwCommandParamType QorvSvLwCommandParam::type() const {
    using enum LwCommandParamType;
    constexpr std::array kTypeOfAlternative{Empty, Bool, Short, Integer, Double, Text};
    // The array must list the types in the order of the variant's alternatives: a double is
    // alternative 4 and gives Double.
    return kTypeOfAlternative[value_.index()];
}

std::optional<double> QorvSvLwCommandParam::asDouble() const {
    if (const auto integer = asInteger()) return *integer;
    return as<double>();
}

std::optional<std::int32_t> QorvSvLwCommandParam::asInteger() const {
    if (const auto narrow = asShort()) return *narrow;
    return as<std::int32_t>();
}

std::string QorvSvLwCommandParam::toText() const {
    // Whole numbers go first, because asDouble takes them too and would turn 5 into 5.000000.
    if (const auto integer = asInteger()) return std::to_string(*integer);
    if (const auto number = asDouble()) return fmt::format("{:f}", *number);
    return asText().value_or("");
}

bool QorvSvLwNameCommandList::add(std::string_view name, QorvSvLwCommand command) {
    if (name.empty() && !isConnection(command.commandType)) return false;
    push_back({std::string(name), std::move(command)});
    return true;
}

void QorvSvLwNameCommandList::addAll(std::string_view name, QorvSvLwCommandVector& commands) {
    for (QorvSvLwCommand& command : commands) add(name, std::move(command));
    commands.clear();
}

}  // namespace qorv
