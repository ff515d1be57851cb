// The libFuzzer program. $FUZZ_TARGET names the target, and $FUZZ_SCRATCH a folder that it may fill; see fuzz/run.

#include <algorithm>
#include <cstdlib>

#include <fmt/core.h>

#include "app/module_entry.h"
#include "base/messages.h"
#include "drawing/database.h"
#include "fuzz/targets.h"
#include "project/project.h"

namespace qorv::fuzz {
namespace {

std::string_view variable(const char* name) {
    // A variable that is set but empty counts as not set.
    if (const char* value = std::getenv(name); value && *value) return value;
    throw std::runtime_error(fmt::format("{} is not set", name));
}

// The reference stays valid, as the table behind `targets()` is static.
const Target& findTarget(std::string_view name) {
    const auto found = std::ranges::find(targets(), name, &Target::name);
    if (found == targets().end()) throw std::runtime_error(fmt::format("there is no target {}", name));
    return *found;
}

/// A host that shows nothing and keeps nothing.
class Host : MessageSink {
public:
    // The members are initialized before this body, so a missing variable or an unknown target
    // throws before the module starts. The home folder and the message sink are set first because
    // starting the module may already use them.
    Host() {
        ::setenv("VELMORA_HOME", (scratch_ / "home").c_str(), 1);
        setMessageSink(this);
        DllMain(AttachReason::ProcessAttach);
        if (oxrxEntryPoint(HostMessage::InitApp, kSurveyModule) != AppStatus::Ok)
            throw std::runtime_error("cannot start the survey module");
        QorvSvProject::setOpenPermissionHook([](std::int32_t& count) {
            count = 1;
            return 0;
        });
        QorvSvProject::setCreateSdxDatabaseHook([] { return std::make_unique<Database>(); });
        // The load status is dropped: the caller gets the pointer as `load` left it, null if
        // nothing was put there.
        QorvSvProject::setReadSdxDatabaseHook([](const Path& file, bool&) {
            std::unique_ptr<Database> database;
            static_cast<void>(Database::load(file, database));
            return database;
        });
        QorvSvProject::setSaveSdxDatabaseHook(
            [](Database& database, const Path& file) { return database.save(file) == DrawingStatus::Ok; });
        QorvSvProject::setCollectObjectsHook(&Database::objectsOfClass);
    }

    void feed(std::string_view bytes) const {
        const Path folder = scratch_ / "input";
        // Emptied for each input, so that none sees the files of the one before. `shared_` lies
        // beside it and is kept.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        target_.feed(bytes, folder, shared_);
    }

private:
    static constexpr ApplicationId kSurveyModule = 1;

    void writeCommandLine(std::string_view) override {}
    void report(MessageLevel, std::string_view, std::string_view) override {}

    const Target& target_ = findTarget(variable("FUZZ_TARGET"));
    // Must stay above `shared_`, which is built from it, as members are initialized in the order
    // of their declaration.
    const Path scratch_ = variable("FUZZ_SCRATCH");
    const Path shared_ = scratch_ / "shared";
};

}  // namespace
}  // namespace qorv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the module's own statics, made later, would go first.
    static const auto& host = *new qorv::fuzz::Host;
    // The bytes have no terminating zero, so the size goes along. Nothing here catches exceptions:
    // one that leaves a target ends the process, which libFuzzer reports as a crash.
    host.feed({reinterpret_cast<const char*>(data), size});
    return 0;
}
