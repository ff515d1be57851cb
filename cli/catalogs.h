#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/equipment.h"
#include "catalog/figure_prefix.h"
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

/// The file that the code set has, or would have.
Path codeSetPath(const std::string& name);
QorvSvLwCodeDefinitionF2F_XDef loadCodeSet(const std::string& name = {});
void checkCodeSet(LwStatus status, std::string_view action);

/// Prints the names of a catalogue and marks the current one.
void printCatalog(Session& session, const Arguments& arguments, const std::vector<std::string>& names,
                  std::string_view current);

/// Add `database list | create | use` to the group.
void addEquipmentDatabaseCommands(Command& group);
void addPrefixDatabaseCommands(Command& group);

}  // namespace qorv::cli
