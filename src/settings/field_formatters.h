#pragma once

#include <string>
#include <string_view>

#include "settings/field_pairs.h"

// One formatter for each survey table and one for the project settings. They show lengths and angles in the units and
// precisions of the current project, codes by name, flags as yes or no, and nothing for the unset value.

namespace qorv {

struct QorvSvPointFieldFormatter final : QorvSvLoggerFieldFormatter {
    std::string format(const QorvSvLoggerFieldPairCollection*, std::string_view, const SqlValue&) const override;
};
inline constexpr QorvSvPointFieldFormatter kPointFieldFormatter;

struct QorvSvImportEventFieldFormatter final : QorvSvLoggerFieldFormatter {
    std::string format(const QorvSvLoggerFieldPairCollection*, std::string_view, const SqlValue&) const override;
};
inline constexpr QorvSvImportEventFieldFormatter kImportEventFieldFormatter;

struct QorvSvFigureFieldFormatter final : QorvSvLoggerFieldFormatter {
    std::string format(const QorvSvLoggerFieldPairCollection*, std::string_view, const SqlValue&) const override;
};
inline constexpr QorvSvFigureFieldFormatter kFigureFieldFormatter;

/// Says what the four general-purpose numbers hold, going by the fields Code and NodeNumber.
struct QorvSvFigureNodeFieldFormatter final : QorvSvLoggerFieldFormatter {
    std::string format(const QorvSvLoggerFieldPairCollection*, std::string_view, const SqlValue&) const override;
};
inline constexpr QorvSvFigureNodeFieldFormatter kFigureNodeFieldFormatter;

struct QorvSvNetworkFieldFormatter final : QorvSvLoggerFieldFormatter {
    std::string format(const QorvSvLoggerFieldPairCollection*, std::string_view, const SqlValue&) const override;
};
inline constexpr QorvSvNetworkFieldFormatter kNetworkFieldFormatter;

struct QorvSvTraverseFieldFormatter final : QorvSvLoggerFieldFormatter {
    std::string format(const QorvSvLoggerFieldPairCollection*, std::string_view, const SqlValue&) const override;
};
inline constexpr QorvSvTraverseFieldFormatter kTraverseFieldFormatter;

struct QorvSvSetupFieldFormatter final : QorvSvLoggerFieldFormatter {
    std::string format(const QorvSvLoggerFieldPairCollection*, std::string_view, const SqlValue&) const override;
};
inline constexpr QorvSvSetupFieldFormatter kSetupFieldFormatter;

/// Says what the data and their standard errors hold, going by the fields ObservationType and Mask.
struct QorvSvObservationFieldFormatter final : QorvSvLoggerFieldFormatter {
    std::string format(const QorvSvLoggerFieldPairCollection*, std::string_view, const SqlValue&) const override;
};
inline constexpr QorvSvObservationFieldFormatter kObservationFieldFormatter;

/// Uses the units and precisions of the record itself, so that old and new values each appear as they did in their
/// time.
struct QorvSvProjectSettingsFieldFormatter final : QorvSvLoggerFieldFormatter {
    std::string format(const QorvSvLoggerFieldPairCollection*, std::string_view, const SqlValue&) const override;
};
inline constexpr QorvSvProjectSettingsFieldFormatter kProjectSettingsFieldFormatter;

}  // namespace qorv
