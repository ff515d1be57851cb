/*
 * Defines the layout of a figure prefix database and finds the prefix that fits a figure name.
 * Matching gives the row names to the pattern search in table order and uses the position it
 * returns to pick the row.
 */
#include "catalog/figure_prefix.h"

#include "app/checks.h"
#include "catalog/prefix_match.h"
#include "settings/user_settings.h"
#include "texts/names.h"
#include "texts/settings.h"

namespace qorv {

const CatalogKind& QorvSvFigurePrefixMemDb::kind() {
    // Built on the first call, so the default texts for name, style and site are loaded once and
    // stay the same afterwards. With `readsUnreadNumbers` false, `takeUnreadNumbers` refuses the
    // whole table at the first unread field.
    static const CatalogKind kKind{
        .className = "QorvSvFigurePrefixMemDb",
        .classGuid = *Guid::parse("{7818F5BE-8FE3-41DA-AADC-0B4C32B0552C}"),
        .tableGuid = *Guid::parse("{D61D1EEF-2D1B-4CE8-AFFA-ABDCF34E7D23}"),
        .description = "Figure Prefix database",
        .extension = ".fdb_xdef",
        .columns = {{kIdColumn, 0},
                    {kRevisionColumn, 0},
                    {kNameColumn, loadText(Text::DefaultName), std::string()},
                    {Record::kBreakline, false},
                    {Record::kLotLine, false},
                    {Record::kLayer, std::string("0"), std::string()},
                    {Record::kStyle, loadText(Text::DefaultFigureStyleName), std::string()},
                    {Record::kSite, loadText(Text::DefaultFiguresSite), std::string()}},
        .status = {.fileError = QorvSvStatus::PrefixFileFailed,
                   .emptyName = QorvSvStatus::PrefixNameEmpty,
                   .duplicateName = QorvSvStatus::PrefixNameDuplicate,
                   .noSuchFile = QorvSvStatus::PrefixFileNotFound,
                   .noSuchRecord = QorvSvStatus::PrefixNotFound,
                   .badFileName = QorvSvStatus::PrefixFileNameInvalid,
                   .folderReadOnly = QorvSvStatus::PrefixFolderReadOnly,
                   .fileInUse = QorvSvStatus::PrefixFileLocked,
                   .readOnly = QorvSvStatus::PrefixFileReadOnly},
        .createsFirstRow = false,
        // A figure takes its prefix's flags as they are, and would lose a breakline to a 0 read in its place.
        .readsUnreadNumbers = false,
        .refusesFolder = [](const Path& folder) { return !isWritableFolderPath(folder); },
        .folder = []() -> Path { return QorvSvUserSettings::getCurrent()->getFigurePrefixDbPath(); },
        .currentName = []() -> std::string { return QorvSvUserSettings::getCurrent()->getFigurePrefixDbName(); },
    };
    return kKind;
}

QorvSvStatus QorvSvFigurePrefixMemDb::matchPrefix(std::string_view figureName, Record& record) {
    std::vector<std::string> prefixes;
    // Unnamed rows are included, unlike in `getNames`, because the position found must also be
    // valid in `records()`. With the names "", "EP" and "CL", a match on "CL" gives 2, its row;
    // without the blank it would give 1, the row of "EP".
    for (const QorvSvMemoryDbRecordPtr& row : records()) prefixes.push_back(nameOf(*row));
    const auto best = findBestPrefix(prefixes, figureName);
    if (!best) return kind().status.noSuchRecord;
    // Replaces whatever `record` held, including edits not yet saved.
    record = makeRecord(*records()[*best]);
    return QorvSvStatus::Ok;
}

QorvSvFigurePrefixMemDbCol* QorvSvFigurePrefixMemDbCol::getInstance() {
    return QorvSvUserSettings::getFigurePrefixDbCollection();
}

}  // namespace qorv
