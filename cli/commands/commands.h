#pragma once

#include <filesystem>

#include "cli/command.h"

namespace qorv::cli {

class Console;

/// The program itself, with every command in the order of its help.
Command allCommands();

void addProjectCommands(Command& root);
void addSettingsCommands(Command& root);
void addLogCommands(Command& root);
void addLineworkCommand(Command& root);
void addFigureCommands(Command& root);
void addNetworkCommands(Command& root);
void addControlCommands(Command& root);
void addSetupCommands(Command& root);
void addShotCommands(Command& root);
void addTraverseCommands(Command& root);
void addFieldBookCommand(Command& root);
void addImportCommand(Command& root);
void addFormatCommands(Command& root);
void addEventCommands(Command& root);
void addPointCommands(Command& root);
void addGroupCommands(Command& root);
void addPrefixCommands(Command& root);
void addCodeSetCommands(Command& root);
void addEquipmentCommands(Command& root);
void addPropertyCommands(Command& root);
void addQueryCommands(Command& root);
void addQueryResultCommands(Command& group);
void addDrawingCommands(Command& root);
void addDrawingFigureCommands(Command& drawing);
void addDrawingStyleCommands(Command& drawing);
void addDrawingViewCommands(Command& drawing);
void addScriptCommand(Command& root);

/// Warns, as `settings import` does, of each line of the settings file `file` that may not mean what it sets.
void warnOfUnclearSettingsLines(Console& console, const std::filesystem::path& file);

}  // namespace qorv::cli
