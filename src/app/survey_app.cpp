/*
 * Ties the module to its host application. It starts data access, enters factories, type ids,
 * labels and the resource module in registries shared with the host, and at shut-down releases
 * what it holds and clears registrations such as the surface query factory. Two further methods
 * add and remove this application as a dependent of the base and land services. The settings,
 * input reactor and XML library belong to the application object; initApp creates them and
 * unloadApp destroys them.
 */
#include "app/survey_app.h"

#include <array>
#include <exception>

#include "app/database_reactor.h"
#include "app/input_reactor.h"
#include "app/store_extension.h"
#include "base/messages.h"
#include "base/xml.h"
#include "drawing/database.h"
#include "engineering/base_services.h"
#include "engineering/registry.h"
#include "entities/figure/figure_entity.h"
#include "entities/figure/figure_labeling.h"
#include "land/land_registry.h"
#include "land/land_services.h"
#include "project/project_collection.h"
#include "query/surface_provider.h"
#include "settings/user_settings.h"
#include "storage/connection.h"
#include "texts/app.h"

namespace qorv {
namespace {

// Either entry can be null, so both loops over this array test the pointer before using it.
std::array<Service*, 2> neededServices() {
    return {getBaseServices(), getLandServices()};
}

void announceResourceModule() {
    hostRegistry().resourceModules.emplace(QorvSurveyApp::getResourceModuleName());
}

void withdrawResourceModule() {
    hostRegistry().resourceModules.erase(std::string(QorvSurveyApp::getResourceModuleName()));
}

/// Runs one step of the shut-down. Its failure must not keep the later steps from running.
template <typename Step>
void guarded(Step step) noexcept {
    // A step may only throw types derived from std::exception. Anything else, or an exception
    // raised while the message is being built, meets the noexcept and ends the process through
    // std::terminate.
    try {
        step();
    } catch (const std::exception& error) {
        reportMessage(MessageLevel::Error, loadText(Text::ApplicationName), error.what());
    }
}

}  // namespace

QorvSurveyApp::QorvSurveyApp() : WithRuntimeClass(std::string(getResourceModuleName()), "QorvSurvey") {}

// Defaulted here because unique_ptr needs a complete type to delete its object, and the header
// only forward-declares the three owned classes.
QorvSurveyApp::~QorvSurveyApp() = default;

std::string QorvSurveyApp::getDisplayName() const {
    return loadText(Text::ApplicationName);
}

std::vector<std::string> QorvSurveyApp::getResourceModules() const {
    std::vector<std::string> modules = QorvAppZbm::getResourceModules();
    modules.emplace_back("QorvLand130");
    return modules;
}

AppStatus QorvSurveyApp::addServiceDependencies() {
    for (Service* service : neededServices()) {
        // Stops at the first missing service, and the resource module is then not announced.
        if (!service) return AppStatus::ServiceMissing;
        service->addDependency(applicationName());
    }
    announceResourceModule();
    return AppStatus::Ok;
}

AppStatus QorvSurveyApp::initApp() {
    // Comes first, so that a start refused here makes none of the registrations below and leaves
    // the three owned pointers null.
    if (!startDataAccess()) return AppStatus::ServiceMissing;

    hostRegistry().unloadableApplications.insert(applicationId());
    announceFigureLabels(getResourceModuleName());
    setSurfaceQueryProviderFactory(createSurfaceSurveyQssProvider);
    registerTypeIds();
    // unloadApp withdraws this name, so a start that follows an unload relies on the announcement
    // being repeated here.
    announceResourceModule();
    projectStoreExtensions().emplace(QorvPseSurvey::kClassName, QorvPseSurvey::CreateObject);
    landRegistry().featureLineClasses[&QorvDbSvFigure::desc()] = FeatureLineKind::SurveyFigure;

    inputReactor_ = std::make_unique<QorvSvEdInputContextReactor>();
    userSettings_ = std::make_unique<QorvSvUserSettings>();
    xmlLibrary_ = std::make_unique<XmlLibrary>();
    return AppStatus::Ok;
}

AppStatus QorvSurveyApp::initDatabase() {
    // The reactor changes nothing in the drawing, so there is nothing to keep out of its undo record.
    QorvSvDatabaseReactor::attach(&workingDatabase());
    return AppStatus::Ok;
}

// Returns Ok even when a guarded step fails, as the failure has then been reported as a message.
// Null members are accepted, so a start that broke off early can be unloaded too.
AppStatus QorvSurveyApp::unloadApp() {
    // Saved while they are still the current settings, so that a changed catalogue folder gets its default database.
    if (userSettings_) guarded([&] { static_cast<void>(userSettings_->save()); });
    // Has a guard of its own, so that the settings are destroyed even when saving them threw.
    guarded([&] { userSettings_.reset(); });
    guarded(releaseAllDatabaseReactors);
    // Projects are released while the store extension is still registered; it is erased two steps
    // later.
    guarded([] { QorvSvProjectCol::getInstance().releaseAllProjects(); });
    guarded(withdrawResourceModule);
    guarded([] { projectStoreExtensions().erase(std::string(QorvPseSurvey::kClassName)); });
    guarded([&] { inputReactor_.reset(); });
    guarded([&] { xmlLibrary_.reset(); });
    setSurfaceQueryProviderFactory(nullptr);
    guarded(withdrawFigureLabels);
    return AppStatus::Ok;
}

AppStatus QorvSurveyApp::removeServiceDependencies() {
    withdrawResourceModule();
    for (Service* service : neededServices()) {
        if (service) service->removeDependency(applicationName());
    }
    return AppStatus::Ok;
}

}  // namespace qorv
