#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "catalog/catalog_table.h"
#include "catalog/equipment.h"
#include "catalog/figure_prefix.h"
#include "cli/namesakes.h"
#include "linework/code_definition_file.h"

// The user's catalogues as commands need them. An empty name means the current one; trouble throws `Failure`.

namespace qorv::cli {

class Arguments;
class Command;
class Session;

/// Makes each default catalogue file that the user settings name as current and that is missing, as on first use.
void createDefaultCatalogs();

QorvSvEquipmentMemDbRef openEquipmentDatabase(const std::string& name = {});
QorvSvFigurePrefixMemDbRef openPrefixDatabase(const std::string& name = {});

/// Refuses, naming them, two rows of `table` that hold one of `ids`: `--id` cannot choose between them, and a change
/// of one would be stored in the other. `file` names the table's file.
void requireIdsApart(const CatalogTable& table, std::string_view file, const std::vector<RecordId>& ids);

/// The row of `database` that `name` names, in any case; unbound when there is none. A file made by hand may hold
/// two rows of one name: of those, the one that option `--id` of `arguments` gives, and without `arguments` none
/// (`chooseNamesake`, which says `howToChoose`: a text, or what makes it). `what` is the kind of row: "instrument".
template <class MemDb, class HowToChoose>
typename MemDb::Record findCatalogRecord(MemDb& database, std::string_view what, std::string_view name,
                                         const Arguments* arguments, const HowToChoose& howToChoose) {
    std::vector<RecordId> ids;
    for (const QorvSvMemoryDbRecordPtr& row : database.records())
        if (const auto record = database.makeRecord(*row); equalsNoCase(record.getName(), trim(name)))
            ids.push_back(record.getId());
    requireIdsApart(database, database.getName() + std::string(MemDb::kind().extension), ids);
    const RecordId id = chooseNamesake(arguments, what, name, ids, howToChoose);
    const QorvSvMemoryDbRecordPtr row = id == 0 ? nullptr : database.findRowById(id);
    return row ? database.makeRecord(*row) : typename MemDb::Record();
}

/// The file that the code set has, or would have.
Path codeSetPath(const std::string& name);
QorvSvLwCodeDefinitionF2F_XDef loadCodeSet(const std::string& name = {});
/// The code set, refused when linework could not run with it as it is, or with the current prefix database.
QorvSvLwCodeDefinitionF2F_XDef loadCodeSetForLinework(const std::string& name = {});
void checkCodeSet(LwStatus status, std::string_view action);

/// Prints the names of a catalogue and marks the current one.
void printCatalog(Session& session, const Arguments& arguments, const std::vector<std::string>& names,
                  std::string_view current);

/// Add `database list | create | use` to the group.
void addEquipmentDatabaseCommands(Command& group);
void addPrefixDatabaseCommands(Command& group);

}  // namespace qorv::cli
