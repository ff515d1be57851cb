#pragma once

#include <cstdint>
#include <functional>

#include "base/scope.h"

namespace qorv {

class QorvSvProject;

/// Brackets imports: when the outermost wrapper ends, its project reads its point names anew.
class [[nodiscard]] QorvSvProjectImportWrapper : Pinned {
public:
    explicit QorvSvProjectImportWrapper(QorvSvProject* project);
    ~QorvSvProjectImportWrapper();

private:
    QorvSvProject* project_;
};

/// Brackets work during which the host should not redraw.
class [[nodiscard]] QorvSvRefreshLock : Pinned {
public:
    /// The start hook may leave a value in the token for the end hook.
    using Hook = std::function<void(std::uint64_t& token)>;
    static void setStartHook(Hook hook);
    static void setEndHook(Hook hook);

    QorvSvRefreshLock();
    ~QorvSvRefreshLock();

private:
    std::uint64_t token_ = 0;
};

}  // namespace qorv
