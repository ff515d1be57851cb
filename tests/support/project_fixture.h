#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "base/messages.h"
#include "base/refresh.h"
#include "project/project.h"
#include "support/temp_folder.h"

#define EXPECT_OK(status) EXPECT_EQ((status), ::qorv::QorvSvStatus::Ok)
#define ASSERT_OK(status) ASSERT_EQ((status), ::qorv::QorvSvStatus::Ok)

namespace qorv {

void PrintTo(QorvSvStatus status, std::ostream* out);

namespace test {

/// Notes the numbers of the events that an originator fires.
class EventLog : QorvRefreshCallback {
public:
    explicit EventLog(QorvRefreshCallbackOriginator& originator) { originator.attach(*this); }

    /// The events since the last call.
    std::vector<int> take() { return std::exchange(events_, {}); }

private:
    void onRefresh(QorvRefreshCallbackOriginator&, RefreshEvent event) override { events_.push_back(event.number()); }

    std::vector<int> events_;
};

/// A test with the module started as a host would start it.
class ModuleTest : public testing::Test, MessageSink {
protected:
    ModuleTest();
    ~ModuleTest() override;

    TempFolder folder;
    /// What the module has reported or written to the command line.
    std::vector<std::string> messages;

private:
    void writeCommandLine(std::string_view text) override { messages.emplace_back(text); }
    void report(MessageLevel, std::string_view, std::string_view text) override { messages.emplace_back(text); }

    MessageSink* previousSink_;
};

/// A test with a new project, "Site", open and current.
class ProjectTest : public ModuleTest {
protected:
    ProjectTest();
    ~ProjectTest() override;

    /// Closes the project and opens it again, so that only what was stored is left.
    void reopen();

    QorvSvProject project{folder / "Site", "Site"};
};

}  // namespace test
}  // namespace qorv
