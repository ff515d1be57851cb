/*
 * Turns the fields of a database row into XML fragments for the change log, either as a listing of
 * one record or as the differences between two. A collection stores its fields in a map sorted by
 * name, and each pair points back to its collection to reach the shared formatter. Both reports
 * run the same steps: skip excluded names, word the values, escape them, and wrap the collected
 * lines in one element.
 */
#include "settings/field_pairs.h"

#include <fmt/format.h>

#include "base/overloaded.h"
#include "base/text.h"
#include "settings/log_markup.h"
#include "texts/change_log.h"

namespace qorv {
namespace {

// Every entry of `lines` already ends in CR LF, so the closing tag lands on its own line. No lines
// give an empty report rather than an empty element.
FieldReport block(std::string_view indent, std::string_view element, const std::string& lines) {
    if (lines.empty()) return {};
    return {fmt::format("\r\n{0}<{1}>\r\n{2}{0}</{1}>", indent, element, lines)};
}

// The placeholder for an empty side is chosen before escaping, so it is escaped like any other
// text.
std::string changedValue(const std::string& text) {
    return escapeXml(text.empty() ? loadText(Text::LogNoValue) : text);
}

}  // namespace

std::string plainFieldText(const SqlValue& value) {
    // The generic lambda takes whatever the three typed ones do not match exactly. With 15 digits,
    // 0.1 + 0.2 reads 0.3 instead of showing its rounding error.
    return std::visit(Overloaded{
                          [](std::int64_t number) { return fmt::to_string(number); },
                          [](double number) { return fmt::format("{:.15g}", number); },
                          [](const std::string& text) { return text; },
                          [](const auto&) { return std::string(); },
                      },
                      value);
}

std::string QorvSvLoggerFieldPair::getFormattedValue() const {
    // The formatter receives the owner as well, because the wording of one field may depend on its
    // siblings.
    const QorvSvLoggerFieldFormatter* formatter = owner_ ? owner_->getFormatter() : nullptr;
    return formatter ? formatter->format(owner_, name_, value_) : plainFieldText(value_);
}

QorvSvLoggerFieldPairCollection::QorvSvLoggerFieldPairCollection(const QorvSvLoggerFieldFormatter* formatter,
                                                                 const SqlFields& row)
    : formatter_(formatter) {
    if (!QorvSvLogger::getLoggingLevel()) return;
    for (const SqlField& field : row) addField(field.name, field.value);
}

void QorvSvLoggerFieldPairCollection::addField(std::string_view name, SqlValue value) {
    // The name is stored twice, as the map key and inside the pair, so that a pair can format
    // itself without the map.
    pairs_.try_emplace(std::string(name), this, std::string(name), std::move(value));
}

const QorvSvLoggerFieldPair* QorvSvLoggerFieldPairCollection::findField(std::string_view name) const {
    const auto found = pairs_.find(name);
    return found == pairs_.end() ? nullptr : &found->second;
}

FieldReport QorvSvLoggerFieldPairCollection::writeFieldReport(std::string_view indent) const {
    if (!QorvSvLogger::getLoggingLevel()) return {};

    std::string lines;
    for (const auto& [name, pair] : pairs_) {
        if (QorvSvLogger::isExcludedFieldName(name)) continue;
        const std::string text = pair.getFormattedValue();
        if (text.empty()) continue;
        lines +=
            fmt::format("{}  <QorvSvField field=\"{}\" value=\"{}\" />\r\n", indent, escapeXml(name), escapeXml(text));
    }
    return block(indent, "QorvSvFieldReport", lines);
}

FieldReport QorvSvLoggerFieldPairCollection::writeFieldChangeReport(std::string_view indent,
                                                                    const QorvSvLoggerFieldPairCollection& before,
                                                                    const QorvSvLoggerFieldPairCollection& after) {
    if (!QorvSvLogger::getLoggingLevel()) return {};

    std::string lines;
    // Only names present on both sides can be listed: a field that was added or dropped between
    // the two gives no line.
    for (const auto& [name, pair] : before.pairs_) {
        const QorvSvLoggerFieldPair* partner = after.findField(name);
        if (!partner || QorvSvLogger::isExcludedFieldName(name)) continue;
        const std::string oldText = pair.getFormattedValue();
        const std::string newText = partner->getFormattedValue();
        // Texts are compared, not values: 1.0001 and 1.0004 worded with three decimals both read
        // 1.000 and count as unchanged.
        if (equalsNoCase(oldText, newText)) continue;
        lines += fmt::format("{}  <QorvSvFieldChange field=\"{}\" oldvalue=\"{}\" newvalue=\"{}\" />\r\n", indent,
                             escapeXml(name), changedValue(oldText), changedValue(newText));
    }
    return block(indent, "QorvSvFieldChangeReport", lines);
}

FieldReport QorvSvLoggerFieldPairCollection::writeChangeReportAgainst(const SqlFields& row,
                                                                      std::string_view indent) const {
    // The new row gets the same formatter, so both sides are worded alike. The temporary
    // collection lives until the report is built, which its pairs need as they point to it.
    return writeFieldChangeReport(indent, *this, QorvSvLoggerFieldPairCollection(formatter_, row));
}

}  // namespace qorv
