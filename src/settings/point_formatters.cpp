/*
 * Writes the columns of point and import event records for the change log. Most fields go straight
 * to a rule table through formatByRules. The time stamp of an import event is first tried as text
 * in the stored form, and only when that fails is it left to the table, whose rule takes seconds.
 */
#include <chrono>
#include <ctime>
#include <optional>

#include "base/clock.h"
#include "points/import_event.h"
#include "settings/field_formatters.h"
#include "settings/field_rules.h"
#include "texts/change_log.h"

namespace qorv {
namespace {

using namespace field_rules;

// Shared by both ways of reading a time stamp, so that they look alike in the log.
constexpr const char* kShownTime = "%m/%d/%Y %H:%M:%S";

/// Seconds since 1970.
std::string dateTime(const Field& field) {
    // Time may count in finer ticks than seconds, and a larger number would overflow when
    // converted. Such a number, or a negative one, is shown as it stands.
    constexpr auto kLatest = std::chrono::duration_cast<std::chrono::seconds>(Time::duration::max());
    const std::chrono::seconds seconds(field.integer());
    if (seconds.count() < 0 || seconds > kLatest) return field.plain();
    return formatLocalTime(Time(seconds), kShownTime);
}

/// The ImportEvent table keeps its time stamp as a local time in text, which the log shows like any other time.
/// Nothing for a text of another form.
std::optional<std::string> storedDateTime(const SqlValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    std::tm fields{};
    const char* rest = text ? ::strptime(text->c_str(), "%Y-%m-%dT%H:%M:%S", &fields) : nullptr;
    // A null `rest` means no text or no match. Anything left over, such as a fraction of a second
    // or a trailing Z, also rejects the text instead of being dropped silently.
    if (!rest || *rest != '\0') return std::nullopt;
    char shown[32];
    // A four-digit year makes 19 characters, well within the buffer. strftime returns 0 when the
    // result does not fit.
    const std::size_t length = std::strftime(shown, sizeof shown, kShownTime, &fields);
    return length > 0 ? std::optional<std::string>(std::in_place, shown, length) : std::nullopt;
}

std::string importType(const Field& field) {
    switch (static_cast<SvImportType>(field.integer())) {
    case SvImportType::FieldBook: return loadText(Text::ImportedFieldBook);
    case SvImportType::LandXml: return loadText(Text::ImportedLandXml);
    case SvImportType::DrawingPoints: return loadText(Text::ImportedDrawingPoints);
    case SvImportType::PointFile: return loadText(Text::ImportedPointFile);
    // The cast accepts any integer, so a number outside the four named types lands here and is
    // shown as a number.
    default: return field.plain();
    }
}

constexpr FieldRule kPointRules[] = {
    {"Northing", coordinate}, {"Easting", coordinate}, {"Elevation", elevation}, {"IsControlPoint", yesNo},
    {"IsSetupPoint", yesNo},  {"IsNessPoint", yesNo},  {"IsFakePoint", yesNo},
};

constexpr FieldRule kImportEventRules[] = {
    {"DateTimeStamp", dateTime},
    {"ImportType", importType},
    {"UsePointIdOffset", yesNo},
    {"ProcessLinework", yesNo},
};

}  // namespace

std::string QorvSvPointFieldFormatter::format(const QorvSvLoggerFieldPairCollection* record, std::string_view field,
                                              const SqlValue& value) const {
    return formatByRules(kPointRules, record, field, value);
}

std::string QorvSvImportEventFieldFormatter::format(const QorvSvLoggerFieldPairCollection* record,
                                                    std::string_view field, const SqlValue& value) const {
    // The fields of `value` are already local time, so this path makes no time zone shift, unlike
    // the rule for seconds.
    if (record && field == "DateTimeStamp")
        if (auto shown = storedDateTime(value)) return std::move(*shown);
    return formatByRules(kImportEventRules, record, field, value);
}

}  // namespace qorv
