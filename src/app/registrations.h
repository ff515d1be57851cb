#pragma once

namespace qorv {

class DbObject;

/// Announces the names of the module's commands. Their bodies belong to the user interface.
void registerSurveyCommands();

/// True for an object that belongs to a drawing database.
bool isDatabaseResident(DbObject* object);

/// Points those style attributes that the object has at its drawing's default network, figure and label styles.
/// False for an object outside a database.
bool initSurveyCommandDefaults(DbObject* object);

}  // namespace qorv
