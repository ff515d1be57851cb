#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "settings/logger.h"
#include "storage/field.h"

// What the change log says of a record that is written:
//
//     const QorvSvLoggerFieldPairCollection before(&kPointFieldFormatter, storedRow);
//     ... update the row ...
//     const FieldReport changes = before.writeChangeReportAgainst(updatedRow, project.getLogText(1));
//     if (!changes.empty()) project.logMessage(LogSource::Point, message, changes);

namespace qorv {

class QorvSvLoggerFieldPairCollection;

/// Words the fields of one kind of record for a reader. The formatters are the constants of field_formatters.h.
class QorvSvLoggerFieldFormatter {
public:
    /// The text of one field of `record`, not escaped; empty when there is nothing to show. A field without a rule, a
    /// value that its rule cannot read and every field of a null record get their plain text.
    virtual std::string format(const QorvSvLoggerFieldPairCollection* record, std::string_view field,
                               const SqlValue& value) const = 0;

protected:
    ~QorvSvLoggerFieldFormatter() = default;
};

/// A value as text where no formatter knows better: a number with up to 15 digits, nothing for NULL and for a blob.
std::string plainFieldText(const SqlValue& value);

class QorvSvLoggerFieldPair {
public:
    QorvSvLoggerFieldPair(const QorvSvLoggerFieldPairCollection* owner, std::string name, SqlValue value)
        : owner_(owner), name_(std::move(name)), value_(std::move(value)) {}

    const QorvSvLoggerFieldPairCollection* getOwner() const { return owner_; }
    const std::string& getName() const { return name_; }
    const SqlValue& getValue() const { return value_; }

    /// As the owner's formatter words it.
    std::string getFormattedValue() const;

private:
    const QorvSvLoggerFieldPairCollection* owner_;
    std::string name_;
    SqlValue value_;
};

/// The fields of one record. Reports list them by name, leave out the logger's excluded names and start each line with
/// `indent`. A report is empty while logging is off and when it has nothing to list.
class QorvSvLoggerFieldPairCollection : Pinned {
public:
    /// `formatter` may be null.
    explicit QorvSvLoggerFieldPairCollection(const QorvSvLoggerFieldFormatter* formatter) : formatter_(formatter) {}

    /// Takes the fields of `row`, but only while logging is on.
    QorvSvLoggerFieldPairCollection(const QorvSvLoggerFieldFormatter* formatter, const SqlFields& row);

    const QorvSvLoggerFieldFormatter* getFormatter() const { return formatter_; }

    void clear() { pairs_.clear(); }

    /// A name that is already there keeps its first value.
    void addField(std::string_view name, SqlValue value);

    /// Case matters; null when there is no such field.
    const QorvSvLoggerFieldPair* findField(std::string_view name) const;

    /// Every field that has a text.
    FieldReport writeFieldReport(std::string_view indent) const;

    /// The fields of both collections whose texts differ in more than letter case.
    static FieldReport writeFieldChangeReport(std::string_view indent, const QorvSvLoggerFieldPairCollection& before,
                                              const QorvSvLoggerFieldPairCollection& after);

    /// The changes from this collection to `row`.
    FieldReport writeChangeReportAgainst(const SqlFields& row, std::string_view indent) const;

private:
    const QorvSvLoggerFieldFormatter* formatter_;
    std::map<std::string, QorvSvLoggerFieldPair, std::less<>> pairs_;
};

}  // namespace qorv
