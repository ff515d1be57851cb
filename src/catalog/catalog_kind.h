#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/status.h"
#include "base/files.h"
#include "catalog/memory_record.h"

namespace qorv {

/// Every catalogue table starts with these columns.
inline constexpr std::string_view kIdColumn = "kId";
inline constexpr std::string_view kRevisionColumn = "kRevision";
inline constexpr std::string_view kNameColumn = "kName";

struct CatalogColumn {
    std::string_view name;
    QorvSvMemoryDbField initial;             ///< The value in a new row; it gives the column its type.
    QorvSvMemoryDbField fallback = initial;  ///< What a record that reaches no row reads.
};

/// The kinds of catalogue fail in the same ways, but each has statuses and messages of its own for them.
struct CatalogStatuses {
    QorvSvStatus fileError;
    QorvSvStatus emptyName;
    QorvSvStatus duplicateName;
    QorvSvStatus noSuchFile;
    QorvSvStatus noSuchRecord;
    QorvSvStatus badFileName;
    QorvSvStatus folderReadOnly;
    QorvSvStatus fileInUse;
    QorvSvStatus readOnly;
};

/// All that sets the equipment databases and the figure-prefix databases apart.
struct CatalogKind {
    std::string_view className;  ///< Also the table name.
    Guid classGuid;
    Guid tableGuid;
    std::string_view description;
    std::string_view extension;
    std::vector<CatalogColumn> columns;
    CatalogStatuses status;
    bool createsFirstRow;  ///< Whether a new file holds one row of initial values.
    /// Whether a file with a number field that is no number is still read, with 0 there: then each record that holds
    /// one refuses the use of it. Otherwise the file is refused, naming the record and the field.
    bool readsUnreadNumbers;
    bool (*refusesFolder)(const Path&);  ///< Whether no database may be put into that folder.

    // From the user settings.
    Path (*folder)();
    std::string (*currentName)();
};

}  // namespace qorv
