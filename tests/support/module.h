#pragma once

#include <gtest/gtest.h>

#include "app/module_entry.h"
#include "base/scope.h"

namespace qorv::test {

/// The survey module is attached and started, with fresh user settings, for as long as this exists.
class LoadedModule : Pinned {
public:
    LoadedModule() {
        DllMain(AttachReason::ProcessAttach);
        EXPECT_EQ(oxrxEntryPoint(HostMessage::InitApp, kApplication), AppStatus::Ok);
    }

    ~LoadedModule() {
        EXPECT_EQ(oxrxEntryPoint(HostMessage::UnloadApp, kApplication), AppStatus::Ok);
        DllMain(AttachReason::ProcessDetach);
    }

private:
    static constexpr ApplicationId kApplication = 1;
};

}  // namespace qorv::test
