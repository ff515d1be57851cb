#pragma once

#include <memory>
#include <string_view>

#include "engineering/application.h"

namespace qorv {

class QorvSvEdInputContextReactor;
class QorvSvUserSettings;
class XmlLibrary;

/// The application text of every drawing class of the module.
inline constexpr std::string_view kSvAppDescription =
    "QorvSurvey130|Product Desc: Velmora Survey |Company: Velmora |WEB Address: velmora.example";

/// The module's GUID. Point import uses it as the format id of the fixed-column survey point files.
constexpr std::string_view getSurveyApplicationGuidText() {
    return "{637A7A0C-A882-4455-8443-560D2FA93977}";
}

/// The module's one application object, which exists from attach to detach.
class QorvSurveyApp : public WithRuntimeClass<QorvSurveyApp, QorvAppZbm> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvSurveyApp"};

    QorvSurveyApp();
    ~QorvSurveyApp() override;

    /// Null while the module is not attached.
    static QorvSurveyApp* getInstance();
    static constexpr std::string_view getResourceModuleName() { return "QorvSurvey130"; }

    std::string getDisplayName() const override;
    std::vector<std::string> getResourceModules() const override;

    /// Null unless the module is started. The user interface attaches it to the editor.
    QorvSvEdInputContextReactor* getInputContextReactor() const { return inputReactor_.get(); }

    /// Null unless the module is started. `QorvSvUserSettings::getCurrent` also loads them.
    QorvSvUserSettings* getUserSettings() const { return userSettings_.get(); }

private:
    AppStatus addServiceDependencies() override;
    AppStatus initApp() override;
    void registerDisplayRepresentations() override;
    AppStatus initDatabase() override;
    AppStatus unloadApp() override;
    AppStatus removeServiceDependencies() override;

    static void registerTypeIds();

    std::unique_ptr<QorvSvEdInputContextReactor> inputReactor_;
    std::unique_ptr<QorvSvUserSettings> userSettings_;
    std::unique_ptr<XmlLibrary> xmlLibrary_;
};

}  // namespace qorv
