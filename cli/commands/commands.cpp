/*
 * Assembles the program's command tree: a root with the options that hold for the whole program,
 * to which each add function attaches its own commands.
 */
#include "cli/commands/commands.h"

namespace qorv::cli {

Command allCommands() {
    Command root("velmora", "Velmora Survey: points, figures and networks of a survey project.",
                 "-C site import points.csv --linework");
    root.option("-C", "FOLDER", "The project's folder; by default the current one")
        .option("--drawing", "FILE", "The drawing; by default Survey.drawing in the project's folder")
        .flag("-q", "Print only results and trouble");

    // The order of these calls is the order of the help, so a new call belongs where its commands
    // should be listed.
    addProjectCommands(root);
    addSettingsCommands(root);
    addLogCommands(root);
    addLineworkCommand(root);
    addFigureCommands(root);
    addNetworkCommands(root);
    addControlCommands(root);
    addSetupCommands(root);
    addShotCommands(root);
    addTraverseCommands(root);
    addFieldBookCommand(root);
    addImportCommand(root);
    addFormatCommands(root);
    addEventCommands(root);
    addPointCommands(root);
    addGroupCommands(root);
    addPrefixCommands(root);
    addCodeSetCommands(root);
    addEquipmentCommands(root);
    addPropertyCommands(root);
    addQueryCommands(root);
    // Also brings in the figure, view and style commands of the drawing, which take its group and
    // not the root.
    addDrawingCommands(root);
    addScriptCommand(root);
    return root;
}

}  // namespace qorv::cli
