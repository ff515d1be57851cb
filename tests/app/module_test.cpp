/*
 * Loads and unloads the survey module through its entry point and checks what it registers with
 * the host, and that this is gone afterwards. One test does so twice around a drawing that stays
 * open, the other unloads while a project is open.
 */
#include "support/module.h"

#include "app/database_reactor.h"
#include "app/survey_app.h"
#include "drawing/database.h"
#include "drawing/runtime_class.h"
#include "engineering/registry.h"
#include "engineering/working_folder.h"
#include "project/project_collection.h"
#include "support/project_fixture.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;

TEST(Module, LoadsAndUnloadsTwiceAndLeavesNothingBehind) {
    // A second round fails if the first left something that hinders loading again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Database drawing;
        // Made before the module and outliving it, so that its reactor can be looked for after the
        // unload.
        setWorkingDatabase(&drawing);
        {
            // The module is unloaded at the end of this block.
            const LoadedModule module;
            EXPECT_EQ(oxrxGetApiVersion(0), kApiVersion);
            EXPECT_NE(QorvSurveyApp::getInstance()->getUserSettings(), nullptr);
            EXPECT_NE(findClass("QorvDbSvFigure"), nullptr);
            EXPECT_EQ(oxrxEntryPoint(HostMessage::LoadDrawing, 1), AppStatus::Ok);
            EXPECT_NE(QorvSvDatabaseReactor::find(&drawing), nullptr);

            const HostRegistry& host = hostRegistry();
            // These counts are exact: registering one more command, type or representation must
            // change them too.
            EXPECT_EQ(host.commandsByLocalName.size(), 50);
            EXPECT_EQ(host.typeIds.size(), 17);
            EXPECT_EQ(host.displayRepresentations.at("QorvSurvey").size(), 12);
            EXPECT_TRUE(host.resourceModules.contains("QorvSurvey130"));
        }
        EXPECT_EQ(QorvSurveyApp::getInstance(), nullptr);
        EXPECT_EQ(findClass("QorvDbSvFigure"), nullptr);
        EXPECT_EQ(QorvSvDatabaseReactor::find(&drawing), nullptr);
        EXPECT_FALSE(hostRegistry().resourceModules.contains("QorvSurvey130"));
        EXPECT_EQ(oxrxEntryPoint(HostMessage::InitApp, 1), AppStatus::NotAttached);
    }
}

TEST_F(ModuleTest, UnloadingClosesAProjectThatWasLeftOpen) {
    ASSERT_OK(QorvSvProject(folder / "jobs/Site", "Site").openReadOnly());
    setSurveyWorkingFolder(folder / "jobs");
    // Runs also when an assertion below returns early.
    const ScopeExit forget(closeSurveyWorkingFolder);
    QorvSvProject* project = QorvSvProjectCol::getInstance().findProjectByFolder(folder / "jobs/Site");
    ASSERT_NE(project, nullptr);
    ASSERT_OK(project->open());

    // Attached after the opening, so that it records only what unloading causes, in order.
    EventLog events(*project);
    EXPECT_EQ(oxrxEntryPoint(HostMessage::UnloadApp, 1), AppStatus::Ok);
    EXPECT_THAT(events.take(), ElementsAre(6, 7, 2));
    EXPECT_EQ(QorvSvProjectCol::getCurrentProject(), nullptr);
}

}  // namespace
}  // namespace qorv::test
