#pragma once

#include <cstdint>

#include "engineering/application.h"

// How a host loads the module: attach, `InitApp`, `LoadDrawing` for each drawing, `UnloadApp`, detach.
// The whole sequence may be repeated in one process.

namespace qorv {

enum class AttachReason { ProcessDetach = 0, ProcessAttach = 1 };

/// The runtime interface that the module is built for: version 24.
inline constexpr std::uint32_t kApiVersion = 0x180000;

extern "C" {

/// Makes or destroys the application object.
bool DllMain(AttachReason reason);

AppStatus oxrxEntryPoint(HostMessage message, ApplicationId applicationId);

/// The first call after attaching answers `kApiVersion`. Later calls are the host's handshake: each folds `value` into
/// a state and returns that; 0 resets it.
std::uint32_t oxrxGetApiVersion(std::uint32_t value);
}

}  // namespace qorv
