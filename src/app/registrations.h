#pragma once

#include <vector>

namespace qorv {

class DbObject;
class RuntimeClass;

/// The classes that are known by name while the module is attached. Without it their objects load as proxies.
std::vector<const RuntimeClass*> surveyRuntimeClasses();

/// Announces the attributes of the entities and styles, and how a drawing's survey settings begin.
void registerSurveyAttributes();

/// Announces the names of the module's commands. Their bodies belong to the user interface.
void registerSurveyCommands();

/// True for an object that belongs to a drawing database.
bool isDatabaseResident(DbObject* object);

/// Points those style attributes that the object has at its drawing's default network, figure and label styles.
/// False for an object outside a database.
bool initSurveyCommandDefaults(DbObject* object);

}  // namespace qorv
