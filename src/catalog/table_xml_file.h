#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/table_source.h"

namespace qorv {

/// A table kept as an XML file; docs/formats/table-file.md describes the format.
class QorvSvMemoryDbXmlFileSource final : public QorvSvMemoryDbFileSource {
public:
    using QorvSvMemoryDbFileSource::QorvSvMemoryDbFileSource;

    /// A number field that holds anything but one number of its column's type, or a switch anything but a word that
    /// `parseSwitchWord` takes, blank included. The table holds 0 of that type, or off, in its place.
    struct UnreadNumber {
        std::size_t record;  ///< The position in the table.
        std::string column;
        std::string text;
    };

    /// Takes over whatever class, columns and revision the file has, and sets the table's read-only flag from the file.
    /// Fails for a file that is missing, in use or not a whole table file.
    bool load(QorvSvMemoryDbTable& table) override;
    /// Of the last `load`.
    const std::vector<UnreadNumber>& unreadNumbers() const { return unread_; }
    /// Tells the user of each, with the file and record, once the table that `load` filled is taken for use.
    void warnOfUnreadNumbers(const QorvSvMemoryDbTable& table) const;
    /// Why the last `load` failed, for a message that names the file: the record and field, or what the file lacks.
    /// Empty when it did not read the file at all, being in use.
    const std::string& failure() const { return failure_; }

    /// Fails, leaving the file as it was, when the file is read-only or in use or its folder is read-only.
    bool save(const QorvSvMemoryDbTable& table) override;

private:
    std::vector<UnreadNumber> unread_;
    std::string failure_;
};

/// How a message names the record at `index` of a table: its position from 1, with its name where it has one.
std::string recordLabel(const QorvSvMemoryDbTable& table, std::size_t index);
/// How a message shows the text of a field: in quotes when it is blank, cut short and with control characters shown
/// as codes, as `quoteForMessage` does.
std::string fieldTextForMessage(std::string_view text);

}  // namespace qorv
