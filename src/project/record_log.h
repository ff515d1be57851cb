#pragma once

#include <optional>
#include <string_view>

#include "base/resource_text.h"
#include "project/data_object.h"
#include "settings/field_pairs.h"
#include "settings/logger.h"

namespace qorv {

/// Reports one write of a record to the change log. It is made before the write:
///
///     const RecordChangeLog log(*this, kPointFieldFormatter);
///     updateInTable();
///     log.write(LogSource::Point, Text::PointChanged, getId(), number_);
///
/// While logging is off it reads nothing. Otherwise it throws what the storage layer throws.
class RecordChangeLog {
public:
    RecordChangeLog(const QorvSvDataObject& record, const QorvSvLoggerFieldFormatter& formatter)
        : RecordChangeLog(record, &formatter) {}
    /// Without a formatter the fields are logged as they are stored.
    explicit RecordChangeLog(const QorvSvDataObject& record, const QorvSvLoggerFieldFormatter* formatter = nullptr);

    /// For a new row, logs the message with all its fields; for an old one, with the fields that changed, if any did.
    template <class... Inserts>
    void write(LogSource source, ResourceFormat<sizeof...(Inserts)> message, const Inserts&... inserts) const {
        if (before_) writeMessage(source, format(message, inserts...));
    }

private:
    void writeMessage(LogSource source, std::string_view message) const;

    const QorvSvDataObject& record_;
    const QorvSvLoggerFieldFormatter* formatter_;
    /// Nothing while logging is off; empty when there was no row.
    std::optional<SqlFields> before_;
};

}  // namespace qorv
