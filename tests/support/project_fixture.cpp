/*
 * Starts the module before each test and unloads it after, and opens and closes a project for the
 * tests that need one. The base constructor sends the start messages and sets the hooks through
 * which a project makes, reads and saves its side database, so they are in place before the
 * derived fixture opens the project. Destruction runs the other way: the project closes while the
 * module is still loaded.
 */
#include "support/project_fixture.h"

#include "app/module_entry.h"
#include "app/services.h"
#include "drawing/database.h"

namespace qorv {

void PrintTo(QorvSvStatus status, std::ostream* out) {
    *out << static_cast<int>(status) << " (" << QorvSv::getStatusMessage(status) << ")";
}

namespace test {
namespace {

constexpr ApplicationId kSurveyModule = 1;

}  // namespace

// The sink is set in the initializer, when `messages` already exists, so that reports from the
// start of the module are collected too.
ModuleTest::ModuleTest() : previousSink_(setMessageSink(this)) {
    DllMain(AttachReason::ProcessAttach);
    EXPECT_EQ(oxrxEntryPoint(HostMessage::InitApp, kSurveyModule), AppStatus::Ok);
    QorvSvProject::setOpenPermissionHook([](std::int32_t& count) {
        count = 1;
        return 0;
    });
    QorvSvProject::setCreateSdxDatabaseHook([] { return std::make_unique<Database>(); });
    QorvSvProject::setReadSdxDatabaseHook([](const Path& file, bool& readOnly) {
        // A caller's wish for read-only is kept; the state of the file can only add to it.
        readOnly = readOnly || isReadOnly(file);
        std::unique_ptr<Database> database;
        static_cast<void>(Database::load(file, database));
        return database;
    });
    QorvSvProject::setSaveSdxDatabaseHook(
        [](Database& database, const Path& file) { return database.save(file) == DrawingStatus::Ok; });
    QorvSvProject::setCollectObjectsHook(&Database::objectsOfClass);
}

ModuleTest::~ModuleTest() {
    EXPECT_EQ(oxrxEntryPoint(HostMessage::UnloadApp, kSurveyModule), AppStatus::Ok);
    DllMain(AttachReason::ProcessDetach);
    QorvSvProject::setOpenPermissionHook(nullptr);
    setMessageSink(previousSink_);
}

ProjectTest::ProjectTest() {
    EXPECT_OK(project.open());
}

ProjectTest::~ProjectTest() {
    project.close();
}

void ProjectTest::reopen() {
    project.close();
    ASSERT_OK(project.open());
}

}  // namespace test
}  // namespace qorv
